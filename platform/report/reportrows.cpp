// The rows of a report from a record set: the selection and the print order read from it, the
// printed values shared with a snapshot of it. Sort keys are read typed, column by column,
// through RecordSet::readCells: a value object per cell cost a quarter of a million-row report.

#include "platform/core/displayformat.h"
#include "platform/data/recordset.h"
#include "platform/data/recordsnapshot.h"
#include "platform/report/formula.h"
#include "reportrows_p.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace platform
{

namespace
{

// One sort key's values, taken out of the record set once so that sorting compares plain values;
// indexed by place among the selected rows.
struct SortColumn {
    FieldKind kind = FieldKind::Text;
    bool descending = false;
    std::vector<double> numbers; // dates as day numbers
    std::vector<QString> texts;
    std::vector<bool> missing;
};

// Fills a sort column as the cells come: a date key takes dates, an amount key numbers (a text
// that reads as one too, as a value's toDouble reads it), a text key the value's text; anything
// else is missing.
class KeyReader : public RecordSet::CellReader
{
public:
    explicit KeyReader(SortColumn& key) : key_(key) {}

    void noValue() override { add(true, 0, {}); }
    void number(double value) override
    {
        if (key_.kind == FieldKind::Number)
            add(false, value, {});
        else
            other(value);
    }
    void date(std::int32_t julianDay) override
    {
        if (key_.kind == FieldKind::Date)
            add(false, double(julianDay), {});
        else
            other(QDate::fromJulianDay(julianDay));
    }
    void text(std::string_view utf8) override
    {
        other(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    }
    void otherText(const QString& text) override { other(text); }

private:
    void add(bool missing, double number, const QString& text)
    {
        key_.missing.push_back(missing);
        if (key_.kind == FieldKind::Text)
            key_.texts.push_back(text);
        else
            key_.numbers.push_back(missing ? 0.0 : number);
    }
    // A value of another form than the key's: read as a value of that kind would be.
    void other(const QVariant& value)
    {
        if (key_.kind == FieldKind::Text) {
            add(false, 0, value.toString());
        } else if (key_.kind == FieldKind::Date) {
            add(true, 0, {});
        } else {
            bool ok = false;
            const double number = value.toDouble(&ok);
            add(!ok, number, {});
        }
    }

    SortColumn& key_;
};

SortColumn sortColumnFor(const RecordSet& records, const ReportSortField& field,
                         const std::vector<int>& selected)
{
    SortColumn key;
    key.kind = records.fields()[field.field].kind;
    key.descending = field.descending;
    key.missing.reserve(selected.size());
    if (key.kind == FieldKind::Text)
        key.texts.reserve(selected.size());
    else
        key.numbers.reserve(selected.size());
    KeyReader reader(key);
    records.readCells(field.field, selected, reader);
    return key;
}

// Negative, zero or positive as place a sorts before, with or after place b on this key.
// Records without a value come last in either direction.
int compareOn(const SortColumn& key, std::size_t a, std::size_t b)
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

// The places of a number key's rows without a value, in order, and whether the others are in
// the key's order already with every missing one after them: a ledger kept in date order, the
// usual one, then needs no sort at all.
bool inKeyOrder(const SortColumn& key)
{
    const std::size_t n = key.missing.size();
    std::size_t i = 0;
    for (; i < n && !key.missing[i]; ++i) {
        if (i > 0 && (key.descending ? key.numbers[i] > key.numbers[i - 1]
                                     : key.numbers[i] < key.numbers[i - 1]))
            return false;
    }
    for (; i < n; ++i) {
        if (!key.missing[i])
            return false;
    }
    return true;
}

// A date key whose days span a range small enough to count: one stable counting pass over the
// day numbers, the rows without a date after them in their order. Empty when the days span too
// much (then sortOnOneNumber).
std::vector<int> sortOnDays(const SortColumn& key)
{
    constexpr double kMaxSpan = 1 << 22; // eleven thousand years of days
    const std::size_t n = key.missing.size();
    double low = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();
    for (std::size_t i = 0; i < n; ++i) {
        if (!key.missing[i]) {
            low = std::min(low, key.numbers[i]);
            high = std::max(high, key.numbers[i]);
        }
    }
    if (high - low >= kMaxSpan)
        return {};
    const std::size_t span = high < low ? 0 : std::size_t(high - low) + 1;
    const auto slot = [&](std::size_t i) {
        return std::size_t(key.descending ? high - key.numbers[i] : key.numbers[i] - low);
    };
    std::vector<std::size_t> starts(span + 1, 0);
    for (std::size_t i = 0; i < n; ++i)
        ++starts[key.missing[i] ? span : slot(i)];
    std::size_t at = 0;
    for (std::size_t& start : starts)
        at += std::exchange(start, at);
    std::vector<int> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[starts[key.missing[i] ? span : slot(i)]++] = int(i);
    return order;
}

// One amount key: (value, place) pairs sorted side by side, which costs a fraction of comparing
// through the key's columns; the rows without a value last in their order, equal values in
// theirs.
std::vector<int> sortOnOneNumber(const SortColumn& key)
{
    struct Entry {
        double value;
        int place;
    };
    std::vector<Entry> entries;
    entries.reserve(key.missing.size());
    std::vector<int> missing;
    for (std::size_t i = 0; i < key.missing.size(); ++i) {
        if (key.missing[i])
            missing.push_back(int(i));
        else
            entries.push_back(Entry{key.descending ? -key.numbers[i] : key.numbers[i], int(i)});
    }
    // The place breaks ties as a stable sort would.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.value < b.value || (!(b.value < a.value) && a.place < b.place);
    });
    std::vector<int> order;
    order.reserve(key.missing.size());
    for (const Entry& entry : entries)
        order.push_back(entry.place);
    order.insert(order.end(), missing.begin(), missing.end());
    return order;
}

std::vector<int> identityOrder(std::size_t n)
{
    std::vector<int> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = int(i);
    return order;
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

// The totals line: the sum of each summed column in print order. Only numbers count: a text left
// in an amount field ("abc", "inf") is printed as it stands and adds nothing.
void addTotals(ReportDocument& doc, const ReportTemplate& report)
{
    for (int c = 0; c < int(report.columns.size()); ++c) {
        const bool summed =
            std::any_of(report.totals.begin(), report.totals.end(), [&](const QString& total) {
                return report.columns[c].field.compare(total, Qt::CaseInsensitive) == 0;
            });
        if (!summed) {
            doc.totals << QString();
            continue;
        }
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

std::vector<int> selectReportRows(const RecordSet& records, const Formula& formula)
{
    std::vector<int> rows = records.rowsInTableOrder();
    if (formula.selectsAll())
        return rows;
    std::erase_if(rows, [&](int row) {
        return !formula.matches([&](int field) { return records.value(row, field); });
    });
    return rows;
}

std::vector<int> reportPrintOrder(const RecordSet& records, const std::vector<int>& selected,
                                  const std::vector<ReportSortField>& fields)
{
    if (fields.empty())
        return identityOrder(selected.size());
    std::vector<SortColumn> keys;
    for (const ReportSortField& field : fields)
        keys.push_back(sortColumnFor(records, field, selected));
    if (keys.size() == 1 && keys[0].kind != FieldKind::Text) {
        if (inKeyOrder(keys[0]))
            return identityOrder(selected.size());
        if (keys[0].kind == FieldKind::Date) {
            if (std::vector<int> order = sortOnDays(keys[0]); !order.empty())
                return order;
        }
        return sortOnOneNumber(keys[0]);
    }
    const auto before = [&](int a, int b) {
        for (const SortColumn& key : keys) {
            const int order = compareOn(key, std::size_t(a), std::size_t(b));
            if (order != 0)
                return order < 0;
        }
        return false;
    };
    std::vector<int> order = identityOrder(selected.size());
    if (!std::is_sorted(order.begin(), order.end(), before))
        std::stable_sort(order.begin(), order.end(), before);
    return order;
}

void keepReportRows(ReportDocument& doc, std::shared_ptr<const RecordSnapshot> snapshot,
                    const ReportTemplate& report, const QVector<int>& columnFields,
                    std::vector<int> selected, std::vector<int> order)
{
    // The columns share the snapshot's rows and the one list of those selected, in table order;
    // a selection of every row in the order the snapshot holds them needs no list.
    bool everyRow = int(selected.size()) == snapshot->recordCount();
    for (std::size_t i = 0; everyRow && i < selected.size(); ++i)
        everyRow = selected[i] == int(i);
    std::shared_ptr<const std::vector<int>> rows;
    if (!everyRow)
        rows = std::make_shared<const std::vector<int>>(std::move(selected));
    const int columns = int(report.columns.size());
    doc.rowCount = int(order.size());
    doc.values.clear();
    doc.values.reserve(std::size_t(columns));
    for (int c = 0; c < columns; ++c)
        doc.values.emplace_back(snapshot, columnFields[c], rows);
    doc.order = std::move(order);
    if (!report.totals.isEmpty())
        addTotals(doc, report);
}

} // namespace platform
