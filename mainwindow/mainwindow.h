#pragma once

#include "ledger/accounttable.h"
#include "mainwindow/mainwindowcontrols.h"
#include "mainwindow/staterecord.h"
#include "platform/controls/form.h"
#include "platform/core/result.h"
#include "platform/data/changehistory.h"

#include <QVector>
#include <cstdint>
#include <map>

namespace platform
{
class DataGrid;
class DataSource;
} // namespace platform

namespace mainwindow
{

class HelpWindow;
class StatementImportAccess;
class SummaryWindow;
class CategoriesDialog;
class CategorySummaryWindow;
class DeductibleWindow;
class RecurringAccess;
class AccountPrefetch;
struct AccountReading;

// The main window: both ledgers of the account in view in editable grids, the totals, the balance
// and their lire equivalents, the calendar, the account buttons and the print controls.
//
// Every handler runs to its end on the user-interface thread; code that sets a label's caption or
// selects an account button runs that control's handler before the statement returns. A failure
// is shown as a message box and the window goes on; nothing the user typed is lost.
class MainWindow : public platform::Form
{
    Q_OBJECT
public:
    // Builds the window and runs its load: the data folder becomes the current directory and the
    // first account is selected, so the window first shows with that account in place. Given a
    // prefetch, the window waits for it and shows its rows when they are still the file's.
    explicit MainWindow(QWidget* parent = nullptr, AccountPrefetch* firstRead = nullptr);
    ~MainWindow() override;

    // Brings the date labels, the totals, the balance, the grid layout, numeroConto and the account
    // caption up to date for the account whose file the deposits' source holds.
    void visualizza();

    StateRecord state;

    // The controls, for tests and the window's helpers.
    const MainWindowControls& controls() const { return controls_; }
    // "Riepilogo..." and "Guida", made when first asked.
    SummaryWindow* summaryWindow();
    HelpWindow* helpWindow();
    // "Importa estratto conto…" (Ctrl+I, the context menus, a file dropped on the window).
    StatementImportAccess* statementImport() const { return statementImport_; }
    // "Categorie…", "Riepilogo per categoria" and "Spese detraibili", made when first asked.
    CategoriesDialog* categoriesDialog();
    CategorySummaryWindow* categorySummaryWindow();
    DeductibleWindow* deductibleWindow();
    // "Movimenti da registrare", "Ricorrenti…" (F9) and "Ripeti…" of the grids.
    RecurringAccess* recurring() const { return recurring_; }

    // The accounts shown, in button order: the first three on the account buttons, the rest in
    // the chooser of "Altri conti…".
    const QVector<ledger::AccountEntry>& accountsShown() const { return shownAccounts_; }
    // The index in accountsShown() of the account in view; -1 before one could be read.
    int accountInView() const { return accountInView_; }
    // Selects a shown account as its button does.
    void selectShownAccount(int index) { selectAccount(index); }
    // Reads the accounts again after their setting changed: buttons, captions and chooser follow;
    // the account in view stays when it is still shown, and gives way to the first shown if not.
    void followAccounts();
    // "Conti…": the dialog that adds, names, shows, hides and orders the accounts.
    void openAccountsDialog();
    // The chooser of the shown accounts that have no button.
    void chooseOtherAccount();

    // Writes the rows still in edit in both grids. On a refusal the message is shown, the row stays
    // in edit and false comes back: the caller does not go on with what would re-read or close.
    bool commitPendingEdits();
    // The same for one grid.
    bool commitPendingEdit(platform::DataGrid* grid);

signals:
    // After every computation of the totals and the balance: a row written or deleted, a change
    // taken back, a re-read, an account selection.
    void figuresChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // The import writes both ledgers and their histories as the window's own handlers do.
    friend class StatementImportAccess;
    // The movements due are written as the import writes them, in any account.
    friend class RecurringAccess;

    void buildLayout();
    void describeLedgers();
    void buildHighlights();
    void buildTotalsBlock();
    void buildHiddenControls();
    void buildGrids();
    void buildCalendar();
    void buildAccountButtons();
    // The shown accounts' captions on the buttons, all in one face: the layout's, on one line or
    // two, and the narrow one only when some caption fits the layout's neither way.
    void showAccountCaptions();
    void reportMissingAccountFiles();
    void buildQuickWithdrawalButton();
    void buildPrintControls();
    void buildDataSources();
    void connectHandlers();
    void connectLedgerPane(LedgerPane& pane);
    void addSummaryAndHelp();
    void addCategoryCommands();

