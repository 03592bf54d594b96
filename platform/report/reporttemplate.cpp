/*
 * Turns the text of a report template into a ReportTemplate and writes one back as text. Loading
 * first checks the file itself (kind, size, UTF-8, control characters) and then hands the text to
 * the same parse that in-memory text goes through directly. There a TemplateParser takes one
 * trimmed line at a time and stores settings in its report, and the first fault ends the reading
 * with its line number. Line order matters: the version comes before any other setting, and a
 * total comes after the column it names. A check for missing settings runs last, so a
 * ReportTemplate is handed out only when it is complete.
 */
#include "platform/report/reporttemplate.h"

#include "platform/core/programpath.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <optional>

namespace platform
{

namespace
{

// No real template comes near this; a bigger file is certainly not one.
constexpr qint64 kMaxTemplateBytes = 256 * 1024;

// An unknown word gives nullopt rather than a default, so parseColumn can report it. Case is
// ignored: "Right" and "right" are the same.
std::optional<Qt::Alignment> alignmentFrom(const QString& word)
{
    if (word.compare(QLatin1String("left"), Qt::CaseInsensitive) == 0)
        return Qt::Alignment(Qt::AlignLeft);
    if (word.compare(QLatin1String("center"), Qt::CaseInsensitive) == 0)
        return Qt::Alignment(Qt::AlignHCenter);
    if (word.compare(QLatin1String("right"), Qt::CaseInsensitive) == 0)
        return Qt::Alignment(Qt::AlignRight);
    return std::nullopt;
}

// The way back from alignmentFrom. Flags are tested bit by bit, right before center, and whatever
// has neither bit is written as "left".
QString alignmentWord(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignRight)
        return QStringLiteral("right");
    if (alignment & Qt::AlignHCenter)
        return QStringLiteral("center");
    return QStringLiteral("left");
}

// Checks which characters a pattern holds, not where they stand: "#,##0.00" passes, "0.0.0" fails
// for its two points and "0 €" for its blank and sign.
bool isNumberPattern(const QString& pattern)
{
    // At least one digit place is required. This also turns away an empty format, which the loop
    // below would let through.
    if (!pattern.contains(QLatin1Char('0')) && !pattern.contains(QLatin1Char('#')))
        return false;
    for (QChar c : pattern) {
        if (c != QLatin1Char('#') && c != QLatin1Char('0') && c != QLatin1Char(',') &&
            c != QLatin1Char('.'))
            return false;
    }
    return pattern.count(QLatin1Char('.')) <= 1;
}

// Fills the column as it goes and returns the fault, or nullopt when all five parts are good.
// After a fault the column is half filled, so the caller must drop it.
std::optional<QString> parseColumn(const QString& value, ReportColumn* column)
{
    // Empty parts are kept, so "importo||35|right|0" still counts five and has an empty caption. A
    // "|" inside a caption makes six parts and the line is refused.
    const QStringList parts = value.split(QLatin1Char('|'));
    if (parts.size() != 5)
        return QStringLiteral("una colonna si scrive campo | titolo | larghezza | allineamento | "
                              "formato (cinque parti, trovate %1)")
            .arg(parts.size());
    column->field = parts[0].trimmed();
    column->caption = parts[1].trimmed();
    if (column->field.isEmpty())
        return QStringLiteral("colonna senza campo");
    bool ok = false;
    column->widthMm = parts[2].trimmed().toDouble(&ok);
    // Written as a negation so that NaN, which compares false with everything, is refused too. A
    // width of exactly 1000 is still accepted.
    if (!ok || !(column->widthMm > 0) || column->widthMm > 1000)
        return QStringLiteral("larghezza «%1» non valida: un numero di millimetri maggiore di zero")
            .arg(parts[2].trimmed());
    const auto alignment = alignmentFrom(parts[3].trimmed());
    if (!alignment)
        return QStringLiteral("allineamento «%1» sconosciuto: left, center o right")
            .arg(parts[3].trimmed());
    column->alignment = *alignment;
    const QString format = parts[4].trimmed();
    if (format.compare(QLatin1String("text"), Qt::CaseInsensitive) == 0) {
        column->format = ColumnFormat::Text;
    } else if (format.compare(QLatin1String("date"), Qt::CaseInsensitive) == 0) {
        column->format = ColumnFormat::Date;
    } else if (isNumberPattern(format)) {
        column->format = ColumnFormat::Number;
        // The pattern is kept as written. Text and date columns leave numberPattern empty, so it
        // has a meaning only next to ColumnFormat::Number.
        column->numberPattern = format;
    } else {
        return QStringLiteral("formato «%1» sconosciuto: text, date o un modello di numero come "
                              "#,##0.00")
            .arg(format);
    }
    return std::nullopt;
}

// The ledger file a template may name: a file of drive C (or a path relative to the current
// directory, which is on drive C), reached without climbing folders. A template is outside input;
// this keeps its reach to the program's own drive.
std::optional<QString> checkDatabase(const QString& path)
{
    // Only a colon in second place counts as a drive: "D:\a.mdb" is refused, while "c:\a.mdb" and
    // the relative "a.mdb" go on to the next checks.
    if (path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].toUpper() != QLatin1Char('C'))
        return QStringLiteral("il database «%1» non è sul disco C:").arg(path);
    // Refused before the split below, which knows only the backslash: "a/../b" would otherwise be
    // one single part and its ".." would go unnoticed.
    if (path.contains(QLatin1Char('/')))
        return QStringLiteral("il database «%1» contiene «/»: le cartelle si separano con «\\»")
            .arg(path);
    const QStringList parts = path.split(QLatin1Char('\\'));
    for (const QString& part : parts) {
        // Whole parts are compared, so a file called "a..b" passes, while ".." with blanks around
        // it is still caught.
        if (part.trimmed() == QLatin1String(".."))
            return QStringLiteral("il database «%1» risale di cartella con «..»").arg(path);
    }
    return std::nullopt;
}

