#include "platform/data/recordfinder.h"

#include "platform/core/displayformat.h"
#include "platform/core/textfold.h"
#include "recordsetdata_p.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace platform
{

namespace
{

// A month as typed: "3/2002", "03/2002", "03-2002".
std::optional<QDate> parseMonth(const QString& text)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,2})\\s*[/.\\-]\\s*(\\d{4})\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate first(m.captured(2).toInt(), m.captured(1).toInt(), 1);
    if (!first.isValid())
        return std::nullopt;
    return first;
}

// The fields one search looks at, with their columns at hand, so testing a row is a few loads
// and compares and builds nothing.
struct Walk {
    struct TextField {
        int field;
        const RowVector<std::uint64_t>* start;
        const RowVector<std::uint32_t>* length;
    };
    struct NumberField {
        int field;
        const RowVector<double>* numbers;
        const RecordColumn* column; // for the texts kept in place of a number
    };
    struct DateField {
        int field;
        const RowVector<std::int32_t>* days;
        const RecordColumn* column;
    };

    const char* arena = nullptr;
    const RowVector<std::int64_t>* rowids = nullptr;
    std::optional<FoldedNeedle> needle;
    // Where a match starts in the arena, which holds every text one after another: a text can
    // match only if one of these lies inside it.
    std::vector<std::size_t> textStarts;
    double cents = 0;
    std::int32_t firstDay = 0, lastDay = 0;
    std::vector<TextField> texts;
    std::vector<NumberField> numbers;
    std::vector<DateField> dates;
    // Fields whose stored values are partly texts of another kind, which the grid shows as they
    // are: the typed text is looked for in them too.
    std::vector<const RecordColumn*> rawColumns;
    std::vector<int> rawFields;

    bool empty() const
    {
        return texts.empty() && numbers.empty() && dates.empty() && rawColumns.empty();
    }
    int matchingField(int row) const;
    // The first row from from on (not from itself) in the direction, wrapping once, that matches.
    std::optional<FindHit> firstHit(int count, int from, FindDirection direction) const;
    bool textMatches(std::uint64_t start, std::uint32_t length) const;
    bool rawMatches(const RecordColumn& column, int row) const;
};

bool Walk::textMatches(std::uint64_t start, std::uint32_t length) const
{
    if (length == RecordColumn::kNoText)
        return false;
    const auto it = std::lower_bound(textStarts.begin(), textStarts.end(), start);
    // A start inside the text; the match from there may still run past its end.
    return it != textStarts.end() && *it < start + length && needle->foundIn(arena + start, length);
}

bool Walk::rawMatches(const RecordColumn& column, int row) const
{
    const auto it = column.raw.find((*rowids)[std::size_t(row)]);
    return it != column.raw.end() && needle->foundIn(it->second);
}

int Walk::matchingField(int row) const
{
    int best = -1;
    const auto consider = [&best](int field) {
        if (best < 0 || field < best)
            best = field;
    };
    for (const DateField& f : dates) {
        const std::int32_t day = (*f.days)[std::size_t(row)];
        if (day >= firstDay && day <= lastDay)
            consider(f.field);
    }
    for (const TextField& f : texts) {
        if (textMatches((*f.start)[std::size_t(row)], (*f.length)[std::size_t(row)]))
            consider(f.field);
    }
    for (const NumberField& f : numbers) {
        if (std::fabs((*f.numbers)[std::size_t(row)] * 100 - cents) < 0.5)
            consider(f.field);
    }
    if (needle) {
        for (std::size_t i = 0; i < rawColumns.size(); ++i) {
            const RecordColumn& column = *rawColumns[i];
            const bool isRaw = column.kind == FieldKind::Number
                                   ? std::isnan(column.numbers[row])
                                   : column.days[row] == RecordColumn::kRawDate;
            if (isRaw && rawMatches(column, row))
                consider(rawFields[i]);
        }
    }
    return best;
}

std::optional<FindHit> Walk::firstHit(int count, int from, FindDirection direction) const
{
    const bool outside = from < 0 || from >= count;
    const int step = direction == FindDirection::Forward ? 1 : -1;
    int row = outside ? (step > 0 ? 0 : count - 1) : from + step;
    // Every row once; without a start row inside, no row is a wrap.
    for (int seen = 0; seen < count; ++seen, row += step) {
        bool wrapped = false;
        if (row >= count) {
            row = 0;
        } else if (row < 0) {
            row = count - 1;
        }
        if (!outside)
            wrapped = step > 0 ? row <= from : row >= from;
        if (const int field = matchingField(row); field >= 0)
            return FindHit{row, field, wrapped};
    }
    return std::nullopt;
}

} // namespace

RecordFinder::RecordFinder(const QString& typed, FindTarget target)
{
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty())
        return;
    if (target == FindTarget::Text || target == FindTarget::All) {
        if (!FoldedNeedle(trimmed).isEmpty())
            text_ = trimmed;
    }
    if (target == FindTarget::Amount || target == FindTarget::All) {
        if (const auto amount = parseNumber(trimmed); amount && std::fabs(*amount) < kLargestAmount)
            cents_ = std::llround(*amount * 100);
    }
    if (target == FindTarget::Date || target == FindTarget::All) {
        if (const auto day = parseDate(trimmed)) {
            firstDay_ = lastDay_ = std::int32_t(day->toJulianDay());
        } else if (const auto month = parseMonth(trimmed)) {
            firstDay_ = std::int32_t(month->toJulianDay());
            lastDay_ = std::int32_t(month->addMonths(1).addDays(-1).toJulianDay());
        }
    }
}

bool RecordFinder::canMatch() const
{
    return looksAtText() || looksAtAmounts() || looksAtDates();
}

std::optional<FindHit> RecordFinder::find(const RecordSet& records, int from,
                                          FindDirection direction) const
{
    const int count = records.recordCount();
    if (!canMatch() || count == 0)
        return std::nullopt;

    const auto& d = *records.d_;
    Walk walk;
    walk.arena = d.store.arena.data();
    walk.rowids = &d.store.rowids;
    if (looksAtText()) {
        walk.needle.emplace(text_);
        walk.needle->findAll(d.store.arena.data(), d.store.arena.size(), walk.textStarts);
    }
    // The text is nowhere in the arena: no text field needs a look.
    const bool texts = !walk.textStarts.empty();
    if (cents_)
        walk.cents = double(*cents_);
    if (firstDay_) {
        walk.firstDay = *firstDay_;
        walk.lastDay = *lastDay_;
    }
    for (int f = 0; f < int(d.store.columns.size()); ++f) {
        const RecordColumn& column = d.store.columns[f];
        switch (column.kind) {
        case FieldKind::Text:
            if (texts)
                walk.texts.push_back({f, &column.textStart, &column.textLength});
            break;
        case FieldKind::Number:
            if (looksAtAmounts())
                walk.numbers.push_back({f, &column.numbers, &column});
            break;
        case FieldKind::Date:
            if (looksAtDates())
                walk.dates.push_back({f, &column.days, &column});
            break;
        }
        if (looksAtText() && column.kind != FieldKind::Text && !column.raw.empty()) {
            walk.rawColumns.push_back(&column);
            walk.rawFields.push_back(f);
        }
    }

    if (walk.empty())
        return std::nullopt;

    return walk.firstHit(count, from, direction);
}

} // namespace platform
