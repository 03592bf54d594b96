/*
 * Turns an XLSX file into the table of one worksheet, or into an error with an Italian message and
 * a technical detail. readXlsx opens the container, lets findWorkbook follow the relationships to
 * the part names, then loads shared strings and styles before the sheet, whose cells refer to both
 * by index. Parts pass through readXml, which takes the bytes from the Package and runs a parser
 * from xlsxparts_p.h over them. A failing step returns a Refusal that ends the whole reading.
 */
#include "sheetcells_p.h"
#include "statements/spreadsheettable.h"
#include "xlsxparts_p.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>
#include <functional>
#include <optional>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>

// An XLSX workbook is a ZIP of XML parts: _rels/.rels names the workbook, the workbook's
// relationships name its sheets, its shared strings and its styles. Every part is read whole into
// memory up to sheet::kMaxPartBytes, whatever its header claims, so a ZIP bomb stops at the limit.
namespace statements
{

namespace
{

using xlsx::Relationship;

// A failure on its way up to readXlsx, which takes the error out. The helpers return it in an
// optional, so a value there means failure and an empty optional success.
struct Refusal {
    platform::Error error;
};

// The archive and the file name quoted in messages. QuaZip has one current entry, which read()
// moves, so parts are read one after another.
class Package
{
public:
    explicit Package(const QString& path) : zip_(path), name_(QFileInfo(path).fileName()) {}

    bool open() { return zip_.open(QuaZip::mdUnzip); }
    int zipError() const { return zip_.getZipError(); }
    const QString& name() const { return name_; }

    // The part's bytes, or a refusal: missing (when required), larger than the limit, damaged.
    // An optional part that is missing gives empty bytes.
    std::optional<Refusal> read(const QString& part, bool required, QByteArray* bytes)
    {
        bytes->clear();
        if (!zip_.setCurrentFile(part, QuaZip::csInsensitive)) {
            if (!required)
                return std::nullopt;
            return Refusal{{QStringLiteral("Il file \"%1\" non è un file XLSX completo: manca la "
                                           "parte %2.")
                                .arg(name_, part),
                            QStringLiteral("missing part ") + part}};
        }
        QuaZipFileInfo64 info;
        // An early way out: a declared size over the limit is refused before anything is inflated.
        // A smaller one proves nothing, so the loop below counts the real bytes as well.
        if (zip_.getCurrentFileInfo(&info) && info.uncompressedSize > quint64(sheet::kMaxPartBytes))
            return tooLarge(part);
        QuaZipFile file(&zip_);
        if (!file.open(QIODevice::ReadOnly))
            return damaged(part, QStringLiteral("cannot open the entry (encrypted?)"));
        char chunk[65536];
        for (;;) {
            const qint64 got = file.read(chunk, sizeof chunk);
            if (got < 0)
                return damaged(part, QStringLiteral("inflate error ") +
                                         QString::number(file.getZipError()));
            if (got == 0)
                break;
            // Tested before appending, so bytes never grows past the limit; a part of exactly
            // kMaxPartBytes still passes.
            if (bytes->size() + got > sheet::kMaxPartBytes)
                return tooLarge(part);
            bytes->append(chunk, got);
        }
        // The checksum is compared when the entry is closed, so the error has to be asked for
        // after close(), not before.
        file.close();
        if (file.getZipError() != UNZ_OK)
            return damaged(part, QStringLiteral("zip error %1 (CRC?)").arg(file.getZipError()));
        return std::nullopt;
    }

    Refusal damaged(const QString& part, const QString& detail) const
    {
        return {{QStringLiteral("Il file \"%1\" è danneggiato: la sua parte %2 non si può leggere.")
                     .arg(name_, part),
                 part + QStringLiteral(": ") + detail}};
    }

    Refusal tooLarge(const QString& part) const
    {
        platform::Error error = sheet::tooLarge(QStringLiteral("Il file \"%1\"").arg(name_));
        error.detail = part + QStringLiteral(": ") + error.detail;
        return {error};
    }

private:
    QuaZip zip_;
    QString name_;
};

// A relationship's target as a part name from the archive's root: "worksheets/sheet1.xml" beside
// "xl/workbook.xml" is "xl/worksheets/sheet1.xml"; "/xl/styles.xml" is "xl/styles.xml".
QString partNamed(const QString& source, const QString& target)
{
    // Entry names in the archive have no leading slash. cleanPath also resolves dots: "../a.xml"
    // beside "xl/workbook.xml" becomes "xl/../a.xml", then "a.xml".
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    // Without a slash the index is -1 and left(0) is empty, so the target counts from the root.
    // findWorkbook relies on this when it passes an empty source.
    const qsizetype slash = source.lastIndexOf(QLatin1Char('/'));
    return QDir::cleanPath(source.left(slash + 1) + target);
}

// The relationships part of a part: "xl/workbook.xml" has "xl/_rels/workbook.xml.rels".
QString relationshipsOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) +
           QStringLiteral(".rels");
}

// Runs parse over one part. A false result and an XML error both become a "damaged" refusal with
// the line reached; anything more precise stays in the variables the caller's lambda captures,
// such as tooMany or badCell.
std::optional<Refusal> readXml(Package& package, const QString& part, bool required,
                               const std::function<bool(QXmlStreamReader&)>& parse)
{
    QByteArray bytes;
    if (auto refused = package.read(part, required, &bytes))
        return refused;
    // An optional part that is missing or empty is a success without a call to parse, so the
    // caller's output keeps its initial value.
    if (bytes.isEmpty() && !required)
        return std::nullopt;
    QXmlStreamReader reader(bytes);
    if (!parse(reader) || reader.hasError())
        return package.damaged(part, QStringLiteral("line %1: %2")
                                         .arg(reader.lineNumber())
                                         .arg(reader.hasError() ? reader.errorString()
                                                                : QStringLiteral("bad content")));
    return std::nullopt;
}

