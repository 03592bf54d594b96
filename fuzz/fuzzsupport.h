#pragma once

// What every fuzz target shares: the Italian locale the program's readers run under, the input
// as the text a reader is given, and the run of a reader that accepts or refuses a text.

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

// One run over a reader that accepts a text or refuses it: the input as text under the Italian
// locale (set at the first run), read by read(input), which gives a platform::Result. A refusal
// must say why in a message; what is accepted goes to checkAccepted(input, value), which calls
// broken() for a broken promise. refusedWithoutMessage is the report of a silent refusal. Gives
// what LLVMFuzzerTestOneInput gives.
template <typename Read, typename CheckAccepted>
int readOrRefuse(const uint8_t* data, size_t size, const char* refusedWithoutMessage, Read read,
                 CheckAccepted checkAccepted)
{
    static const bool italian = (useItalianLocale(), true);
    (void)italian;
    const QString input = text(data, size);
    const auto result = read(input);
    if (!result) {
        if (result.error().userMessage.isEmpty())
            broken(refusedWithoutMessage, input);
        return 0;
    }
    checkAccepted(input, result.value());
    return 0;
}

} // namespace fuzzsupport
