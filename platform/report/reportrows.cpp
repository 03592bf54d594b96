// The rows of a report from a record set: the selection read from it, the print order and the
// printed values from a snapshot of it. Sort keys are read typed, from the cells in place: a
// value object per cell cost a quarter of a million-row report.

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

// A key's value of a cell: a date key takes dates, an amount key numbers (a text that reads as
// one too, as a value's toDouble reads it), a text key the value's text; anything else is
// missing. The text only for a text key.
struct KeyValue {
    bool missing = true;
    double number = 0;
    QString text;
};

KeyValue keyValueOf(FieldKind kind, const RecordSnapshot::Cell& cell)
{
    using Kind = RecordSnapshot::Cell::Kind;
    if (cell.kind == Kind::Null)
        return {};
    if (kind == FieldKind::Number && cell.kind == Kind::Number)
        return {false, cell.number, {}};
    if (kind == FieldKind::Date && cell.kind == Kind::Date)
        return {false, double(cell.day), {}};
    // A value of another form than the key's: read as a value of that kind would be.
    const QVariant value = cell.value();
    if (kind == FieldKind::Text)
        return {false, 0, value.toString()};
    if (kind == FieldKind::Date)
        return {};
    bool ok = false;
    const double number = value.toDouble(&ok);
    return {!ok, ok ? number : 0.0, {}};
}

std::size_t selectedCount(const RecordSnapshot& snapshot, const SelectedRows& selected)
{
    return selected ? selected->size() : std::size_t(snapshot.recordCount());
}

int selectedRow(const SelectedRows& selected, std::size_t place)
{
    return selected ? (*selected)[place] : int(place);
}

SortColumn sortColumnFor(const RecordSnapshot& snapshot, const ReportSortField& field,
                         const SelectedRows& selected)
{
    SortColumn key;
    key.kind = snapshot.fields()[field.field].kind;
    key.descending = field.descending;
    const std::size_t n = selectedCount(snapshot, selected);
    key.missing.reserve(n);
    if (key.kind == FieldKind::Text)
        key.texts.reserve(n);
    else
        key.numbers.reserve(n);
    for (std::size_t place = 0; place < n; ++place) {
        KeyValue value =
            keyValueOf(key.kind, snapshot.cell(field.field, selectedRow(selected, place)));
        key.missing.push_back(value.missing);
        if (key.kind == FieldKind::Text)
            key.texts.push_back(std::move(value.text));
        else
            key.numbers.push_back(value.number);
    }
    return key;
}

// Whether a number or date key's rows are in its order already with every missing one after
// them, read from the cells as they come, nothing kept: a ledger kept in date order, the usual
// one, then needs no sort and no copy of its key.
bool inKeyOrder(const RecordSnapshot& snapshot, const ReportSortField& field,
                const SelectedRows& selected)
{
    const FieldKind kind = snapshot.fields()[field.field].kind;
    const std::size_t n = selectedCount(snapshot, selected);
    bool missingSeen = false;
    double previous = 0;
    for (std::size_t place = 0; place < n; ++place) {
        const KeyValue value =
            keyValueOf(kind, snapshot.cell(field.field, selectedRow(selected, place)));
        if (value.missing) {
            missingSeen = true;
            continue;
        }
        if (missingSeen ||
            (place > 0 && (field.descending ? value.number > previous : value.number < previous)))
            return false;
        previous = value.number;
    }
    return true;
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

SelectedRows selectReportRows(const RecordSet& records, const RecordSnapshot& snapshot,
                              const Formula& formula)
{
    if (formula.selectsAll() && snapshot.inTableOrder())
        return nullptr;
    std::vector<int> rows = records.rowsInTableOrder();
    if (!formula.selectsAll()) {
        std::erase_if(rows, [&](int row) {
            return !formula.matches([&](int field) { return records.value(row, field); });
        });
    }
    return std::make_shared<const std::vector<int>>(std::move(rows));
}

std::vector<int> reportPrintOrder(const RecordSnapshot& snapshot, const SelectedRows& selected,
                                  const std::vector<ReportSortField>& fields)
{
    const std::size_t n = selectedCount(snapshot, selected);
    if (fields.empty())
        return identityOrder(n);
    if (fields.size() == 1 && snapshot.fields()[fields[0].field].kind != FieldKind::Text) {
        if (inKeyOrder(snapshot, fields[0], selected))
            return identityOrder(n);
        const SortColumn key = sortColumnFor(snapshot, fields[0], selected);
        if (key.kind == FieldKind::Date) {
            if (std::vector<int> order = sortOnDays(key); !order.empty())
                return order;
        }
        return sortOnOneNumber(key);
    }
    std::vector<SortColumn> keys;
    for (const ReportSortField& field : fields)
        keys.push_back(sortColumnFor(snapshot, field, selected));
    const auto before = [&](int a, int b) {
        for (const SortColumn& key : keys) {
            const int order = compareOn(key, std::size_t(a), std::size_t(b));
            if (order != 0)
                return order < 0;
        }
        return false;
    };
    std::vector<int> order = identityOrder(n);
    if (!std::is_sorted(order.begin(), order.end(), before))
        std::stable_sort(order.begin(), order.end(), before);
    return order;
}

void keepReportRows(ReportDocument& doc, std::shared_ptr<const RecordSnapshot> snapshot,
                    const ReportTemplate& report, const QVector<int>& columnFields,
                    SelectedRows selected, std::vector<int> order)
{
    // The columns share the snapshot's rows and the one list of those selected.
    const int columns = int(report.columns.size());
    doc.rowCount = int(order.size());
    doc.values.clear();
    doc.values.reserve(std::size_t(columns));
    for (int c = 0; c < columns; ++c)
        doc.values.emplace_back(snapshot, columnFields[c], selected);
    doc.order = std::move(order);
    if (!report.totals.isEmpty())
        addTotals(doc, report);
}

} // namespace platform
