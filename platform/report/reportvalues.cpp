// The values a report document keeps of its rows, column by column (ReportDocument::Values).

#include "platform/report/reportdocument.h"

#include <algorithm>

namespace platform
{

void ReportDocument::Values::reserve(qsizetype rows)
{
    kinds_.reserve(std::size_t(rows));
}

void ReportDocument::Values::push(Kind kind, double number)
{
    const std::size_t row = kinds_.size();
    kinds_.push_back(kind);
    // The number and text arrays start at the first row that needs them, with the rows before.
    if (kind == Kind::Date || kind == Kind::Number) {
        if (numbers_.empty())
            numbers_.reserve(kinds_.capacity());
        numbers_.resize(row + 1);
        numbers_[row] = number;
    }
    if (hasText_)
        textEnds_.push_back(text_.size());
}

void ReportDocument::Values::beginText()
{
    if (hasText_)
        return;
    hasText_ = true;
    textEnds_.reserve(kinds_.capacity());
    textEnds_.resize(kinds_.size(), 0);
}

void ReportDocument::Values::appendText(QStringView text)
{
    beginText();
    text_ += text;
    push(Kind::Text);
}

void ReportDocument::Values::appendText(std::string_view utf8)
{
    beginText();
    // Most ledger texts are plain ASCII, which reads as Latin-1 without a string made for it.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; }))
        text_ += QLatin1StringView(utf8.data(), qsizetype(utf8.size()));
    else
        text_ += QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    push(Kind::Text);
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

std::optional<std::int32_t> ReportDocument::Values::day(int row) const
{
    const std::size_t at = std::size_t(row);
    if (kinds_[at] != Kind::Date)
        return std::nullopt;
    return std::int32_t(numbers_[at]);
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

} // namespace platform
