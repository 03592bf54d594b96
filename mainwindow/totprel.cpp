#include "mainwindow/totprel.h"

#include "ledger/accounttable.h"
#include "ledger/ledgerfile.h"
#include "ledger/ledgersum.h"
#include "ledger/schema.h"
#include "mainwindow/exitanimation.h"
#include "mainwindow/ledgerfind.h"
#include "platform/controls/imagecontrol.h"
#include "platform/controls/label.h"
#include "platform/controls/messagebox.h"
#include "platform/controls/monthcalendar.h"
#include "platform/controls/optionbutton.h"
#include "platform/controls/textbox.h"
#include "platform/core/displayformat.h"
#include "platform/core/programpath.h"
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

constexpr unsigned kGreen = 0x0000C000;
constexpr unsigned kRed192 = 0x000000C0;
const QString kEuroPattern = QStringLiteral("#,##0.00");
const QString kLirePattern = QStringLiteral("#,##0");

} // namespace

TotPrel::TotPrel(QWidget* parent) : platform::Form(parent)
{
    buildLayout();
    Report1 = new platform::ReportEngine(this);
    Report1->setObjectName(QStringLiteral("Report1"));
    exitAnimation = new ExitAnimation(
        *Main, *CloseWings, *OpenWings, [this] { endAfterFlight(); }, this);
    ExitAnimation::setUpImages(*Main, *CloseWings, *OpenWings);
    connectHandlers();
    ledgerFind = new LedgerFind(*this);
    Form_Load();
}

TotPrel::~TotPrel() = default;

