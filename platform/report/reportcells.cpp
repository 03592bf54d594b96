#include "platform/core/displayformat.h"
#include "reportcells_p.h"

#include <QDate>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace platform
{

namespace
{

// Values whose text shows a pattern's decimals, its rounding (halves up, on the shortest
// digits that read back as the value), its grouping and its signs.
constexpr double kProbes[] = {0.0,       -0.0,        0.5,         -0.5,     0.125,
                              0.005,     1.005,       2.675,       -2.675,   9.995,
                              99.999,    999.5,       1234.5,      -1234.56, 12345.678,
                              999999.99, 1234567.891, -9876543.21, 1e-7,     123456789012.5};

} // namespace

CellTexts::CellTexts(const ReportDocument& document) : doc_(document)
{
    group_ = QString(locale().groupSeparator());
    point_ = QString(locale().decimalPoint());
    minus_ = QString(locale().negativeSign());
    for (const ReportDocument::Column& column : doc_.columns) {
        NumberForm form;
        if (column.format == ColumnFormat::Number) {
            // The pattern's decimals and grouping as the general formatting shows them.
            const QString sample = formatNumber(1234567.0, column.numberPattern);
            const qsizetype point = sample.indexOf(point_);
            form.decimals = point < 0 ? 0 : int(sample.size() - point - 1);
            form.grouping = sample.contains(group_);
            form.quick = true;
            for (const double probe : kProbes) {
                if (quickNumber(probe, form) != formatNumber(probe, column.numberPattern)) {
                    form.quick = false;
                    break;
                }
            }
        }
        forms_.push_back(form);
    }
}

QString CellTexts::cell(int row, int column)
{
    const int place = doc_.order[std::size_t(row)];
    // One look at the cell: the values may be the ledger's rows, a few loads away.
    const ReportDocument::Values::Cell cell = doc_.values[std::size_t(column)].cell(place);
    using Kind = ReportDocument::Values::Cell::Kind;
    switch (cell.kind) {
    case Kind::Date: {
        // Every column prints a date in the short form.
        auto found = days_.find(cell.day);
        if (found == days_.end())
            found = days_.emplace(cell.day, shortDate(QDate::fromJulianDay(cell.day))).first;
        return found->second;
    }
    case Kind::Text:
        // A text as it stands, turned into the string drawn only now, for the rows drawn.
        return QString::fromUtf8(cell.utf8.data(), qsizetype(cell.utf8.size()));
    case Kind::Number:
        if (const NumberForm& form = forms_[std::size_t(column)]; form.quick)
            return quickNumber(cell.number, form);
        break;
    case Kind::Null:
    case Kind::Other:
        break;
    }
    return doc_.cellAt(place, column);
}

// The value's shortest digits that read back as it, rounded half up at the pattern's decimals,
// grouped by thousands.
QString CellTexts::quickNumber(double value, const NumberForm& form) const
{
    char buffer[400];
    const auto written =
        std::isfinite(value)
            ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
            : std::to_chars_result{buffer, std::errc::value_too_large};
    if (written.ec != std::errc())
        return QString::number(value, 'f', form.decimals);
    const char* at = buffer;
    const bool negative = *at == '-';
    if (negative)
        ++at;
    const char* end = written.ptr;
    const char* dot = std::find(at, end, '.');
    // The digits kept: the whole part and the decimals, padded with zeros, and one more place
    // on the left for a carry.
    char digits[420];
    int count = 1;
    digits[0] = '0';
    for (const char* p = at; p < dot; ++p)
        digits[count++] = *p;
    const char* fraction = dot < written.ptr ? dot + 1 : written.ptr;
    const int fractionDigits = int(written.ptr - fraction);
    for (int i = 0; i < form.decimals; ++i)
        digits[count++] = i < fractionDigits ? fraction[i] : '0';
    if (fractionDigits > form.decimals && fraction[form.decimals] >= '5') {
        for (int i = count - 1; i >= 0; --i) {
            if (digits[i] == '9') {
                digits[i] = '0';
                continue;
            }
            ++digits[i];
            break;
        }
    }
    int first = digits[0] == '0' ? 1 : 0;
    const int whole = count - form.decimals - first;
    bool zero = true;
    for (int i = first; i < count; ++i)
        zero = zero && digits[i] == '0';
    QString out;
    out.reserve(count + count / 3 + 4);
    if (negative && !zero)
        out += minus_;
    for (int i = 0; i < whole; ++i) {
        if (form.grouping && i > 0 && (whole - i) % 3 == 0)
            out += group_;
        out += QLatin1Char(digits[first + i]);
    }
    if (form.decimals > 0) {
        out += point_;
        for (int i = count - form.decimals; i < count; ++i)
            out += QLatin1Char(digits[i]);
    }
    return out;
}

} // namespace platform