std::optional<QString> parseSort(const QString& value, ReportSortKey* key)
{
    // Runs of spaces count as one separator: "datavers   descending" gives two words. An empty
    // value gives none and is refused below.
    const QStringList words = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty() || words.size() > 2)
        return QStringLiteral("un ordinamento si scrive campo ascending o campo descending");
    key->field = words[0];
    // With the field alone, descending keeps the value the caller's key came with, which is false
    // for a new ReportSortKey.
    if (words.size() == 2) {
        if (words[1].compare(QLatin1String("ascending"), Qt::CaseInsensitive) == 0)
            key->descending = false;
        else if (words[1].compare(QLatin1String("descending"), Qt::CaseInsensitive) == 0)
            key->descending = true;
        else
            return QStringLiteral("ordinamento «%1» sconosciuto: ascending o descending")
                .arg(words[1]);
    }
    return std::nullopt;
}

// Reads a template a line at a time, keeping what it has read so far for the checks that span
// lines: settings that appear once, the columns a total or a second column is checked against.
class TemplateParser
{
public:
    // The fault of one line, if any. Blank lines and comments are skipped.
    std::optional<QString> readLine(const QString& line)
    {
        // Expects a line already trimmed, as parse passes it; that is why an indented comment is
        // recognised here as well.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            return std::nullopt;
        // The first "=" divides the line and later ones belong to the value: "title = a = b" gives
        // the title "a = b".
        const int eq = int(line.indexOf(QLatin1Char('=')));
        if (eq < 0)
            return QStringLiteral("manca «=»: ogni riga è chiave = valore");
        // The key is kept as written for the unknown-key message; the lower-case copy is what the
        // comparisons use.
        const QString written = line.left(eq).trimmed();
        const QString key = written.toLower();
        const QString value = line.mid(eq + 1).trimmed();
        // Comments and blank lines have already returned, so they may stand above the version
        // line; no other setting may.
        if (!sawVersion_ && key != QLatin1String("report"))
            return QStringLiteral("il modello deve iniziare con «report = 1»");
        if (key == QLatin1String("report"))
            return readVersion(key, value);
        if (key == QLatin1String("title"))
            return readSetting(key, value, &sawTitle_, &report_.title);
        if (key == QLatin1String("database"))
            return readDatabase(key, value);
        if (key == QLatin1String("table"))
            return readSetting(key, value, &sawTable_, &report_.table);
        if (key == QLatin1String("column"))
            return readColumn(value);
        if (key == QLatin1String("sort"))
            return readSort(value);
        if (key == QLatin1String("total"))
            return readTotal(value);
        return QStringLiteral("chiave «%1» sconosciuta").arg(written);
    }

