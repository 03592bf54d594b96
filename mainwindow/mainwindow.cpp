#include "mainwindow/mainwindow.h"

#include "ledger/accounttable.h"
#include "ledger/figure.h"
#include "ledger/ledgerfile.h"
#include "ledger/ledgersum.h"
#include "ledger/schema.h"
#include "mainwindow/accountbuttons.h"
#include "mainwindow/exitanimation.h"
#include "mainwindow/ledgerfind.h"
#include "mainwindow/screenreadernames.h"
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
const QString kEuroPattern = QStringLiteral("#,##0.00");
const QString kLirePattern = QStringLiteral("#,##0");

} // namespace

MainWindow::MainWindow(QWidget* parent) : platform::Form(parent)
{
    installAccountCaptionCheck();
    buildLayout();
    reportEngine = new platform::ReportEngine(this);
    reportEngine->setObjectName(QStringLiteral("Report1"));
    exitAnimation = new ExitAnimation(
        *exitImage, *closeWingsImage, *openWingsImage, [this] { endAfterFlight(); }, this);
    ExitAnimation::setUpImages(*exitImage, *closeWingsImage, *openWingsImage);
    connectHandlers();
    keepLedgerHistories();
    ledgerFind = new LedgerFind(*this);
    addSummaryAndHelp();
    nameForScreenReaders(*this);
    load();
}

MainWindow::~MainWindow() = default;

void MainWindow::connectHandlers()
{
    connect(account1Button, &platform::OptionButton::click, this, [this] { selectAccount(0); });
    connect(account2Button, &platform::OptionButton::click, this, [this] { selectAccount(1); });
    connect(account3Button, &platform::OptionButton::click, this, [this] { selectAccount(2); });
    connect(otherAccountsButton, &QPushButton::clicked, this, &MainWindow::chooseOtherAccount);
    for (QPushButton* button :
         {static_cast<QPushButton*>(account1Button), static_cast<QPushButton*>(account2Button),
          static_cast<QPushButton*>(account3Button), otherAccountsButton}) {
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(button, &QWidget::customContextMenuRequested, this,
                &MainWindow::openAccountsDialog);
    }

    connect(depositsTotal, &platform::Label::change, this, &MainWindow::showDepositsLire);
    connect(withdrawalsTotal, &platform::Label::change, this, &MainWindow::showWithdrawalsLire);
    connect(balance, &platform::Label::change, this, &MainWindow::showBalanceLire);

    connect(depositsGrid, &platform::DataGrid::click, this, &MainWindow::selectDepositsGrid);
    connect(withdrawalsGrid, &platform::DataGrid::click, this, &MainWindow::selectWithdrawalsGrid);
    for (platform::DataGrid* grid : {depositsGrid, withdrawalsGrid}) {
        connect(grid, &platform::DataGrid::afterUpdate, this, [this, grid] {
            if (!rereadIfChangedElsewhere(grid))
                ledgerRecomputation(grid);
        });
        connect(grid, &platform::DataGrid::afterDelete, this,
                [this, grid] { ledgerRecomputation(grid); });
        connect(grid, &platform::DataGrid::deletionEnded, this,
                [this, grid] { rereadIfChangedElsewhere(grid); });
        connect(grid, &platform::DataGrid::error, this,
                [this, grid](const platform::Error& error) { ledgerWriteRefused(grid, error); });
    }
    connect(depositsGrid, &platform::DataGrid::headClick, this, [this](int column) {
        sortLedger(depositsGrid, depositsSource, state.ordineVers,
                   QStringLiteral(" Select * from Versamenti Order By "), column);
    });
    connect(withdrawalsGrid, &platform::DataGrid::headClick, this, [this](int column) {
        sortLedger(withdrawalsGrid, withdrawalsSource, state.ordinePrel,
                   QStringLiteral(" Select * from Prelievi Order By "), column);
    });

    connect(calendar, &platform::MonthCalendar::dateClick, this, &MainWindow::enterCalendarDate);
    connect(todayDate, &platform::Label::clicked, this, &MainWindow::showTodayInCalendar);
    connect(printFromBox, &platform::TextBox::clicked, this, &MainWindow::targetPrintFromBox);
    connect(quickWithdrawalButton, &QPushButton::clicked, this, &MainWindow::fillQuickWithdrawal);

    connect(printAllButton, &QPushButton::clicked, this, &MainWindow::printWholeLedger);
    connect(printFromButton, &QPushButton::clicked, this, &MainWindow::showPrintFromBox);
    connect(printFromOkButton, &QPushButton::clicked, this, &MainWindow::printFromDate);

    connect(exitImage, &platform::ImageControl::clicked, exitAnimation, &ExitAnimation::run);
}

