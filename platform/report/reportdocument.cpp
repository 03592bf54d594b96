#include "platform/report/reportdocument.h"

#include "platform/core/displayformat.h"
#include "platform/data/datasource.h"
#include "platform/report/formula.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <memory>

namespace platform
{

namespace
{

Error templateError(const QString& templatePath, const QString& what, const QString& detail)
{
    return Error{
        QStringLiteral("Il modello di stampa «%1» non si può usare: %2").arg(templatePath, what),
        QStringLiteral("%1: %2").arg(templatePath, detail)};
}

// One sort key's values, taken out of the record set once so that sorting compares plain values.
struct SortColumn {
    FieldKind kind = FieldKind::Text;
    bool descending = false;
    QVector<double> numbers; // dates as day numbers; no value as NaN
    QVector<QString> texts;
    QVector<bool> missing;
};

// Negative, zero or positive as row a sorts before, with or after row b on this key. Records
// without a value come last in either direction.
int compareOn(const SortColumn& key, int a, int b)
{
    const bool ma = key.missing[a];
    const bool mb = key.missing[b];
    if (ma || mb)
        return int(ma) - int(mb);
    int order = 0;
    if (key.kind == FieldKind::Text) {
        order = QString::compare(key.texts[a], key.texts[b], Qt::CaseInsensitive);
    } else {
        const double x = key.numbers[a];
        const double y = key.numbers[b];
        order = x < y ? -1 : (x > y ? 1 : 0);
    }
    return key.descending ? -order : order;
}

// The total of a column, as the sum of the decimal amounts the rows hold. A running sum of doubles
// drifts in its last digits over many rows, enough to turn a total that ends in half a cent
// (14.515) into one just below it that rounds down. The sum is compensated (Neumaier) and read
// back at 15 significant digits, which every amount a double holds keeps exactly.
class ColumnTotal
{
public:
    void add(double x)
    {
        const double t = sum_ + x;
        compensation_ += std::abs(sum_) >= std::abs(x) ? (sum_ - t) + x : (x - t) + sum_;
        sum_ = t;
    }

    double value() const
    {
        const double total = sum_ + compensation_;
        if (!std::isfinite(total))
            return total;
        return QString::number(total, 'g', 15).toDouble();
    }

private:
    double sum_ = 0;
    double compensation_ = 0;
};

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
    QVector<int> columnFields;
    for (const ReportColumn& column : report.columns) {
        auto index = fieldOf(records, report, templatePath, column.field);
        if (!index.ok())
            return index.error();
        columnFields << index.value();
    }
    return columnFields;
}

// The rows the formula holds for, in the record set's order.
QVector<int> selectRows(const RecordSet& records, const Formula& formula)
{
    const int count = records.recordCount();
    QVector<int> rows;
    rows.reserve(count);
    for (int row = 0; row < count; ++row) {
        if (formula.selectsAll() ||
            formula.matches([&](int field) { return records.value(row, field); }))
            rows << row;
    }
    return rows;
}

// One sort key's values for the selected rows, indexed by record-set row.
SortColumn sortColumnFor(const RecordSet& records, int field, bool descending,
                         const QVector<int>& rows)
{
    const int count = records.recordCount();
    SortColumn key;
    key.kind = records.fields()[field].kind;
    key.descending = descending;
    key.missing.resize(count);
    if (key.kind == FieldKind::Text)
        key.texts.resize(count);
    else
        key.numbers.resize(count);
    for (int row : rows) {
        const QVariant v = records.value(row, field);
        const int type = v.metaType().id();
        if (key.kind == FieldKind::Text) {
            key.missing[row] = v.isNull();
            key.texts[row] = v.toString();
        } else if (key.kind == FieldKind::Date) {
            key.missing[row] = v.isNull() || type != QMetaType::QDate;
            key.numbers[row] = key.missing[row] ? 0.0 : double(v.toDate().toJulianDay());
        } else {
            bool ok = false;
            key.numbers[row] = v.toDouble(&ok);
            key.missing[row] = v.isNull() || !ok;
        }
    }
    return key;
}

// The common case of one date or amount key, as the general sort below orders it: the rows
// without a value last in their order, the others by value, equal values in their order. Sorting
// (value, row) pairs side by side costs a fraction of comparing through the key's columns at
// random rows, which at a million rows is most of the time of a report before its pages.
void sortOnOneNumber(const SortColumn& key, QVector<int>& rows)
{
    struct Entry {
        double value;
        int row;
    };
    std::vector<Entry> entries;
    entries.reserve(std::size_t(rows.size()));
    QVector<int> missing;
    for (int row : rows) {
        if (key.missing[row])
            missing << row;
        else
            entries.push_back(Entry{key.descending ? -key.numbers[row] : key.numbers[row], row});
    }
    // rows come in ascending order, so the row breaks ties as a stable sort would.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.value < b.value || (!(b.value < a.value) && a.row < b.row);
    });
    qsizetype at = 0;
    for (const Entry& entry : entries)
        rows[at++] = entry.row;
    for (int row : missing)
        rows[at++] = row;
}