    // The fault of the template as a whole once every line is read: a required setting missing.
    std::optional<QString> missingSetting() const
    {
        // readLine refuses any other key before the version, so after a reading without faults
        // this can only mean that the text held no setting at all.
        if (!sawVersion_)
            return QStringLiteral("il modello è vuoto: manca «report = 1»");
        if (!sawTitle_)
            return QStringLiteral("manca «title»");
        if (!sawDatabase_)
            return QStringLiteral("manca «database»");
        if (!sawTable_)
            return QStringLiteral("manca «table»");
        if (report_.columns.isEmpty())
            return QStringLiteral("manca almeno una «column»");
        return std::nullopt;
    }

    // Refers to the parser's own member, so the caller must copy it before the parser goes away.
    // It is complete only once missingSetting has found nothing.
    const ReportTemplate& report() const { return report_; }

private:
    // A setting that appears once, with a value.
    static std::optional<QString> once(const QString& key, const QString& value, bool* seen)
    {
        // The repeat is tested before the value, so a second "title =" is reported as a repeat and
        // not as an empty setting.
        if (*seen)
            return QStringLiteral("«%1» compare due volte").arg(key);
        *seen = true;
        // Because of this refusal, title, database and table are never empty in a template that
        // parsed.
        if (value.isEmpty())
            return QStringLiteral("«%1» senza valore").arg(key);
        return std::nullopt;
    }

    std::optional<QString> readVersion(const QString& key, const QString& value)
    {
        if (auto problem = once(key, value, &sawVersion_))
            return problem;
        // Compared as text, not as a number: "01" and "1.0" are refused.
        if (value != QLatin1String("1"))
            return QStringLiteral("versione del modello «%1» non prevista (attesa 1)").arg(value);
        return std::nullopt;
    }

    // The value is stored before it is checked. That does no harm, because any fault ends the
    // parse and the half-read report is never returned.
    std::optional<QString> readSetting(const QString& key, const QString& value, bool* seen,
                                       QString* setting)
    {
        *setting = value;
        return once(key, value, seen);
    }

    std::optional<QString> readDatabase(const QString& key, const QString& value)
    {
        report_.database = value;
        if (auto problem = once(key, value, &sawDatabase_))
            return problem;
        // The path rules are applied only to a first, non-empty value, so those two faults are the
        // ones reported when they apply.
        return checkDatabase(value);
    }

    std::optional<QString> readColumn(const QString& value)
    {
        ReportColumn column;
        if (auto problem = parseColumn(value, &column))
            return problem;
        // Fields are unique without regard to case, so "Importo" after "importo" is refused.
        // readTotal relies on this: a name can match one column at most.
        for (const ReportColumn& other : report_.columns) {
            if (other.field.compare(column.field, Qt::CaseInsensitive) == 0)
                return QStringLiteral("il campo «%1» ha già una colonna").arg(column.field);
        }
        report_.columns.push_back(column);
        return std::nullopt;
    }

    // The field is not looked up among the columns, so records can be sorted on a field that is
    // not printed, and sort lines may stand before the column lines.
    std::optional<QString> readSort(const QString& value)
    {
        ReportSortKey key;
        if (auto problem = parseSort(value, &key))
            return problem;
        // A second key on one field never changes the order; refusing it also bounds the keys,
        // each of which costs a value per record.
        for (const ReportSortKey& other : report_.sort) {
            if (other.field.compare(key.field, Qt::CaseInsensitive) == 0)
                return QStringLiteral("il campo «%1» è già un ordinamento").arg(key.field);
        }
        report_.sort.push_back(key);
        return std::nullopt;
    }

