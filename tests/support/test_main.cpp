// The main of every test executable: a QApplication on the offscreen platform and the Italian
// locale, both set here in code, whatever the environment says.
#include "platform/controls/messagebox.h"
#include "support/italianapplication.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const testsupport::ItalianApplication application("tests");
    platform::setApplicationTitle(QStringLiteral("Gestione Conto Corrente"));
    return RUN_ALL_TESTS();
}
