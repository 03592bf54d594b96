// The account buttons: which account each shows, their common face, "Altri conti…" and
// "Conti…", and how the window follows a change of the accounts.

#include "mainwindow/accountbuttons.h"

#include "ledger/accountsetting.h"
#include "ledger/startupcheck.h"
#include "mainwindow/accountchooser.h"
#include "mainwindow/accountsdialog.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/screenreadernames.h"
#include "platform/controls/bgrcolors.h"
#include "platform/controls/fonts.h"
#include "platform/controls/form.h"
#include "platform/controls/messagebox.h"
#include "platform/controls/optionbutton.h"
#include "platform/data/database.h"

#include <QButtonGroup>
#include <QFontMetricsF>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <iterator>
#include <optional>

namespace mainwindow
{

namespace
{

QFont accountFont()
{
    return platform::layoutFont(QStringLiteral("MS Sans Serif"), 12, true);
}

// The ways a caption may be drawn, in the order they are tried for all shown buttons at once: the
// layout's face on one line, then on two lines broken at a blank, and only when neither fits its
// narrow face, on one line and then on two.
struct CaptionFace {
    bool narrow;
    int lines;
};
constexpr CaptionFace kFaces[] = {{false, 1}, {false, 2}, {true, 1}, {true, 2}};

QFont faceFont(const CaptionFace& face)
{
    return face.narrow ? platform::narrowFace(accountFont()) : accountFont();
}

// The caption as a button of that caption area draws it in the face: on one line, or broken at a
// blank as text wraps, the first line as long as it may be; no value when it does not fit.
std::optional<QString> fittedCaption(const QRect& area, const QString& caption,
                                     const CaptionFace& face)
{
    const QFontMetricsF metrics(faceFont(face));
    const auto fits = [&](const QString& line) {
        return metrics.horizontalAdvance(accountButtonText(line)) <= area.width();
    };
    if (fits(caption))
        return caption;
    if (face.lines < 2 || 2 * metrics.lineSpacing() > area.height())
        return std::nullopt;
    for (qsizetype at = caption.lastIndexOf(QLatin1Char(' ')); at > 0;
         at = caption.lastIndexOf(QLatin1Char(' '), at - 1)) {
        const QString first = caption.left(at).trimmed();
        const QString second = caption.mid(at).trimmed();
        if (!first.isEmpty() && !second.isEmpty() && fits(first) && fits(second))
            return first + QLatin1Char('\n') + second;
    }
    return std::nullopt;
}

// Where a push button draws its caption, inside its border and padding.
QRect otherAccountsCaptionArea(const QPushButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    return button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
}

QRect captionArea()
{
    platform::OptionButton probe;
    styleAccountButton(&probe);
    platform::Form::place(&probe, 0, 0, 1590, 780);
    probe.ensurePolished();
    return probe.captionRect();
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
    return fittedCaption(captionArea(), caption, kFaces[std::size(kFaces) - 1]).has_value();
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
    platform::OptionButton* buttons[] = {controls_.account1Button, controls_.account2Button,
                                         controls_.account3Button};
    controls_.account1Button->ensurePolished();
    const QRect area = controls_.account1Button->captionRect();
    const int count = int(std::min<qsizetype>(3, shownAccounts_.size()));
    // The first way every shown caption fits; the setting refuses a caption that fits none, and
    // one that still does is drawn as it is, in the last way.
    for (const CaptionFace& face : kFaces) {
        const bool last = &face == &kFaces[std::size(kFaces) - 1];
        QStringList texts;
        for (int i = 0; i < count; ++i)
            texts << fittedCaption(area, shownAccounts_[i].caption, face).value_or(QString());
        if (texts.contains(QString()) && !last)
            continue;
        for (int i = 0; i < 3; ++i) {
            QString caption = i < onButtons.size() ? onButtons[i].caption : QString();
            if (i < count && !texts[i].isEmpty())
                caption = texts[i];
            buttons[i]->setText(accountButtonText(caption));
            nameAccountButton(*buttons[i], i < onButtons.size() ? onButtons[i].caption : QString());
            buttons[i]->setVisible(i < count);
            buttons[i]->setFont(faceFont(face));
        }
        break;
    }
    controls_.otherAccountsButton->setVisible(shownAccounts_.size() > 3);
}

void MainWindow::showAccountButton(int index)
{
    const MainWindowControls& c = controls_;
    platform::OptionButton* buttons[] = {c.account1Button, c.account2Button, c.account3Button};
    // An exclusive group keeps one button pressed; with no account in view (-1), or one chosen
    // through "Altri conti…", none of the three is.
    QButtonGroup* group = c.account1Button->group();
    if (group)
        group->setExclusive(index >= 0 && index < 3);
    for (int i = 0; i < 3; ++i) {
        const QSignalBlocker quiet(buttons[i]);
        buttons[i]->setChecked(i == index);
    }
    if (group)
        group->setExclusive(true);
    showOtherAccount(index >= 3 ? shownAccounts_[index].caption : QString());
}

// With one of the other accounts in view, "Altri conti…" takes its caption and the pressed look of
// the account buttons, so the account the user types into is named on screen; a click still opens
// the chooser. An empty caption gives the button back its own.
void MainWindow::showOtherAccount(const QString& caption)
{
    QPushButton* other = controls_.otherAccountsButton;
    const bool inView = !caption.isEmpty();
    other->setCheckable(inView);
    other->setChecked(inView);
    if (!inView) {
        other->setStyleSheet(QString());
        other->setFont(platform::layoutFont(QStringLiteral("MS Sans Serif"), 9.75, true));
        other->setText(QStringLiteral("Altri conti…"));
        other->setToolTip(QString());
        nameOtherAccountsButton(*other, QString());
        return;
    }
    other->setStyleSheet(controls_.account1Button->styleSheet());
    other->ensurePolished();
    const QRect area = otherAccountsCaptionArea(*other);
    QString text;
    QFont font;
    for (const CaptionFace& face : kFaces) {
        if (const auto fitted = fittedCaption(area, caption, face)) {
            text = *fitted;
            font = faceFont(face);
            break;
        }
    }
    // The button is lower than an account button: a caption that fits no way is cut, and the
    // tooltip and a reader have it whole.
    if (text.isEmpty()) {
        font = faceFont(kFaces[std::size(kFaces) - 1]);
        text = QFontMetricsF(font).elidedText(caption, Qt::ElideRight, area.width());
    }
    other->setFont(font);
    other->setText(accountButtonText(text));
    other->setToolTip(QStringLiteral("In vista: %1. Un clic sceglie un altro conto.").arg(caption));
    nameOtherAccountsButton(*other, caption);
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
    // The click released the button; it shows the account in view again while the chooser is open.
    showAccountButton(accountInView_);
    const int chosen = AccountChooser::choose(this, captions, accountInView_ - 3);
    if (chosen >= 0)
        selectAccount(3 + chosen);
    else
        showAccountButton(accountInView_);
}

} // namespace mainwindow
