#pragma once

#include <QByteArray>
#include <cerrno>
#include <unistd.h>

namespace testsupport
{

// The child's side of a ReportingChild: one line on standard output, unbuffered, so a line the
// test has read stands for work already committed, and work committed is never held back in a
// buffer the kill throws away.
inline bool reportLine(const QByteArray& line)
{
    const QByteArray whole = line + '\n';
    const char* data = whole.constData();
    qsizetype left = whole.size();
    while (left > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

} // namespace testsupport
