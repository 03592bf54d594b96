// The values a report document keeps of its rows, column by column (ReportDocument::Values).

#include "platform/report/reportdocument.h"

namespace platform
{

ReportDocument::Values::Values(std::shared_ptr<const RecordSnapshot> snapshot, int field,
                               std::shared_ptr<const std::vector<int>> rows)
    : snapshot_(std::move(snapshot)), field_(field), rows_(std::move(rows))
{
}

void ReportDocument::Values::reserve(qsizetype rows)
{
    // Only the kinds get their room here; the number and text arrays take theirs from this
    // capacity when a row first needs them.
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
        // Rows without a number since the last one are filled with 0, so numbers_ is indexed by
        // row. It may end early: text and null rows after the last number add nothing to it.
        numbers_.resize(row + 1);
        numbers_[row] = number;
    }
    // Every row from the first text on needs an end, even one without text, since the next row's
    // text starts there.
    if (hasText_)
        textEnds_.push_back(text_.size());
}

void ReportDocument::Values::beginText()
{
    if (hasText_)
        return;
    hasText_ = true;
    textEnds_.reserve(kinds_.capacity());
    // Rows kept before the first text end at 0, so that text starts at the buffer's beginning.
    textEnds_.resize(kinds_.size(), 0);
}

void ReportDocument::Values::appendText(QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    appendText(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

void ReportDocument::Values::appendText(std::string_view utf8)
{
    // The order matters: beginText counts only the earlier rows, and push records the buffer's
    // length once the text is in it. Rows 5, "ab", null, "c" give the ends 0, 2, 2, 3.
    beginText();
    text_.append(utf8);
    push(Kind::Text);
}

ReportDocument::Values::Cell ReportDocument::Values::keptCell(std::size_t row) const
{
    Cell cell;
    switch (kinds_[row]) {
    case Kind::Null:
        break;
    case Kind::Date:
        cell.kind = Cell::Kind::Date;
        cell.day = std::int32_t(numbers_[row]);
        break;
    case Kind::Number:
        cell.kind = Cell::Kind::Number;
        cell.number = numbers_[row];
        break;
    case Kind::Text: {
        const std::size_t start = row == 0 ? 0 : textEnds_[row - 1];
        cell.kind = Cell::Kind::Text;
        // A view into text_, not a copy: it holds only until more text is appended.
        cell.utf8 = std::string_view(text_.data() + start, textEnds_[row] - start);
        break;
    }
    }
    return cell;
}

QVariant ReportDocument::Values::value(int row) const
{
    return cell(row).value();
}

std::optional<std::int32_t> ReportDocument::Values::day(int row) const
{
    const Cell at = cell(row);
    if (at.kind != Cell::Kind::Date)
        return std::nullopt;
    return at.day;
}

std::optional<double> ReportDocument::Values::number(int row) const
{
    const Cell at = cell(row);
    if (at.kind != Cell::Kind::Number)
        return std::nullopt;
    return at.number;
}

std::optional<std::string_view> ReportDocument::Values::utf8(int row) const
{
    const Cell at = cell(row);
    if (at.kind != Cell::Kind::Text)
        return std::nullopt;
    return at.utf8;
}

} // namespace platform
