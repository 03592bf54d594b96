// The spreadsheet readers of outside files. An input that is a ZIP is read as an XLSX file as it
// is; any other input is "<sheet data>\x01<shared strings>\x01<styles>", wrapped here into the
// parts of a workbook, so the fuzzer reaches the sheet's cells without forging ZIP checksums. Every
// input is also read as an XLS file (the compound file's check before FreeXL) and as an HTML page.
// A table read keeps the promises of statementtable.h: rows that hold a cell, trimmed, within the
// sheet and the cell limit.
#include "fuzzsupport.h"
#include "statements/spreadsheettable.h"

#include <QFile>
#include <QTemporaryDir>
#include <limits>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

namespace
{

QTemporaryDir* folder = nullptr;

const QByteArray kMain = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
const QByteArray kRelationType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

QByteArray relationships(const QByteArray& inside)
{
    return "<Relationships "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
           inside + "</Relationships>";
}

QByteArray relationship(const char* id, const char* type, const char* target)
{
    return QByteArray("<Relationship Id=\"") + id + "\" Type=\"" + kRelationType + type +
           "\" Target=\"" + target + "\"/>";
}

void writeWorkbook(const QString& path, const QByteArray& input)
{
    const QList<QByteArray> pieces = input.split('\x01');
    const QList<std::pair<QString, QByteArray>> parts{
        {QStringLiteral("_rels/.rels"),
         relationships(relationship("rId1", "officeDocument", "xl/workbook.xml"))},
        {QStringLiteral("xl/workbook.xml"),
         "<workbook " + kMain +
             " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             "<sheets><sheet name=\"F\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         relationships(relationship("rId1", "worksheet", "worksheets/sheet1.xml") +
                       relationship("rId2", "sharedStrings", "sharedStrings.xml") +
                       relationship("rId3", "styles", "styles.xml"))},
        {QStringLiteral("xl/worksheets/sheet1.xml"),
         "<worksheet " + kMain + "><sheetData>" + pieces.value(0) + "</sheetData></worksheet>"},
        {QStringLiteral("xl/sharedStrings.xml"),
         "<sst " + kMain + '>' + pieces.value(1) + "</sst>"},
        {QStringLiteral("xl/styles.xml"),
         "<styleSheet " + kMain + '>' + pieces.value(2) + "</styleSheet>"},
    };
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        fuzzsupport::broken("the workbook could not be written", QString());
    for (const auto& [name, bytes] : parts) {
        QuaZipFile file(&zip);
        // Stored, not deflated: the fuzzer's time goes to the reader.
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, 0, 0))
            fuzzsupport::broken("a part could not be written", QString());
        file.write(bytes);
        file.close();
    }
    zip.close();
}

void check(const platform::Result<statements::StatementTable>& read, std::int64_t lastLine,
           const QString& input)
{
    if (!read) {
        if (read.error().userMessage.isEmpty())
            fuzzsupport::broken("a refused file without a message", input);
        return;
    }
    std::int64_t places = 0;
    for (const statements::TableRow row : read.value()) {
        if (row.line() < 1 || row.line() > lastLine)
            fuzzsupport::broken("a row outside the sheet", input);
        if (row.cells().isEmpty() || row.cells().last().isEmpty())
            fuzzsupport::broken("a row without a cell, or ending in blanks", input);
        for (const QString& cell : row.cells()) {
            if (cell != cell.trimmed())
                fuzzsupport::broken("a cell not trimmed", input);
        }
        places += row.cells().size();
    }
    if (places > 2'000'000)
        fuzzsupport::broken("more cell places than the limit", input);
}

} // namespace

// FreeXL leaves the tables of a workbook it refuses half read behind (tools/lsan-suppressions.txt).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfreexl.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useItalianLocale();
    folder = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString input = fuzzsupport::text(data, size);
    const QString path = folder->filePath(QStringLiteral("estratto.xlsx"));
    QFile::remove(path);
    if (bytes.startsWith("PK")) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            fuzzsupport::broken("the input could not be written", input);
    } else {
        writeWorkbook(path, bytes);
    }
    check(statements::readXlsx(path), 1048576, input);
    const QString xls = folder->filePath(QStringLiteral("estratto.xls"));
    QFile file(xls);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        fuzzsupport::broken("the input could not be written", input);
    file.close();
    check(statements::readXls(xls), 65536, input);
    check(statements::readHtmlTable(bytes), std::numeric_limits<std::int64_t>::max(), input);
    return 0;
}