    std::optional<QString> readTotal(const QString& value)
    {
        const ReportColumn* column = nullptr;
        // Only the columns read so far are searched, hence the rule that a total follows its
        // column. An empty value matches none, since parseColumn refuses a column without a field.
        for (const ReportColumn& c : report_.columns) {
            if (c.field.compare(value, Qt::CaseInsensitive) == 0)
                column = &c;
        }
        if (!column)
            return QStringLiteral("il totale «%1» non è una colonna scritta prima").arg(value);
        if (column->format != ColumnFormat::Number)
            return QStringLiteral("il totale «%1» è una colonna senza formato numerico").arg(value);
        for (const QString& other : report_.totals) {
            if (other.compare(value, Qt::CaseInsensitive) == 0)
                return QStringLiteral("il totale «%1» compare due volte").arg(value);
        }
        // The name is kept in the case the total line used, which may differ from the column's;
        // match it to a column without regard to case.
        report_.totals << value;
        return std::nullopt;
    }

    ReportTemplate report_;
    // Separate flags, because an empty string in report_ could not tell a setting that is absent
    // from one written without a value.
    bool sawVersion_ = false;
    bool sawTitle_ = false;
    bool sawDatabase_ = false;
    bool sawTable_ = false;
};

// Stops at the first fault, so an error speaks of one line only, even when later lines are wrong
// too.
Result<ReportTemplate> parse(const QString& text)
{
    auto failAt = [&](int line, const QString& what) -> Result<ReportTemplate> {
        // Line 0: the fault is in the template as a whole, not in one of its lines.
        const QString where = line > 0 ? QStringLiteral("riga %1: ").arg(line) : QString();
        return Error{where + what, QStringLiteral("template line %1: %2").arg(line).arg(what)};
    };

    TemplateParser parser;
    // Empty lines are kept in the split, so i + 1 is the line number an editor shows. Trimming
    // each line also drops the "\r" that Windows line ends leave in text not read by
    // loadReportTemplate.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (const auto problem = parser.readLine(lines[i].trimmed()))
            return failAt(i + 1, *problem);
    }
    if (const auto problem = parser.missingSetting())
        return failAt(0, *problem);
    return parser.report();
}

} // namespace

Result<ReportTemplate> parseReportTemplate(const QString& text)
{
    return parse(text);
}