// What findWorkbook found, as part names from the archive's root. After a success sheetPart is
// set; the other two stay empty if the workbook has no such relationship.
struct Workbook {
    QString sheetPart;
    QString sharedStringsPart;
    QString stylesPart;
    bool date1904 = false;
};

// Finds the workbook, its first worksheet and the parts the sheet's cells refer to.
std::optional<Refusal> findWorkbook(Package& package, Workbook* workbook)
{
    // Stands when _rels/.rels is missing or names no office document.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    QVector<Relationship> rootRelations;
    if (auto refused =
            readXml(package, QStringLiteral("_rels/.rels"), false, [&](QXmlStreamReader& r) {
                return xlsx::readRelationships(r, &rootRelations);
            }))
        return refused;
    // Only the end of the type is compared, because the transitional and strict forms of the
    // format differ in what precedes it.
    for (const Relationship& relation : rootRelations)
        if (relation.type.endsWith(QLatin1String("/officeDocument")))
            workbookPart = partNamed(QString(), relation.target);

    xlsx::WorkbookSheets sheets;
    if (auto refused = readXml(package, workbookPart, true,
                               [&](QXmlStreamReader& r) { return xlsx::readWorkbook(r, &sheets); }))
        return refused;
    workbook->date1904 = sheets.date1904;

    QVector<Relationship> relations;
    const QString relationsPart = relationshipsOf(workbookPart);
    if (auto refused = readXml(package, relationsPart, true, [&](QXmlStreamReader& r) {
            return xlsx::readRelationships(r, &relations);
        }))
        return refused;
    QHash<QString, QString> worksheets;
    for (const Relationship& relation : relations) {
        const QString part = partNamed(workbookPart, relation.target);
        if (relation.type.endsWith(QLatin1String("/worksheet")))
            worksheets.insert(relation.id, part);
        else if (relation.type.endsWith(QLatin1String("/sharedStrings")))
            workbook->sharedStringsPart = part;
        else if (relation.type.endsWith(QLatin1String("/styles")))
            workbook->stylesPart = part;
    }
    // The first sheet the user sees: hidden sheets and chart sheets are passed over.
    for (const bool visibleOnly : {true, false}) {
        // The second pass matters only if the first found no visible worksheet: it then takes the
        // first hidden one. With tabs chart, hidden A, visible B the choice is B; without B it is
        // A.
        for (const xlsx::SheetEntry& entry : sheets.sheets) {
            if (workbook->sheetPart.isEmpty() && worksheets.contains(entry.relationId) &&
                (!visibleOnly || entry.visible))
                workbook->sheetPart = worksheets.value(entry.relationId);
        }
    }
    if (workbook->sheetPart.isEmpty())
        return Refusal{{QStringLiteral("Il file \"%1\" non contiene alcun foglio di lavoro.")
                            .arg(package.name()),
                        QStringLiteral("no worksheet among ") + relationsPart}};
    return std::nullopt;
}

} // namespace

platform::Result<StatementTable> readXlsx(const QString& path)
{
    Package package(path);
    if (!package.open())
        return platform::Error{
            QStringLiteral("Il file \"%1\" non è un file XLSX leggibile: non si apre come archivio "
                           "ZIP.")
                .arg(package.name()),
            QStringLiteral("unzip error %1").arg(package.zipError())};
    Workbook workbook;
    if (auto refused = findWorkbook(package, &workbook))
        return refused->error;

    QStringList strings;
    if (!workbook.sharedStringsPart.isEmpty()) {
        bool tooMany = false;
        // readXml reports any false from the parser as damage, so the flag is looked at first to
        // tell an excess of strings from a broken part.
        if (auto refused =
                readXml(package, workbook.sharedStringsPart, true, [&](QXmlStreamReader& r) {
                    return xlsx::readSharedStrings(r, &strings, &tooMany);
                }))
            return tooMany ? sheet::tooManyCells(QStringLiteral("Il foglio")) : refused->error;
    }
    QVector<xlsx::CellKind> styles;
    if (!workbook.stylesPart.isEmpty()) {
        // Not required, unlike the shared strings: if the named part is missing, styles stays
        // empty and numberText treats each number as a plain one.
        if (auto refused = readXml(package, workbook.stylesPart, false, [&](QXmlStreamReader& r) {
                return xlsx::readStyles(r, &styles);
            }))
            return refused->error;
    }

    // Holds references to strings and styles, so both must be filled by now and outlive it.
    xlsx::SheetReading reading{strings, styles, workbook.date1904, {}, false, {}};
    if (auto refused = readXml(package, workbook.sheetPart, true,
                               [&](QXmlStreamReader& r) { return xlsx::readSheet(r, &reading); })) {
        if (reading.tooManyCells)
            return sheet::tooManyCells(QStringLiteral("Il foglio"));
        // badCell is text copied from the sheet and can be of any length, hence the cut to 40
        // characters.
        if (!reading.badCell.isEmpty())
            return platform::Error{
                QStringLiteral("Il file \"%1\" è danneggiato: la cella «%2» del foglio non si può "
                               "leggere.")
                    .arg(package.name(), reading.badCell.left(40)),
                refused->error.detail};
        return refused->error;
    }
    return reading.rows.take();
}

} // namespace statements
