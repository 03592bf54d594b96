#pragma once

// The small text files of the data folder that the user may also edit by hand (the accounts, the
// category rules, the plan of recurring movements, the import's memory): read as UTF-8 lines,
// with comment lines ("#") and blank lines passed over, and written whole (built aside, 0600, put
// in place replacing the old file), so a kill leaves the old file or the new one.

#include "platform/core/result.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace ledger
{

// Calls take with each line that is neither blank nor a comment, trimmed, and its number from 1;
// stops at the first error take returns, or at a line that is not UTF-8 (lineError then makes the
// error from the line's number and the reason).
platform::Status
forEachSettingLine(const QByteArray& text,
                   const std::function<platform::Status(int, const QString&)>& take,
                   const std::function<platform::Error(int, const QString&)>& lineError);

// Every such line parsed by parseLine (a Result<T> from the line and its number) into a list, in
// the file's order; the first line that does not parse, or is not UTF-8, is the error.
template <typename T, typename ParseLine>
platform::Result<QVector<T>>
parseSettingLines(const QByteArray& text, ParseLine parseLine,
                  const std::function<platform::Error(int, const QString&)>& lineError)
{
    QVector<T> items;
    const platform::Status read = forEachSettingLine(
        text,
        [&](int number, const QString& line) -> platform::Status {
            auto parsed = parseLine(line, number);
            if (!parsed)
                return parsed.error();
            items.push_back(std::move(parsed.value()));
            return {};
        },
        lineError);
    if (!read)
        return read.error();
    return items;
}

// The bytes of a setting file (a host path): nothing when there is none; unreadable, when it
// cannot be read, is not a file or is larger than such a file can be (a few MB).
platform::Result<std::optional<QByteArray>> readSettingFile(const QString& host,
                                                            const QString& unreadable);

// Writes bytes whole to a host path; refused (what the user is told when it cannot be written)
// with the technical detail beside it.
platform::Status writeSettingFile(const QString& host, const QByteArray& bytes,
                                  const QString& refused);

} // namespace ledger
