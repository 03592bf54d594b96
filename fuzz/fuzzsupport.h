#pragma once

// What every fuzz target shares: the Italian locale the program's readers run under, and the
// input as the text a reader is given.

#include "platform/core/displayformat.h"

#include <QLocale>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzzsupport
{

inline void useItalianLocale()
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    platform::setLocale(QLocale(QLocale::Italian, QLocale::Italy));
}

// Bytes as the readers get them from a file or a text box: UTF-8, a bad sequence replaced.
inline QString text(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A broken promise of the code under test: reported and ended, so libFuzzer keeps the input.
[[noreturn]] inline void broken(const char* what, const QString& input)
{
    std::fprintf(stderr, "%s\ninput: %s\n", what, input.toUtf8().constData());
    std::abort();
}

} // namespace fuzzsupport
