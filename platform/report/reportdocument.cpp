/*
 * Makes a finished report document from a template, a selection formula and a printing date.
 * prepareReport drives the steps in order: load the template, find or read its rows, match the
 * template's field names to field indexes, compile the formula, then take a snapshot from which
 * rows are selected and ordered. A failing step returns its error at once, so a caller gets either
 * a complete document or none. Field indexes are the shared currency: columns, sort keys and
 * formula are all resolved against the same record set. Cell text is not made here but on demand,
 * through cellAt.
 */
#include "platform/report/reportdocument.h"

#include "platform/core/displayformat.h"
#include "platform/core/programpath.h"
#include "platform/data/datasource.h"
#include "platform/data/recordsource.h"
#include "platform/report/formula.h"
#include "reportrows_p.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <memory>

namespace platform
{

namespace
{

// Both texts are filled by one arg call with two arguments, which replaces the markers in a single
// pass, so a "%1" inside a path or message is left as it stands.
Error templateError(const QString& templatePath, const QString& what, const QString& detail)
{
    return Error{
        QStringLiteral("Il modello di stampa «%1» non si può usare: %2").arg(templatePath, what),
        QStringLiteral("%1: %2").arg(templatePath, detail)};
}

// The column's format applies only when the value's own type fits it. Text found in a Date or
// Number column falls out of the switch to typedText, so it is not forced through a conversion
// that would turn it into an empty date or a zero.
QString cellText(const QVariant& value, const ReportDocument::Column& column)
{
    if (value.isNull())
        return {};
    switch (column.format) {
    case ColumnFormat::Date:
        if (value.metaType().id() == QMetaType::QDate)
            return shortDate(value.toDate());
        break;
    case ColumnFormat::Number:
        if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Int ||
            value.metaType().id() == QMetaType::LongLong)
            return formatNumber(value.toDouble(), column.numberPattern);
        break;
    case ColumnFormat::Text:
        break;
    }
    return typedText(value);
}

// Reads the template's table from its database into a data source of its own, closed with it.
Result<std::unique_ptr<DataSource>> readLedger(const ReportTemplate& report,
                                               const QString& templatePath)
{
    // The caller must keep the returned source for as long as it uses the record set, which the
    // source owns.
    auto source = std::make_unique<DataSource>();
    source->setDatabaseName(report.database);
    source->setRecordSource(report.table);
    const Status read = source->refresh();
    if (!read.ok())
        return templateError(templatePath,
                             QStringLiteral("non trova i dati (%1, tabella %2). %3")
                                 .arg(report.database, report.table, read.error().userMessage),
                             read.error().detail);
    return source;
}

// The rows of a held data source over the template's table of the same file, while they are the
// file's; null when none is.
const RecordSet* heldRecords(const HeldSources& held, const ReportTemplate& report)
{
    // An empty std::function throws when called, so having no held sources is settled first.
    if (!held)
        return nullptr;
    const QString file = QFileInfo(hostPath(report.database)).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist. Going on would let two different
    // missing files compare as equal below.
    if (file.isEmpty())
        return nullptr;
    for (const DataSource* source : held()) {
        if (!source || !source->recordset())
            continue;
        const auto query = parseRecordSource(source->recordSource());
        if (!query.ok() || query.value().table.compare(report.table, Qt::CaseInsensitive) != 0 ||
            QFileInfo(hostPath(source->databaseName())).canonicalFilePath() != file)
            continue;
        // A source whose rows no longer match the file is passed over rather than ending the
        // search, as a later one may still serve.
        if (source->recordset()->holdsTheFile())
            return source->recordset();
    }
    return nullptr;
}

// The record set's index of a field the template names; an error naming the template otherwise.
Result<int> fieldOf(const RecordSet& records, const ReportTemplate& report,
                    const QString& templatePath, const QString& name)
{
    const int index = records.fieldIndex(name);
    if (index < 0)
        return templateError(
            templatePath,
            QStringLiteral("la tabella %1 non ha il campo «%2».").arg(report.table, name),
            QStringLiteral("no field %1 in table %2").arg(name, report.table));
    return index;
}

// The field of each printed column, left to right.
Result<QVector<int>> resolveColumns(const RecordSet& records, const ReportTemplate& report,
                                    const QString& templatePath)
{
    // Entry c is the field of the template's column c. describeReport relies on this pairing to
    // get from a field back to its caption.
    QVector<int> columnFields;
    for (const ReportColumn& column : report.columns) {
        auto index = fieldOf(records, report, templatePath, column.field);
        if (!index.ok())
            return index.error();
        columnFields << index.value();
    }
    return columnFields;
}

// The title, the lines under it, the columns, and what saving as CSV needs to repeat the
// selection.
void describeReport(ReportDocument& doc, const ReportTemplate& report, const Formula& formula,
                    const QString& formulaText, const QVector<Field>& fields,
                    const QVector<int>& columnFields, const QDate& printedOn)
{
    doc.title = report.title;
    doc.database = report.database;
    doc.table = report.table;
    if (formula.selectsAll()) {
        doc.csvExportable = true;
    } else {
        // The print-from selection: "{table.field} >=Date(yyyy,mm,dd)" on the date field.
        static const QRegularExpression fromDate(
            QStringLiteral("^\\s*\\{[^.}]+\\.([^}]+)\\}\\s*>=\\s*Date\\((\\d{1,4}),(\\d{1,2}),(\\d{"
                           "1,2})\\)\\s*$"),
            QRegularExpression::CaseInsensitiveOption);
        // For "{Mov.Data} >=Date(2024,3,5)" the captures are Data, 2024, 3 and 5, giving 5 March
        // 2024. A space after a comma inside the parentheses prevents the match, and a day such as
        // 2024,2,30 gives an invalid date; either way the document stays not exportable as CSV.
        const auto match = fromDate.match(formulaText);
        const QDate from = match.hasMatch()
                               ? QDate(match.captured(2).toInt(), match.captured(3).toInt(),
                                       match.captured(4).toInt())
                               : QDate();
        // The date must be on the table's first field; the same condition on another field leaves
        // csvExportable false. The empty check comes first because fields[0] needs an element.
        if (from.isValid() && !fields.isEmpty() &&
            match.captured(1).compare(fields[0].name, Qt::CaseInsensitive) == 0) {
            doc.fromDate = from;
            doc.csvExportable = true;
        }
    }
    doc.headings << QStringLiteral("Stampato il %1").arg(shortDate(printedOn));
    if (formula.selectsAll()) {
        doc.headings << QStringLiteral("Tutti i movimenti");
    } else {
        // A field is named by the caption of the first column that prints it, or by its own name
        // if no column does.
        doc.headings << QStringLiteral("Selezione: %1").arg(formula.describe([&](int field) {
            for (int c = 0; c < columnFields.size(); ++c) {
                if (columnFields[c] == field)
                    return report.columns[c].caption;
            }
            return fields[field].name;
        }));
    }
    for (const ReportColumn& column : report.columns)
        doc.columns.push_back(ReportDocument::Column{
            column.caption, column.widthMm, column.alignment, column.format == ColumnFormat::Text,
            column.format, column.numberPattern});
}

// The template's sort keys as fields of the record set.
Result<std::vector<ReportSortField>>
resolveSort(const RecordSet& records, const ReportTemplate& report, const QString& templatePath)
{
    // Sort fields are looked up in the record set, not among the printed columns, so a report can
    // be sorted by a field it does not print.
    std::vector<ReportSortField> keys;
    for (const ReportSortKey& sortKey : report.sort) {
        auto index = fieldOf(records, report, templatePath, sortKey.field);
        if (!index.ok())
            return index.error();
        keys.push_back(ReportSortField{index.value(), sortKey.descending});
    }
    return keys;
}

} // namespace