// Each check guards the next step, from the path to the bytes to the text. User messages name the
// program path as it was given; details name the host path actually opened.
Result<ReportTemplate> loadReportTemplate(const QString& programPath)
{
    const QString host = hostPath(programPath);
    const QFileInfo info(host);
    if (!info.exists())
        return Error{QStringLiteral("Il modello di stampa «%1» non esiste.").arg(programPath),
                     QStringLiteral("no report template at %1").arg(host)};
    if (!info.isFile())
        return Error{QStringLiteral("Il modello di stampa «%1» non è un file.").arg(programPath),
                     QStringLiteral("%1 is not a regular file").arg(host)};
    if (info.size() > kMaxTemplateBytes)
        return Error{QStringLiteral("Il modello di stampa «%1» non è un modello: è troppo grande.")
                         .arg(programPath),
                     QStringLiteral("%1 has %2 bytes").arg(host).arg(info.size())};
    QFile file(host);
    if (!file.open(QIODevice::ReadOnly))
        return Error{
            QStringLiteral("Il modello di stampa «%1» non si può aprire.").arg(programPath),
            QStringLiteral("open %1: %2").arg(host, file.errorString())};
    // Read no more than the limit allows, whatever the file claimed when asked its size: one that
    // grows meanwhile, or a special file that reports none, is still refused.
    const QByteArray bytes = file.read(kMaxTemplateBytes + 1);
    // One byte above the limit is requested so that an overrun can be seen: 262144 bytes pass,
    // 262145 are refused.
    if (bytes.size() > kMaxTemplateBytes)
        return Error{QStringLiteral("Il modello di stampa «%1» non è un modello: è troppo grande.")
                         .arg(programPath),
                     QStringLiteral("%1 has more than %2 bytes").arg(host).arg(kMaxTemplateBytes)};
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    // Must come after the conversion to QString above, since the decoder works, and notes errors,
    // only while it produces the text.
    if (decoder.hasError())
        return Error{
            QStringLiteral("Il modello di stampa «%1» non si può leggere: non è testo UTF-8.")
                .arg(programPath),
            QStringLiteral("%1 is not UTF-8").arg(host)};
    // A byte order mark left in place would become part of the first key, and "report" would no
    // longer match.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // NUL and other control characters are valid UTF-8 but never part of a text file: a binary
    // file that happens to decode is refused here rather than read as lines of garbage.
    for (QChar c : std::as_const(text)) {
        // Tab, line feed and carriage return are the only characters below 0x20 let through. The
        // detail gives the code in two hexadecimal digits: NUL is "00", escape "1b".
        if (c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\r') &&
            c != QLatin1Char('\t'))
            return Error{
                QStringLiteral("Il modello di stampa «%1» non si può leggere: non è un file di "
                               "testo.")
                    .arg(programPath),
                QStringLiteral("%1 holds control character %2")
                    .arg(host)
                    .arg(c.unicode(), 2, 16, QLatin1Char('0'))};
    }
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));

    auto parsed = parse(text);
    // The parser's faults carry no final full stop because this sentence wraps them and adds it.
    if (!parsed.ok())
        return Error{QStringLiteral("Il modello di stampa «%1» non si può leggere: %2.")
                         .arg(programPath, parsed.error().userMessage),
                     QStringLiteral("%1: %2").arg(host, parsed.error().detail)};
    return parsed;
}

// Writes the lines in an order the parser accepts: version first, columns before totals. Values
// are not escaped, so the text reads back the same only if they are such as the parser yields:
// trimmed, without line breaks, and without "|" in a column.
QString reportTemplateText(const ReportTemplate& report)
{
    QString text;
    text += QStringLiteral("# Modello di stampa di Gestione Conto Corrente (formato in "
                           "docs/report-templates.md)\n");
    text += QStringLiteral("report   = 1\n");
    text += QStringLiteral("title    = %1\n").arg(report.title);
    text += QStringLiteral("database = %1\n").arg(report.database);
    text += QStringLiteral("table    = %1\n").arg(report.table);
    text += QStringLiteral("# column = campo | titolo | larghezza in mm | left, center o right | "
                           "text, date o modello di numero\n");
    for (const ReportColumn& c : report.columns) {
        const QString format = c.format == ColumnFormat::Text   ? QStringLiteral("text")
                               : c.format == ColumnFormat::Date ? QStringLiteral("date")
                                                                : c.numberPattern;
        // The shortest text that reads back as the same double: six digits would turn a width of
        // 0.6666666 mm into another one.
        const QString width = QString::number(c.widthMm, 'g', QLocale::FloatingPointShortest);
        // All five values go into one arg call, which replaces the places at once; in a chain of
        // calls, a caption holding "%3" would itself be filled in.
        text += QStringLiteral("column   = %1 | %2 | %3 | %4 | %5\n")
                    .arg(c.field, c.caption, width, alignmentWord(c.alignment), format);
    }
    // The direction is written even when it is the default.
    for (const ReportSortKey& key : report.sort)
        text += QStringLiteral("sort     = %1 %2\n")
                    .arg(key.field, key.descending ? QStringLiteral("descending")
                                                   : QStringLiteral("ascending"));
    for (const QString& total : report.totals)
        text += QStringLiteral("total    = %1\n").arg(total);
    return text;
}

} // namespace platform
