/*
 * Starts Qt from a command line built in memory, then makes Italian the default locale.
 */
#include "support/italianapplication.h"

#include "platform/core/displayformat.h"

#include <QLocale>

namespace testsupport
{

// argv_ points into the three byte arrays, so they must be initialised first; argc_ leaves out the
// closing null.
ItalianApplication::ItalianApplication(const char* program, const char* qtPlatform)
    : program_(program), platformOption_("-platform"), platform_(qtPlatform),
      argc_(3), argv_{program_.data(), platformOption_.data(), platform_.data(), nullptr},
      application_(argc_, argv_)
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    platform::setLocale(QLocale(QLocale::Italian, QLocale::Italy));
}

} // namespace testsupport