void MainWindow::report(const platform::Error& error)
{
    platform::showError(this, error);
}

void MainWindow::load()
{
    if (const auto status = platform::setCurrentDirectory(QLatin1String(ledger::kWindowDataFolder));
        !status) {
        report(status.error());
        return;
    }
    reportMissingAccountFiles();
    // The first shown account whose file is there; the first one when none is.
    int first = 0;
    while (first + 1 < shownAccounts_.size() &&
           !platform::fileExists(shownAccounts_[first].databaseFile()))
        ++first;
    if (first == 0)
        account1Button->setValue(true);
    else
        selectAccount(first);
}

struct MainWindow::AccountReading {
    platform::DataSourceReading deposits;
    platform::DataSourceReading withdrawals;
};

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
        if (accountInView_ < 0)
            showNoAccount();
        return;
    }
    withdrawalsSource->adopt(std::move(read.value().withdrawals));
    depositsSource->adopt(std::move(read.value().deposits));
    accountInView_ = index;
    showAccountButton(index);
    calendar->setValue(QDate::currentDate());
    state.cambioLire = ledger::kLirePerEuro;
    printFromBox->setText(platform::shortDate(QDate::currentDate().addDays(-10)));
    visualizza();
}

platform::Result<MainWindow::AccountReading> MainWindow::readAccount(const QString& file)
{
    // The ledger check names a missing or misplaced field, which the data sources, knowing only
    // tables, cannot; it reads only, so nothing is written into a file that is not a ledger.
    if (const platform::DatabaseCheck check = ledger::checkLedgerFile(file); !check.ok())
        return check.error;
    // The two ledgers are read at the same time, each on its own thread.
    auto read = platform::DataSource::readTogether(
        {{withdrawalsSource, file, QString::fromUtf8(ledger::kWithdrawalsTable)},
         {depositsSource, file, QString::fromUtf8(ledger::kDepositsTable)}});
    if (!read)
        return read.error();
    return AccountReading{std::move(read.value()[1]), std::move(read.value()[0])};
}

// No account could be read yet: empty ledgers and zero totals, nothing bound that could be
// written, until an account is read.
void MainWindow::showNoAccount()
{
    const QDate today = QDate::currentDate();
    todayDate->setCaption(platform::formatDate(today, QStringLiteral("dd mmmm yyyy")));
    todayWeekday->setCaption(platform::formatDate(today, QStringLiteral("dddd")));
    calendar->setValue(today);
    state.cambioLire = ledger::kLirePerEuro;
    printFromBox->setText(platform::shortDate(today.addDays(-10)));
    state.sommaVers = 0.0;
    state.sommaPrel = 0.0;
    depositsTotal->setCaption(platform::formatNumber(state.sommaVers, kEuroPattern));
    withdrawalsTotal->setCaption(platform::formatNumber(state.sommaPrel, kEuroPattern));
    showBalance();
    state.numeroConto = 0;
    accountTitle->setCaption(QString());
}

void MainWindow::showAccountButton(int index)
{
    platform::OptionButton* buttons[] = {account1Button, account2Button, account3Button};
    // An exclusive group keeps one button pressed; with no account in view (-1), or one chosen
    // through "Altri conti…", none is.
    QButtonGroup* group = account1Button->group();
    if (group)
        group->setExclusive(index >= 0 && index < 3);
    for (int i = 0; i < 3; ++i) {
        const QSignalBlocker quiet(buttons[i]);
        buttons[i]->setChecked(i == index);
    }
    if (group)
        group->setExclusive(true);
    const bool other = index >= 3;
    otherAccountsButton->setCheckable(other);
    otherAccountsButton->setChecked(other);
    otherAccountsButton->setToolTip(
        other ? QStringLiteral("In vista: %1").arg(shownAccounts_[index].caption) : QString());
}