std::optional<std::string_view> ReportDocument::plainTextAt(int place, int column) const
{
    // Other formats give nothing even where the row holds text, which sends the caller to cellAt
    // for the formatting.
    if (columns[column].format != ColumnFormat::Text)
        return std::nullopt;
    return values[std::size_t(column)].utf8(place);
}

QString ReportDocument::cellAt(int place, int column) const
{
    return cellText(values[std::size_t(column)].value(place), columns[column]);
}

Result<ReportDocument> prepareReport(const QString& templatePath, const QString& formulaText,
                                     const QDate& printedOn, const HeldSources& held)
{
    auto loaded = loadReportTemplate(templatePath);
    if (!loaded.ok())
        return loaded.error();
    const ReportTemplate& report = loaded.value();

    // Declared outside the branch because found, and the records reference after it, point into
    // this source until the function ends.
    std::unique_ptr<DataSource> own;
    const RecordSet* found = heldRecords(held, report);
    if (!found) {
        auto source = readLedger(report, templatePath);
        if (!source.ok())
            return source.error();
        own = std::move(source).value();
        found = own->recordset();
    }
    const RecordSet& records = *found;

    auto columnFields = resolveColumns(records, report, templatePath);
    if (!columnFields.ok())
        return columnFields.error();
    // Compiled against these records' fields, so the field indexes in the formula are valid for
    // the rows tested and for the names describeReport looks up.
    auto compiled = Formula::compile(formulaText, report.table, records.fields());
    if (!compiled.ok())
        return compiled.error();
    const Formula& formula = compiled.value();
    auto sortFields = resolveSort(records, report, templatePath);
    if (!sortFields.ok())
        return sortFields.error();

    // The rows as they are now, kept by the snapshot whatever the window does with its own from
    // now on; a ledger read for the report alone lives on in it once its data source is gone.
    std::shared_ptr<const RecordSnapshot> snapshot = records.snapshot();
    SelectedRows selected = selectReportRows(records, *snapshot, formula);
    ReportDocument doc;
    doc.fromHeldRows = own == nullptr;
    describeReport(doc, report, formula, formulaText, records.fields(), columnFields.value(),
                   printedOn);
    // The order must be worked out before keepReportRows, since that call moves away both the
    // snapshot and the selection read here.
    std::vector<int> order = reportPrintOrder(*snapshot, selected, sortFields.value());
    keepReportRows(doc, std::move(snapshot), report, columnFields.value(), std::move(selected),
                   std::move(order));
    return doc;
}

} // namespace platform
