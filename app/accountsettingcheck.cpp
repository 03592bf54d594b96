/*
 * Reads the account setting at start-up and, when that fails, asks the user whether to go on,
 * returning the answer.
 */
#include "app/accountsettingcheck.h"

#include "ledger/accountsetting.h"
#include "mainwindow/accountbuttons.h"
#include "platform/controls/messagebox.h"

#include <cstdio>

namespace app
{

bool confirmAccountSetting()
{
    mainwindow::installAccountCaptionCheck();
    const auto setting = ledger::readAccountSetting();
    if (setting)
        return true;
    // Written before the box opens, so the reason reaches standard error whatever the user
    // answers.
    std::fprintf(stderr, "%s\n", qPrintable(setting.error().userMessage));
    return platform::askYesNo(
        nullptr, setting.error().userMessage +
                     QStringLiteral("\n\nAvviare comunque il programma con i conti predefiniti? "
                                    "Il file dei conti resta com'è."));
}

} // namespace app