void TotPrel::connectHandlers()
{
    connect(Option1, &platform::OptionButton::click, this, [this] { selectAccount(0); });
    connect(Option2, &platform::OptionButton::click, this, [this] { selectAccount(1); });
    connect(Option3, &platform::OptionButton::click, this, [this] { selectAccount(2); });

    connect(TotVers, &platform::Label::change, this, &TotPrel::TotVers_Change);
    connect(TotPrelLabel, &platform::Label::change, this, &TotPrel::TotPrel_Change);
    connect(SalD, &platform::Label::change, this, &TotPrel::SalD_Change);

    connect(DBGrid1, &platform::DataGrid::click, this, &TotPrel::DBGrid1_Click);
    connect(DBGrid2, &platform::DataGrid::click, this, &TotPrel::DBGrid2_Click);
    for (platform::DataGrid* grid : {DBGrid1, DBGrid2}) {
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
    connect(DBGrid1, &platform::DataGrid::headClick, this, [this](int column) {
        sortLedger(DBGrid1, Data1, state.ordineVers,
                   QStringLiteral(" Select * from Versamenti Order By "), column);
    });
    connect(DBGrid2, &platform::DataGrid::headClick, this, [this](int column) {
        sortLedger(DBGrid2, Data2, state.ordinePrel,
                   QStringLiteral(" Select * from Prelievi Order By "), column);
    });

    connect(Calendario, &platform::MonthCalendar::dateClick, this, &TotPrel::Calendario_DateClick);
    connect(Label4, &platform::Label::clicked, this, &TotPrel::Label4_Click);
    connect(Text1, &platform::TextBox::clicked, this, &TotPrel::Text1_Click);
    connect(Command3, &QPushButton::clicked, this, &TotPrel::Command3_Click);

    connect(Command1, &QPushButton::clicked, this, &TotPrel::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &TotPrel::Command2_Click);
    connect(ok, &QPushButton::clicked, this, &TotPrel::ok_Click);

    connect(Main, &platform::ImageControl::clicked, exitAnimation, &ExitAnimation::run);
}

void TotPrel::report(const platform::Error& error)
{
    platform::showError(this, error);
}

void TotPrel::Form_Load()
{
    if (const auto status = platform::setCurrentDirectory(QLatin1String(ledger::kWindowDataFolder));
        !status) {
        report(status.error());
        return;
    }
    Option1->setValue(true);
}

struct TotPrel::AccountReading {
    platform::DataSourceReading deposits;
    platform::DataSourceReading withdrawals;
};

void TotPrel::selectAccount(int index)
{
    // What the user typed is written before the ledgers are read again; a row that does not fit
    // keeps the account in view, and its button pressed.
    if (!commitPendingEdits()) {
        showAccountButton(accountInView_);
        return;
    }
    const QString file = QString::fromUtf8(ledger::kAccounts[size_t(index)].databaseFile);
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
    Data2->adopt(std::move(read.value().withdrawals));
    Data1->adopt(std::move(read.value().deposits));
    accountInView_ = index;
    showAccountButton(index);
    Calendario->setValue(QDate::currentDate());
    state.cambioLire = 1936.27;
    Text1->setText(platform::shortDate(QDate::currentDate().addDays(-10)));
    visualizza();
}

platform::Result<TotPrel::AccountReading> TotPrel::readAccount(const QString& file)
{
    // The ledger check names a missing or misplaced field, which the data sources, knowing only
    // tables, cannot; it reads only, so nothing is written into a file that is not a ledger.
    if (const platform::DatabaseCheck check = ledger::checkLedgerFile(file); !check.ok())
        return check.error;
    auto withdrawals = Data2->read(file, QString::fromUtf8(ledger::kWithdrawalsTable));
    if (!withdrawals)
        return withdrawals.error();
    auto deposits = Data1->read(file, QString::fromUtf8(ledger::kDepositsTable));
    if (!deposits)
        return deposits.error();
    return AccountReading{std::move(deposits.value()), std::move(withdrawals.value())};
}

// No account could be read yet: empty ledgers and zero totals, nothing bound that could be
// written, until an account is read.
void TotPrel::showNoAccount()
{
    const QDate today = QDate::currentDate();
    Label4->setCaption(platform::formatDate(today, QStringLiteral("dd mmmm yyyy")));
    Label5->setCaption(platform::formatDate(today, QStringLiteral("dddd")));
    Calendario->setValue(today);
    state.cambioLire = 1936.27;
    Text1->setText(platform::shortDate(today.addDays(-10)));
    state.sommaVers = 0.0;
    state.sommaPrel = 0.0;
    TotVers->setCaption(platform::formatNumber(state.sommaVers, kEuroPattern));
    TotPrelLabel->setCaption(platform::formatNumber(state.sommaPrel, kEuroPattern));
    showBalance();
    state.numeroConto = 0;
    Label9->setCaption(QString());
}

void TotPrel::showAccountButton(int index)
{
    platform::OptionButton* buttons[] = {Option1, Option2, Option3};
    // An exclusive group keeps one button pressed; with no account in view (-1) none is.
    QButtonGroup* group = Option1->group();
    if (group)
        group->setExclusive(index >= 0);
    for (int i = 0; i < 3; ++i) {
        const QSignalBlocker quiet(buttons[i]);
        buttons[i]->setChecked(i == index);
    }
    if (group)
        group->setExclusive(true);
}

void TotPrel::visualizza()
{
    const QDate today = QDate::currentDate();
    Label4->setCaption(platform::formatDate(today, QStringLiteral("dd mmmm yyyy")));
    Label5->setCaption(platform::formatDate(today, QStringLiteral("dddd")));
    fullRecomputation();
    layoutGrid(DBGrid1);
    layoutGrid(DBGrid2);
    state.numeroConto = ledger::accountNumber(Data1->databaseName());
    Label9->setCaption(ledger::accountCaption(state.numeroConto));
    DBGrid1->setRowHeight(225);
    DBGrid2->setRowHeight(225);
}

// Sets a total to the sum of a ledger's amounts; a ledger that cannot be summed is reported and
// its total stays 0.
void TotPrel::sumLedgerInto(ledger::Figure& total, platform::DataSource* source,
                            const char* amountField)
{
    total = 0.0;
    auto sum = ledger::sumLedger(source->recordset(), QString::fromUtf8(amountField));
    if (sum)
        total = sum.value();
    else
        report(sum.error());
}

void TotPrel::fullRecomputation()
{
    state.sommaVers = 0.0;
    state.sommaPrel = 0.0;
    state.saldoConto = 0.0;
    sumLedgerInto(state.sommaVers, Data1, ledger::kDepositsAmount);
    sumLedgerInto(state.sommaPrel, Data2, ledger::kWithdrawalsAmount);
    TotVers->setCaption(platform::formatNumber(state.sommaVers, kEuroPattern));
    TotPrelLabel->setCaption(platform::formatNumber(state.sommaPrel, kEuroPattern));
    showBalance();
}

void TotPrel::depositsRecomputation()
{
    state.saldoConto = 0.0;
    sumLedgerInto(state.sommaVers, Data1, ledger::kDepositsAmount);
    TotVers->setCaption(platform::formatNumber(state.sommaVers, kEuroPattern));
    showBalance();
}

void TotPrel::withdrawalsRecomputation()
{
    state.saldoConto = 0.0;
    sumLedgerInto(state.sommaPrel, Data2, ledger::kWithdrawalsAmount);
    TotPrelLabel->setCaption(platform::formatNumber(state.sommaPrel, kEuroPattern));
    showBalance();
}

void TotPrel::showBalance()
{
    state.saldoConto = ledger::subtract(state.sommaVers, state.sommaPrel);
    SalD->setCaption(platform::formatNumber(state.saldoConto, kEuroPattern));
    // The colour follows the figure shown, rounded to cents: 0,30 - 0,10 - 0,20 leaves -5.55e-17,
    // which shows as 0,00 and is a balance of zero.
    const bool nonNegative =
        state.saldoConto &&
        !platform::roundedDecimal(*state.saldoConto, 2).startsWith(QLatin1Char('-'));
    SalD->setBackColor(nonNegative ? kGreen : kRed192);
}

void TotPrel::TotVers_Change()
{
    Label6->setCaption(
        platform::formatNumber(ledger::times(state.cambioLire, state.sommaVers), kLirePattern));
}

void TotPrel::TotPrel_Change()
{
    Label7->setCaption(
        platform::formatNumber(ledger::times(state.cambioLire, state.sommaPrel), kLirePattern));
}

void TotPrel::SalD_Change()
{
    Label8->setCaption(
        platform::formatNumber(ledger::times(state.cambioLire, state.saldoConto), kLirePattern));
}

bool TotPrel::commitPendingEdits()
{
    return commitPendingEdit(DBGrid1) && commitPendingEdit(DBGrid2);
}

bool TotPrel::commitPendingEdit(platform::DataGrid* grid)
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

void TotPrel::closeEvent(QCloseEvent* event)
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
void TotPrel::reject() {}

} // namespace mainwindow
