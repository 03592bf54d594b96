#pragma once

// What every reader of a bank's statement promises of what it reads, checked by the fuzz targets
// of the readers that give their own dates and amounts: movements in file order with a real date,
// an amount in range and a description without control characters; every refused or left out
// movement with its place and a reason.

#include "fuzzsupport.h"
#include "statements/movement.h"

#include <QString>
#include <cstdint>

namespace fuzzsupport
{

inline void checkStatementRead(const statements::StatementRead& read, const QString& input,
                               const QString& format)
{
    constexpr std::int64_t kLimit = 1'000'000'000'000'000LL;
    if (read.format != format || !read.marksDebitCredit)
        broken("a read without its format", input);
    std::int64_t last = 0;
    for (const statements::Movement& m : read.movements) {
        if (m.place.line <= last)
            broken("a movement out of file order", input);
        last = m.place.line;
        if (!m.date.isValid() || m.cents <= -kLimit || m.cents >= kLimit)
            broken("a movement without a real date or a whole amount", input);
        for (const QChar c : m.description)
            if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
                broken("a control character in a description", input);
    }
    for (const statements::StatementProblem& p : read.problems)
        if (p.place.line < 1 || p.reason.isEmpty())
            broken("a refused movement without its place or reason", input);
    for (const statements::LeftOutMovement& l : read.leftOut)
        if (l.place.line < 1 || l.reason.isEmpty())
            broken("a movement left out without its place or reason", input);
}

} // namespace fuzzsupport