// Puts the selected rows in the template's order, keeping the record set's order among equals.
Status sortRows(const RecordSet& records, const ReportTemplate& report, const QString& templatePath,
                QVector<int>& rows)
{
    if (report.sort.isEmpty())
        return {};
    QVector<SortColumn> keys;
    for (const ReportSortKey& sortKey : report.sort) {
        auto index = fieldOf(records, report, templatePath, sortKey.field);
        if (!index.ok())
            return index.error();
        keys.push_back(sortColumnFor(records, index.value(), sortKey.descending, rows));
    }
    if (keys.size() == 1 && keys[0].kind != FieldKind::Text) {
        sortOnOneNumber(keys[0], rows);
        return {};
    }
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        for (const SortColumn& key : keys) {
            const int order = compareOn(key, a, b);
            if (order != 0)
                return order < 0;
        }
        return false;
    });
    return {};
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
        const auto match = fromDate.match(formulaText);
        const QDate from = match.hasMatch()
                               ? QDate(match.captured(2).toInt(), match.captured(3).toInt(),
                                       match.captured(4).toInt())
                               : QDate();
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

// What the pages print: the printed columns' values of the selected rows, and the totals line.
// The values are read in the record set's order (selected, ascending), which walks its columns
// from end to end; read in print order they would be fetched at random, which at a million rows
// costs more than the reading of the ledger. printed is the print order, of record-set rows.
void keepRows(ReportDocument& doc, const RecordSet& records, const ReportTemplate& report,
              const QVector<int>& columnFields, const QVector<int>& selected,
              const QVector<int>& printed)
{
    const int columns = int(report.columns.size());
    doc.rowCount = int(printed.size());
    doc.values.resize(columns);
    for (int c = 0; c < columns; ++c) {
        ReportDocument::Values& kept = doc.values[c];
        kept.reserve(doc.rowCount);
        for (int row : selected)
            kept.append(records.value(row, columnFields[c]));
    }
    // Where each printed row's values are kept: its place among the selected rows.
    doc.order.resize(std::size_t(doc.rowCount));
    if (selected.size() == records.recordCount()) {
        std::copy(printed.begin(), printed.end(), doc.order.begin());
    } else {
        std::vector<int> place(std::size_t(records.recordCount()), -1);
        for (int i = 0; i < selected.size(); ++i)
            place[std::size_t(selected[i])] = i;
        for (int i = 0; i < doc.rowCount; ++i)
            doc.order[std::size_t(i)] = place[std::size_t(printed[i])];
    }
    if (report.totals.isEmpty())
        return;
    for (int c = 0; c < columns; ++c) {
        const bool summed =
            std::any_of(report.totals.begin(), report.totals.end(), [&](const QString& total) {
                return report.columns[c].field.compare(total, Qt::CaseInsensitive) == 0;
            });
        if (!summed) {
            doc.totals << QString();
            continue;
        }
        // Summed in print order. Only numbers count: a text left in an amount field ("abc",
        // "inf") is printed as it stands and adds nothing.
        ColumnTotal sum;
        for (int i = 0; i < doc.rowCount; ++i) {
            if (const auto number = doc.values[c].number(doc.order[std::size_t(i)]))
                sum.add(*number);
        }
        doc.totals << formatNumber(sum.value(), report.columns[c].numberPattern);
    }
    doc.totalsLabel = doc.rowCount == 1 ? QStringLiteral("Totale: 1 movimento")
                                        : QStringLiteral("Totale: %1 movimenti").arg(doc.rowCount);
}

} // namespace

