/*
 * Builds the main window, connects its controls and keeps the totals, the balance and the lire
 * figures in step with the two ledgers. Selecting an account runs from selectAccount(), which
 * commits typed rows and reads both ledgers, to showAccount(), which hands the rows to the data
 * sources, and on to visualizza(), which recomputes and lays out. The figures live in state; the
 * labels only show them. Setting a total's or the balance's caption sets off the handler that
 * writes its lire label, so state has to hold the new figure before the caption is set.
 */
#include "mainwindow/mainwindow.h"

#include "ledger/accounttable.h"
#include "ledger/figure.h"
#include "ledger/ledgerfile.h"
#include "ledger/ledgersum.h"
#include "ledger/schema.h"
#include "mainwindow/accountbuttons.h"
#include "mainwindow/accountprefetch.h"
#include "mainwindow/exitanimation.h"
#include "mainwindow/ledgerfind.h"
#include "mainwindow/recurringaccess.h"
#include "mainwindow/screenreadernames.h"
#include "mainwindow/statementimportaccess.h"
#include "platform/controls/bgrcolors.h"
#include "platform/controls/imagecontrol.h"
#include "platform/controls/label.h"
#include "platform/controls/messagebox.h"
#include "platform/controls/monthcalendar.h"
#include "platform/controls/optionbutton.h"
#include "platform/controls/textbox.h"
#include "platform/core/displayformat.h"
#include "platform/core/programpath.h"
#include "platform/data/database.h"
#include "platform/data/datasource.h"
#include "platform/grid/datagrid.h"
#include "platform/report/reportengine.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>

