#include "platform/report/reportdocument.h"

#include "platform/core/displayformat.h"
#include "platform/data/datasource.h"
#include "platform/report/formula.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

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

QString cellText(const QVariant& value, const ReportColumn& column)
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

} // namespace

Result<ReportDocument> prepareReport(const QString& templatePath, const QString& formulaText,
                                     const QDate& printedOn)
{
    auto loaded = loadReportTemplate(templatePath);
    if (!loaded.ok())
        return loaded.error();
    const ReportTemplate& report = loaded.value();

    DataSource source;
    source.setDatabaseName(report.database);
    source.setRecordSource(report.table);
    const Status read = source.refresh();
    if (!read.ok())
        return templateError(templatePath,
                             QStringLiteral("non trova i dati (%1, tabella %2). %3")
                                 .arg(report.database, report.table, read.error().userMessage),
                             read.error().detail);
    const RecordSet& records = *source.recordset();
    const QVector<Field>& fields = records.fields();

    auto fieldOf = [&](const QString& name) -> Result<int> {
        const int index = records.fieldIndex(name);
        if (index < 0)
            return templateError(
                templatePath,
                QStringLiteral("la tabella %1 non ha il campo «%2».").arg(report.table, name),
                QStringLiteral("no field %1 in table %2").arg(name, report.table));
        return index;
    };

    QVector<int> columnFields;
    for (const ReportColumn& column : report.columns) {
        auto index = fieldOf(column.field);
        if (!index.ok())
            return index.error();
        columnFields << index.value();
    }

    auto compiled = Formula::compile(formulaText, report.table, fields);
    if (!compiled.ok())
        return compiled.error();
    const Formula& formula = compiled.value();

    const int count = records.recordCount();
    QVector<int> rows;
    rows.reserve(count);
    for (int row = 0; row < count; ++row) {
        if (formula.selectsAll() ||
            formula.matches([&](int field) { return records.value(row, field); }))
            rows << row;
    }

    if (!report.sort.isEmpty()) {
        QVector<SortColumn> keys;
        for (const ReportSortKey& sortKey : report.sort) {
            auto index = fieldOf(sortKey.field);
            if (!index.ok())
                return index.error();
            SortColumn key;
            key.kind = fields[index.value()].kind;
            key.descending = sortKey.descending;
            key.missing.resize(count);
            if (key.kind == FieldKind::Text)
                key.texts.resize(count);
            else
                key.numbers.resize(count);
            for (int row : rows) {
                const QVariant v = records.value(row, index.value());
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
            keys.push_back(std::move(key));
        }
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            for (const SortColumn& key : keys) {
                const int order = compareOn(key, a, b);
                if (order != 0)
                    return order < 0;
            }
            return false;
        });
    }

    ReportDocument doc;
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
            column.caption, column.widthMm, column.alignment, column.format == ColumnFormat::Text});

    const int columns = int(report.columns.size());
    doc.rowCount = int(rows.size());
    doc.cells.reserve(qsizetype(doc.rowCount) * columns);
    QVector<ColumnTotal> sums(columns);
    QVector<bool> summed(columns, false);
    for (const QString& total : report.totals) {
        for (int c = 0; c < columns; ++c) {
            if (report.columns[c].field.compare(total, Qt::CaseInsensitive) == 0)
                summed[c] = true;
        }
    }
    for (int row : rows) {
        for (int c = 0; c < columns; ++c) {
            const QVariant v = records.value(row, columnFields[c]);
            doc.cells.push_back(cellText(v, report.columns[c]));
            // Only numbers count: a text left in an amount field ("abc", "inf") is printed as it
            // stands and adds nothing.
            if (summed[c] && isNumberValue(v))
                sums[c].add(v.toDouble());
        }
    }
    if (!report.totals.isEmpty()) {
        for (int c = 0; c < columns; ++c)
            doc.totals << (summed[c]
                               ? formatNumber(sums[c].value(), report.columns[c].numberPattern)
                               : QString());
        doc.totalsLabel = doc.rowCount == 1
                              ? QStringLiteral("Totale: 1 movimento")
                              : QStringLiteral("Totale: %1 movimenti").arg(doc.rowCount);
    }
    return doc;
}

} // namespace platform
