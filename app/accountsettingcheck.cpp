/*
 * Both checks call a reader only to learn whether it fails, and the data read is dropped. A
 * failure goes to standard error and then into a message box with no parent. The account check can
 * end the start-up by returning false, while the category check only informs and returns.
 */
#include "app/accountsettingcheck.h"

#include "categories/categoryrules.h"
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
    // Written before the question, so the terminal has the reason even while the box waits for an
    // answer.
    std::fprintf(stderr, "%s\n", qPrintable(setting.error().userMessage));
    return platform::askYesNo(
        nullptr, setting.error().userMessage +
                     QStringLiteral("\n\nAvviare comunque il programma con i conti predefiniti? "
                                    "Il file dei conti resta com'è."));
}

void warnAboutCategoryRules()
{
    const auto rules = categories::readCategoryRulesFile();
    if (rules)
        return;
    std::fprintf(stderr, "%s\n", qPrintable(rules.error().userMessage));
    platform::showMessage(nullptr, rules.error().userMessage +
                                       QStringLiteral("\n\nFinché il file non è corretto valgono "
                                                      "le categorie predefinite; il file resta "
                                                      "com'è."));
}

} // namespace app
