// The main of every test executable: a QApplication on the offscreen platform and the Italian
// locale, both set here in code, whatever the environment says.
#include "platform/controls/messagebox.h"
#include "platform/core/displayformat.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    static char arg0[] = "tests";
    static char arg1[] = "-platform";
    static char arg2[] = "offscreen";
    static char* qtArgv[] = {arg0, arg1, arg2, nullptr};
    int qtArgc = 3;
    QApplication app(qtArgc, qtArgv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    platform::setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    platform::setApplicationTitle(QStringLiteral("Gestione Conto Corrente"));
    return RUN_ALL_TESTS();
}
