// The account buttons: which account each shows, their common face, "Altri conti…" and
// "Conti…", and how the window follows a change of the accounts.

#include "mainwindow/accountbuttons.h"

#include "ledger/accountsetting.h"
#include "ledger/startupcheck.h"
#include "mainwindow/accountchooser.h"
#include "mainwindow/accountsdialog.h"
#include "mainwindow/mainwindow.h"
#include "platform/controls/bgrcolors.h"
#include "platform/controls/fonts.h"
#include "platform/controls/form.h"
#include "platform/controls/messagebox.h"
#include "platform/controls/optionbutton.h"
#include "platform/data/database.h"

#include <QButtonGroup>

namespace mainwindow
{

namespace
{

QFont accountFont()
{
    return platform::layoutFont(QStringLiteral("MS Sans Serif"), 12, true);
}

} // namespace

void styleAccountButton(platform::OptionButton* button)
{
    button->setBackColor(platform::bgr::kCyan192);
    button->setForeColor(platform::bgr::kBlack);
    button->setFont(accountFont());
    button->setAutoDefault(false);
}

QString accountButtonText(const QString& caption)
{
    QString text = caption;
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

bool accountCaptionFits(const QString& caption)
{
    platform::OptionButton probe;
    styleAccountButton(&probe);
    platform::Form::place(&probe, 0, 0, 1590, 780);
    probe.setText(accountButtonText(caption));
    probe.setFont(platform::narrowFace(accountFont()));
    probe.ensurePolished();
    return probe.captionFits();
}

void installAccountCaptionCheck()
{
    ledger::setCaptionCheck(&accountCaptionFits);
}

void MainWindow::showAccountCaptions()
{
    const QVector<ledger::AccountEntry> all = ledger::accounts();
    shownAccounts_ = ledger::shownAccounts(all);
    // A button without a shown account keeps a hidden one's caption, as the fixed table's third
    // button keeps "Veruzedid"; nobody can press it.
    QVector<ledger::AccountEntry> onButtons = shownAccounts_.mid(0, 3);
    for (const ledger::AccountEntry& account : all) {
        if (!account.visible)
            onButtons.push_back(account);
    }
    platform::OptionButton* buttons[] = {account1Button, account2Button, account3Button};
    bool narrow = false;
    for (int i = 0; i < 3; ++i) {
        platform::OptionButton* button = buttons[i];
        button->setText(i < onButtons.size() ? accountButtonText(onButtons[i].caption) : QString());
        button->setVisible(i < shownAccounts_.size());
        button->setFont(accountFont());
        button->ensurePolished();
        narrow = narrow || (i < shownAccounts_.size() && !button->captionFits());
    }
    for (platform::OptionButton* button : buttons)
        button->setFont(narrow ? platform::narrowFace(accountFont()) : accountFont());
    otherAccountsButton->setVisible(shownAccounts_.size() > 3);
}

void MainWindow::reportMissingAccountFiles()
{
    const QVector<ledger::AccountEntry> all = ledger::accounts();
    if (all == ledger::defaultAccounts())
        return;
    const QStringList missing = ledger::missingAccountFiles(all);
    if (missing.isEmpty())
        return;
    platform::showMessage(
        this, QStringLiteral("Mancano i file di questi conti:\n%1\n\nGli altri conti si possono "
                             "usare. Rimettere il file nella cartella dei dati (da una copia di "
                             "sicurezza), oppure nascondere il conto in «Conti…» (clic destro "
                             "sui pulsanti dei conti).")
                  .arg(missing.join(QLatin1Char('\n'))));
}

void MainWindow::followAccounts()
{
    const QString inView =
        accountInView_ >= 0 ? shownAccounts_[accountInView_].fileName : QString();
    showAccountCaptions();
    for (int i = 0; i < shownAccounts_.size(); ++i) {
        if (!inView.isEmpty() &&
            shownAccounts_[i].fileName.compare(inView, Qt::CaseInsensitive) == 0) {
            accountInView_ = i;
            showAccountButton(i);
            return;
        }
    }
    accountInView_ = -1;
    if (!shownAccounts_.isEmpty())
        selectAccount(0);
}

void MainWindow::openAccountsDialog()
{
    // The account in view may give way to another: what the user typed is written first.
    if (!commitPendingEdits())
        return;
    // A setting with a mistake is the user's to mend; the window runs on the fixed table meanwhile
    // and writes nothing over it.
    if (const auto setting = ledger::readAccountSetting(); !setting) {
        platform::showError(this, setting.error());
        return;
    }
    AccountsDialog dialog(this);
    connect(&dialog, &AccountsDialog::accountsChanged, this, &MainWindow::followAccounts);
    dialog.exec();
}

void MainWindow::chooseOtherAccount()
{
    QStringList captions;
    for (int i = 3; i < shownAccounts_.size(); ++i)
        captions << shownAccounts_[i].caption;
    const int chosen = AccountChooser::choose(this, captions, accountInView_ - 3);
    if (chosen >= 0)
        selectAccount(3 + chosen);
    else
        showAccountButton(accountInView_);
}

} // namespace mainwindow