void ReportDocument::Values::reserve(qsizetype rows)
{
    kinds_.reserve(std::size_t(rows));
}

void ReportDocument::Values::append(const QVariant& value)
{
    const std::size_t row = kinds_.size();
    Kind kind = Kind::Text;
    double number = 0;
    const int type = value.metaType().id();
    if (value.isNull()) {
        kind = Kind::Null;
    } else if (type == QMetaType::QDate) {
        kind = Kind::Date;
        number = double(value.toDate().toJulianDay());
    } else if (type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong) {
        kind = Kind::Number;
        number = value.toDouble();
    }
    kinds_.push_back(kind);
    // The number and text arrays start at the first row that needs them, with the rows before.
    if (kind == Kind::Date || kind == Kind::Number) {
        if (numbers_.empty())
            numbers_.reserve(kinds_.capacity());
        numbers_.resize(row + 1);
        numbers_[row] = number;
    }
    if (kind == Kind::Text && !hasText_) {
        hasText_ = true;
        textEnds_.reserve(kinds_.capacity());
        textEnds_.resize(row, 0);
    }
    if (kind == Kind::Text)
        text_ += value.toString();
    if (hasText_)
        textEnds_.push_back(text_.size());
}

QVariant ReportDocument::Values::value(int row) const
{
    const std::size_t at = std::size_t(row);
    switch (kinds_[at]) {
    case Kind::Null:
        return {};
    case Kind::Date:
        return QDate::fromJulianDay(qint64(numbers_[at]));
    case Kind::Number:
        return numbers_[at];
    case Kind::Text: {
        const qsizetype start = at == 0 ? 0 : textEnds_[at - 1];
        return QString(text_.constData() + start, textEnds_[at] - start);
    }
    }
    return {};
}

std::optional<double> ReportDocument::Values::number(int row) const
{
    const std::size_t at = std::size_t(row);
    if (kinds_[at] != Kind::Number)
        return std::nullopt;
    return numbers_[at];
}

QStringView ReportDocument::Values::text(int row) const
{
    const std::size_t at = std::size_t(row);
    if (kinds_[at] != Kind::Text)
        return {};
    const qsizetype start = at == 0 ? 0 : textEnds_[at - 1];
    return QStringView(text_.constData() + start, textEnds_[at] - start);
}

QStringView ReportDocument::plainTextAt(int place, int column) const
{
    if (columns[column].format != ColumnFormat::Text)
        return {};
    const QStringView text = values[std::size_t(column)].text(place);
    // An empty text and no value print alike; a null view asks for cell().
    return text.isNull() ? QStringView() : text;
}

QString ReportDocument::cellAt(int place, int column) const
{
    return cellText(values[std::size_t(column)].value(place), columns[column]);
}

Result<ReportDocument> prepareReport(const QString& templatePath, const QString& formulaText,
                                     const QDate& printedOn)
{
    auto loaded = loadReportTemplate(templatePath);
    if (!loaded.ok())
        return loaded.error();
    const ReportTemplate& report = loaded.value();

    auto source = readLedger(report, templatePath);
    if (!source.ok())
        return source.error();
    const RecordSet& records = *source.value()->recordset();

    auto columnFields = resolveColumns(records, report, templatePath);
    if (!columnFields.ok())
        return columnFields.error();

    auto compiled = Formula::compile(formulaText, report.table, records.fields());
    if (!compiled.ok())
        return compiled.error();
    const Formula& formula = compiled.value();

    const QVector<int> selected = selectRows(records, formula);
    QVector<int> rows = selected;
    const Status sorted = sortRows(records, report, templatePath, rows);
    if (!sorted.ok())
        return sorted.error();

    ReportDocument doc;
    describeReport(doc, report, formula, formulaText, records.fields(), columnFields.value(),
                   printedOn);
    keepRows(doc, records, report, columnFields.value(), selected, rows);
    return doc;
}

} // namespace platform