void MainWindow::visualizza()
{
    const QDate today = QDate::currentDate();
    todayDate->setCaption(platform::formatDate(today, QStringLiteral("dd mmmm yyyy")));
    todayWeekday->setCaption(platform::formatDate(today, QStringLiteral("dddd")));
    fullRecomputation();
    layoutGrid(depositsGrid);
    layoutGrid(withdrawalsGrid);
    state.numeroConto = ledger::accountNumber(depositsSource->databaseName());
    accountTitle->setCaption(ledger::accountCaption(state.numeroConto));
    depositsGrid->setRowHeight(225);
    withdrawalsGrid->setRowHeight(225);
}

// Sets a total to the sum of a ledger's amounts; a ledger that cannot be summed is reported and
// its total stays 0.
void MainWindow::sumLedgerInto(ledger::Figure& total, platform::DataSource* source,
                               const char* amountField)
{
    total = 0.0;
    auto sum = ledger::sumLedger(source->recordset(), QString::fromUtf8(amountField));
    if (sum)
        total = sum.value();
    else
        report(sum.error());
}

void MainWindow::fullRecomputation()
{
    state.sommaVers = 0.0;
    state.sommaPrel = 0.0;
    state.saldoConto = 0.0;
    sumLedgerInto(state.sommaVers, depositsSource, ledger::kDepositsAmount);
    sumLedgerInto(state.sommaPrel, withdrawalsSource, ledger::kWithdrawalsAmount);
    depositsTotal->setCaption(platform::formatNumber(state.sommaVers, kEuroPattern));
    withdrawalsTotal->setCaption(platform::formatNumber(state.sommaPrel, kEuroPattern));
    showBalance();
}

void MainWindow::depositsRecomputation()
{
    state.saldoConto = 0.0;
    sumLedgerInto(state.sommaVers, depositsSource, ledger::kDepositsAmount);
    depositsTotal->setCaption(platform::formatNumber(state.sommaVers, kEuroPattern));
    showBalance();
}

void MainWindow::withdrawalsRecomputation()
{
    state.saldoConto = 0.0;
    sumLedgerInto(state.sommaPrel, withdrawalsSource, ledger::kWithdrawalsAmount);
    withdrawalsTotal->setCaption(platform::formatNumber(state.sommaPrel, kEuroPattern));
    showBalance();
}

void MainWindow::showBalance()
{
    state.saldoConto = ledger::subtract(state.sommaVers, state.sommaPrel);
    balance->setCaption(platform::formatNumber(state.saldoConto, kEuroPattern));
    // The colour follows the figure shown, rounded to cents: 0,30 - 0,10 - 0,20 leaves -5.55e-17,
    // which shows as 0,00 and is a balance of zero.
    const bool nonNegative =
        state.saldoConto &&
        !platform::roundedDecimal(*state.saldoConto, 2).startsWith(QLatin1Char('-'));
    balance->setBackColor(nonNegative ? kGreen : kRed192);
    emit figuresChanged();
}

void MainWindow::showDepositsLire()
{
    depositsLire->setCaption(
        platform::formatNumber(ledger::times(state.cambioLire, state.sommaVers), kLirePattern));
}

void MainWindow::showWithdrawalsLire()
{
    withdrawalsLire->setCaption(
        platform::formatNumber(ledger::times(state.cambioLire, state.sommaPrel), kLirePattern));
}

void MainWindow::showBalanceLire()
{
    balanceLire->setCaption(
        platform::formatNumber(ledger::times(state.cambioLire, state.saldoConto), kLirePattern));
}

bool MainWindow::commitPendingEdits()
{
    return commitPendingEdit(depositsGrid) && commitPendingEdit(withdrawalsGrid);
}

bool MainWindow::commitPendingEdit(platform::DataGrid* grid)
{
    if (!grid->hasPendingEdit())
        return true;
    if (const auto status = grid->commitPendingEdit(); !status) {
        ledgerWriteRefused(grid, status.error());
        grid->setFocus();
        return false;
    }
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!leaving_ && !commitPendingEdits()) {
        event->ignore();
        return;
    }
    // Not the dialog's own close handling, which would route the close box through reject().
    QWidget::closeEvent(event);
    QCoreApplication::quit();
}

// Esc must not close the main window behind the user's back: only the close box does.
void MainWindow::reject() {}

} // namespace mainwindow