namespace mainwindow
{

namespace
{

using platform::bgr::kRed192;
// The balance box's colour for a balance of zero or more.
constexpr unsigned kGreen = platform::bgr::kGreen192;
// Euro figures show two decimals and lire figures none: 1234.5 keeps its cents in the first
// pattern and is rounded to a whole number in the second.
const QString kEuroPattern = QStringLiteral("#,##0.00");
const QString kLirePattern = QStringLiteral("#,##0");

} // namespace

MainWindow::MainWindow(QWidget* parent, AccountPrefetch* firstRead) : platform::Form(parent)
{
    // Nothing here may open a data source while the prefetch's thread reads.
    if (firstRead)
        firstRead->wait();
    installAccountCaptionCheck();
    buildLayout();
    MainWindowControls& c = controls_;
    c.reportEngine = new platform::ReportEngine(this);
    c.reportEngine->setObjectName(QStringLiteral("Report1"));
    // A report of a ledger shown prints the rows in memory while they are still the file's.
    c.reportEngine->setHeldSources([this] {
        std::vector<const platform::DataSource*> held;
        for (const LedgerPane* pane : controls_.panes())
            held.push_back(pane->source);
        return held;
    });
    // controls_ starts out with null pointers, so buildLayout() must have made the three images
    // before they are dereferenced here.
    c.exitAnimation = new ExitAnimation(
        *c.exitImage, *c.closeWingsImage, *c.openWingsImage, [this] { endAfterFlight(); }, this);
    ExitAnimation::setUpImages(*c.exitImage, *c.closeWingsImage, *c.openWingsImage);
    // Needs exitAnimation, which is the receiver of the exit image's click, and must come before
    // load(), which may select the first account by pressing its button and relies on the
    // connected handler.
    connectHandlers();
    keepLedgerHistories();
    c.ledgerFind = new LedgerFind(*this);
    addSummaryAndHelp();
    statementImport_ = new StatementImportAccess(*this);
    addCategoryCommands();
    recurring_ = new RecurringAccess(*this);
    nameForScreenReaders(*this);
    load(firstRead);
}

MainWindow::~MainWindow() = default;

// Runs once, from the constructor: a second call would connect each signal twice, and a click
// would then run its handler two times. The window is the context of the lambdas, so they are
// disconnected when it is destroyed.
void MainWindow::connectHandlers()
{
    const MainWindowControls& c = controls_;
    connect(c.account1Button, &platform::OptionButton::click, this, [this] { selectAccount(0); });
    connect(c.account2Button, &platform::OptionButton::click, this, [this] { selectAccount(1); });
    connect(c.account3Button, &platform::OptionButton::click, this, [this] { selectAccount(2); });
    connect(c.otherAccountsButton, &QPushButton::clicked, this, &MainWindow::chooseOtherAccount);
    for (QPushButton* button :
         {static_cast<QPushButton*>(c.account1Button), static_cast<QPushButton*>(c.account2Button),
          static_cast<QPushButton*>(c.account3Button), c.otherAccountsButton}) {
        // Under this policy a right click arrives as customContextMenuRequested instead of going
        // to the button's own menu event, so all four buttons can open the accounts dialog.
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(button, &QWidget::customContextMenuRequested, this,
                &MainWindow::openAccountsDialog);
    }
    connect(c.balance, &platform::Label::change, this, &MainWindow::showBalanceLire);
    for (LedgerPane* pane : controls_.panes())
        connectLedgerPane(*pane);

    connect(c.calendar, &platform::MonthCalendar::dateClick, this, &MainWindow::enterCalendarDate);
    connect(c.todayDate, &platform::Label::clicked, this, &MainWindow::showTodayInCalendar);
    connect(c.printFromBox, &platform::TextBox::clicked, this, &MainWindow::targetPrintFromBox);
    connect(c.quickWithdrawalButton, &QPushButton::clicked, this, &MainWindow::fillQuickWithdrawal);

    connect(c.printAllButton, &QPushButton::clicked, this, &MainWindow::printWholeLedger);
    connect(c.printFromButton, &QPushButton::clicked, this, &MainWindow::showPrintFromBox);
    connect(c.printFromOkButton, &QPushButton::clicked, this, &MainWindow::printFromDate);

    connect(c.exitImage, &platform::ImageControl::clicked, c.exitAnimation, &ExitAnimation::run);
}

// The lambdas keep a reference to the pane, not a copy. That holds because the panes are members
// of controls_, which lives as long as the window; a pane built on the stack must not be passed
// here.
void MainWindow::connectLedgerPane(LedgerPane& pane)
{
    platform::DataGrid* grid = pane.grid;
    connect(pane.total, &platform::Label::change, this, [this, &pane] { showLire(pane); });
    connect(grid, &platform::DataGrid::click, this, [this, &pane] { selectLedger(pane); });
    // A re-read has already recomputed both ledgers, so recompute() runs only when no other
    // program has written the file. It sums this ledger alone, since the row just written belongs
    // to it.
    connect(grid, &platform::DataGrid::afterUpdate, this, [this, &pane] {
        if (!rereadIfChangedElsewhere(pane.grid))
            recompute(pane);
    });
    // Deleted rows leave the total at once, but the check for another program's write waits for
    // deletionEnded, because a re-read replaces the rows the deletion is working on.
    connect(grid, &platform::DataGrid::afterDelete, this, [this, &pane] { recompute(pane); });
    connect(grid, &platform::DataGrid::deletionEnded, this,
            [this, grid] { rereadIfChangedElsewhere(grid); });
    connect(grid, &platform::DataGrid::error, this,
            [this, grid](const platform::Error& error) { ledgerWriteRefused(grid, error); });
    connect(grid, &platform::DataGrid::headClick, this,
            [this, &pane](int column) { sortLedger(pane, column); });
}

void MainWindow::report(const platform::Error& error)
{
    platform::showError(this, error);
}

void MainWindow::load(AccountPrefetch* firstRead)
{
    // Comes before the account files are looked for and read. On failure the error is shown and no
    // account is selected, so accountInView_ stays -1.
    if (const auto status = platform::setCurrentDirectory(QLatin1String(ledger::kWindowDataFolder));
        !status) {
        report(status.error());
        return;
    }
    reportMissingAccountFiles();
    // With no account to start from, the index falls back to 0 and the ordinary selection below
    // deals with the outcome.
    const auto first = firstAccountShown(shownAccounts_);
    const int index = first ? first->index : 0;
    // The prefetched rows are used only when take() hands them over for this very file. Otherwise
    // control falls through and the ledgers are read in the ordinary way.
    if (first && firstRead) {
        if (auto reading = firstRead->take(first->file)) {
            showAccount(index, std::move(*reading));
            return;
        }
    }
    // Pressing the first button runs its click handler, which calls selectAccount(0). Another
    // index is selected directly, since an account past the third, such as index 3, has no button
    // to press.
    if (index == 0)
        controls_.account1Button->setValue(true);
    else
        selectAccount(index);
}

void MainWindow::selectAccount(int index)
{
    // What the user typed is written before the ledgers are read again; a row that does not fit
    // keeps the account in view, and its button pressed.
    if (!commitPendingEdits()) {
        showAccountButton(accountInView_);
        return;
    }
    const QString file = shownAccounts_[index].databaseFile();
    // Both ledgers are read before either data source takes its new rows: a file that cannot be
    // shown leaves the window exactly on the account in view (its button, caption, numeroConto,
    // rows and totals), so a row typed next still goes into that account's file.
    auto read = readAccount(file);
    if (!read) {
        report(read.error());
        showAccountButton(accountInView_);
        // A negative index means no account has been shown so far, so the labels have no figures
        // to keep and are filled with zeros. With an account in view they are left as they are.
        if (accountInView_ < 0)
            showNoAccount();
        return;
    }
    showAccount(index, std::move(read.value()));
}

// Takes over ledgers already read, so nothing here can fail halfway between two accounts. Both
// sources adopt their rows before visualizza(), which sums them and takes the account number from
// the deposits' source.
void MainWindow::showAccount(int index, AccountReading reading)
{
    controls_.withdrawals.source->adopt(std::move(reading.withdrawals));
    controls_.deposits.source->adopt(std::move(reading.deposits));
    accountInView_ = index;
    showAccountButton(index);
    controls_.calendar->setValue(QDate::currentDate());
    // The rate has to be set before visualizza() changes the captions, because the handlers they
    // set off multiply by it.
    state.cambioLire = ledger::kLirePerEuro;
    // Printing starts by default ten days back: on 15 March the box reads 5 March.
    controls_.printFromBox->setText(platform::shortDate(QDate::currentDate().addDays(-10)));
    visualizza();
}

platform::Result<AccountReading> MainWindow::readAccount(const QString& file)
{
    return readAccountLedgers(file, *controls_.deposits.source, *controls_.withdrawals.source);
}

// No account could be read yet: empty ledgers and zero totals, nothing bound that could be
// written, until an account is read.
void MainWindow::showNoAccount()
{
    const QDate today = QDate::currentDate();
    showToday();
    controls_.calendar->setValue(today);
    state.cambioLire = ledger::kLirePerEuro;
    controls_.printFromBox->setText(platform::shortDate(today.addDays(-10)));
    // Each sum is set to zero before its caption, as the lire label is worked out from the sum.
    // showBalance() then subtracts zero from zero and shows a zero balance in green.
    for (LedgerPane* pane : controls_.panes()) {
        *pane->sum = 0.0;
        pane->total->setCaption(platform::formatNumber(*pane->sum, kEuroPattern));
    }
    showBalance();
    state.numeroConto = 0;
    controls_.accountTitle->setCaption(QString());
}

void MainWindow::showToday()
{
    const QDate today = QDate::currentDate();
    controls_.todayDate->setCaption(platform::formatDate(today, QStringLiteral("dd mmmm yyyy")));
    controls_.todayWeekday->setCaption(platform::formatDate(today, QStringLiteral("dddd")));
}

void MainWindow::visualizza()
{
    showToday();
    // figuresChanged is emitted inside this call, before numeroConto and the account caption are
    // set below. A listener that needs to know the account should ask accountInView(), which
    // showAccount() has already updated.
    fullRecomputation();
    for (LedgerPane* pane : controls_.panes())
        layoutGrid(pane->grid);
    // The number comes from the file the deposits' source holds, not from the button pressed, so
    // the caption names the account whose rows are in the grids.
    state.numeroConto = ledger::accountNumber(controls_.deposits.source->databaseName());
    controls_.accountTitle->setCaption(ledger::accountCaption(state.numeroConto));
    for (LedgerPane* pane : controls_.panes())
        pane->grid->setRowHeight(225);
}

// The sum is cleared first, so a ledger that cannot be summed shows 0 and not the figure of the
// account seen before.
void MainWindow::sumLedgerInto(LedgerPane& pane)
{
    *pane.sum = 0.0;
    auto sum = ledger::sumLedger(pane.source->recordset(), QString::fromUtf8(pane.amountField));
    if (sum)
        *pane.sum = sum.value();
    else
        report(sum.error());
}

// Works in separate passes: both sums are ready before a caption changes, and the balance is
// computed once at the end, so figuresChanged is emitted once and not for each ledger.
void MainWindow::fullRecomputation()
{
    for (LedgerPane* pane : controls_.panes())
        *pane->sum = 0.0;
    state.saldoConto = 0.0;
    for (LedgerPane* pane : controls_.panes())
        sumLedgerInto(*pane);
    for (LedgerPane* pane : controls_.panes())
        pane->total->setCaption(platform::formatNumber(*pane->sum, kEuroPattern));
    showBalance();
}

// Sums one ledger only; the other's sum stands as last computed and goes into the balance
// unchanged.
void MainWindow::recompute(LedgerPane& pane)
{
    state.saldoConto = 0.0;
    sumLedgerInto(pane);
    pane.total->setCaption(platform::formatNumber(*pane.sum, kEuroPattern));
    showBalance();
}

void MainWindow::showBalance()
{
    // Deposits less withdrawals: 100 and 130.5 give -30.5, shown in red. The result may hold no
    // figure, and that too is shown in red, because the test below asks for a figure first.
    state.saldoConto = ledger::subtract(state.sommaVers, state.sommaPrel);
    controls_.balance->setCaption(platform::formatNumber(state.saldoConto, kEuroPattern));
    // The colour follows the figure shown, rounded to cents: 0,30 - 0,10 - 0,20 leaves -5.55e-17,
    // which shows as 0,00 and is a balance of zero.
    const bool nonNegative =
        state.saldoConto &&
        !platform::roundedDecimal(*state.saldoConto, 2).startsWith(QLatin1Char('-'));
    controls_.balance->setBackColor(nonNegative ? kGreen : kRed192);
    // Emitted last, when the sums, the balance and its colour are in place for listeners to read.
    emit figuresChanged();
}

// Multiplies the sum itself, not the rounded figure in the euro label. At a rate of 1936.27 a
// total of 100 gives 193627 lire.
void MainWindow::showLire(const LedgerPane& pane)
{
    pane.lire->setCaption(
        platform::formatNumber(ledger::times(state.cambioLire, *pane.sum), kLirePattern));
}

void MainWindow::showBalanceLire()
{
    controls_.balanceLire->setCaption(
        platform::formatNumber(ledger::times(state.cambioLire, state.saldoConto), kLirePattern));
}

// The deposits go first, and a refusal there leaves the withdrawals untried. When the withdrawals
// are the ones refused, a deposit row already written stays written.
bool MainWindow::commitPendingEdits()
{
    return commitPendingEdit(controls_.deposits.grid) &&
           commitPendingEdit(controls_.withdrawals.grid);
}

bool MainWindow::commitPendingEdit(platform::DataGrid* grid)
{
    if (!grid->hasPendingEdit())
        return true;
    if (const auto status = grid->commitPendingEdit(); !status) {
        // Reports the refusal, and may re-read the ledgers when the row was changed elsewhere.
        // Focus moves to the grid afterwards, so the user is back at the refused row once the
        // message is closed.
        ledgerWriteRefused(grid, status.error());
        grid->setFocus();
        return false;
    }
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open while a row is refused. Once leaving_ is set the
    // rows are not tried again, so a row that does not fit cannot hold up the exit.
    if (!leaving_ && !commitPendingEdits()) {
        event->ignore();
        return;
    }
    // Not the dialog's own close handling, which would route the close box through reject().
    QWidget::closeEvent(event);
    // Asks the event loop to end, so that the program does not live on for other windows still
    // open, such as the summary.
    QCoreApplication::quit();
}

// Esc must not close the main window behind the user's back: only the close box does.
void MainWindow::reject() {}

} // namespace mainwindow
