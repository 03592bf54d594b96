#include "application.h"

#include "platform/controls/messagebox.h"
#include "platform/core/displayformat.h"

#include <QApplication>
#include <QLocale>

namespace bench
{

void ensureApplication()
{
    if (QApplication::instance())
        return;
    static char arg0[] = "gestione-cc-bench";
    static char arg1[] = "-platform";
    static char arg2[] = "offscreen";
    static char* argv[] = {arg0, arg1, arg2, nullptr};
    static int argc = 3;
    // Never destroyed: at exit the toolkit's own statics go first, and an application destroyed
    // after them, once it had turned its event loop, crashed the run at its very end.
    new QApplication(argc, argv);
    platform::setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    platform::setApplicationTitle(QStringLiteral("Gestione Conto Corrente"));
}

} // namespace bench