    void load(AccountPrefetch* firstRead);
    void selectAccount(int index);
    // Shows an account's ledgers, read and checked, as the account in view.
    void showAccount(int index, AccountReading reading);
    // The button of the account in view pressed, and no other; -1 for none.
    void showAccountButton(int index);
    void showOtherAccount(const QString& caption);
    platform::Result<AccountReading> readAccount(const QString& file);
    void showNoAccount();
    void showToday();

    // Totals and balance. A ledger that cannot be summed is reported and its total stays 0.
    void fullRecomputation();
    void recompute(LedgerPane& pane);
    void sumLedgerInto(LedgerPane& pane);
    void showBalance();
    void showLire(const LedgerPane& pane);
    void showBalanceLire();

    // Ledger grids: a click selects the ledger for the calendar and for printing; a header click
    // sorts it.
    void selectLedger(const LedgerPane& pane);
    void sortLedger(LedgerPane& pane, int column);
    void layoutGrid(platform::DataGrid* grid);

    // Other programs writing the file. After a grid's write the ledger recomputation runs as
    // usual, unless another program wrote the file since the rows were read: the ledgers are then
    // read again and the totals are those of the file; the same once a Delete is over. A write
    // refused because its row was changed elsewhere re-reads the ledgers too, and its message
    // keeps what the user typed.
    bool rereadIfChangedElsewhere(platform::DataGrid* grid);
    void ledgerWriteRefused(platform::DataGrid* grid, const platform::Error& error);
    // Re-reads both ledgers in their current order and layout, then the full recomputation. The
    // row in edit of dropping is dropped; a row in edit of the other grid keeps that ledger as it
    // is (its own write will see the change).
    void rereadFromFile(platform::DataGrid* dropping);

    // Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z in the grids: every change written to a ledger is kept,
    // per account file and ledger, and taken back or written again in one transaction; the
    // totals follow. A change another program has overlapped is refused and nothing is written.
    void keepLedgerHistories();
    platform::ChangeHistory& historyOf(const LedgerPane& pane);
    // Keeps a change written to a ledger of an account file (its program path, as the data
    // sources name it) in that ledger's history, as one step of jointStep_.
    void recordLedgerChange(const QString& file, const char* table,
                            platform::RecordChange&& change);
    void takeBackLedgerChange(platform::DataGrid* grid, platform::ChangeDirection direction);
    // A change that is one step of both ledgers (a statement import): taken back or written
    // again in both at once while it is the next one of both histories, else refused with a
    // message naming the row whose change came between.
    void takeBackJointStep(LedgerPane& pane, platform::ChangeDirection direction);

    // Calendar entry and quick withdrawal.
    void enterCalendarDate();
    void showTodayInCalendar();
    void targetPrintFromBox();
    void fillQuickWithdrawal();

    // Printing.
    void printWholeLedger();
    void showPrintFromBox();
    void printFromDate();
    bool commitLedgerToPrint();

    // The end of the exit flight: a row still in edit is written when it fits, and dropped
    // without a word when it does not, as the user asked to leave; then the program ends.
    void endAfterFlight();

    void report(const platform::Error& error);

    MainWindowControls controls_;
    QVector<ledger::AccountEntry> shownAccounts_;
    SummaryWindow* summaryWindow_ = nullptr;
    HelpWindow* helpWindow_ = nullptr;
    CategoriesDialog* categoriesDialog_ = nullptr;
    CategorySummaryWindow* categorySummaryWindow_ = nullptr;
    DeductibleWindow* deductibleWindow_ = nullptr;
    int accountInView_ = -1;
    // By account file and ledger.
    std::map<QString, platform::ChangeHistory> ledgerHistories_;
    // The joint step the changes written now belong to (0: none), and the last one given.
    std::uint64_t jointStep_ = 0;
    std::uint64_t lastJointStep_ = 0;
    // What a joint step did, as a refused undo names it, when it is not a statement import
    // ("la registrazione dei movimenti ricorrenti").
    std::map<std::uint64_t, QString> jointStepNames_;
    StatementImportAccess* statementImport_ = nullptr;
    RecurringAccess* recurring_ = nullptr;
    // Set once the program is ending: the close that follows asks nothing more.
    bool leaving_ = false;
};

} // namespace mainwindow
