#pragma once

#include "mainwindow/staterecord.h"
#include "platform/controls/form.h"
#include "platform/core/result.h"

#include <QPushButton>

namespace platform
{
class DataGrid;
class DataSource;
class ImageControl;
class Label;
class MonthCalendar;
class OptionButton;
class ReportEngine;
class Shape;
class TextBox;
} // namespace platform

namespace mainwindow
{

class ExitAnimation;
class LedgerFind;

// The main window: both ledgers of the account in view in editable grids, the totals, the balance
// and their lire equivalents, the calendar, the account buttons and the print controls.
//
// Every handler runs to its end on the user-interface thread; code that sets a label's caption or
// selects an account button runs that control's handler before the statement returns. A failure
// is shown as a message box and the window goes on; nothing the user typed is lost.
class TotPrel : public platform::Form
{
    Q_OBJECT
public:
    // Builds the window and runs its load: the data folder becomes the current directory and the
    // first account is selected, so the window first shows with that account in place.
    explicit TotPrel(QWidget* parent = nullptr);
    ~TotPrel() override;

    // Brings the date labels, the totals, the balance, the grid layout, numeroConto and the account
    // caption up to date for the account whose file Data1 holds.
    void visualizza();

    StateRecord state;

    // The controls, by the names the handlers use.
    platform::Shape* Shape1 = nullptr;
    platform::Shape* Shape2 = nullptr;
    platform::DataGrid* DBGrid1 = nullptr;
    platform::DataGrid* DBGrid2 = nullptr;
    platform::MonthCalendar* Calendario = nullptr;
    platform::OptionButton* Option1 = nullptr;
    platform::OptionButton* Option2 = nullptr;
    platform::OptionButton* Option3 = nullptr;
    platform::Label* Label1 = nullptr;
    platform::Label* Label10 = nullptr;
    platform::Label* TotVers = nullptr;
    platform::Label* Label6 = nullptr;
    platform::Label* Label2 = nullptr;
    platform::Label* Label12 = nullptr;
    // The withdrawals total box; its layout name is the window's own, which C++ keeps for the
    // class.
    platform::Label* TotPrelLabel = nullptr;
    platform::Label* Label7 = nullptr;
    QPushButton* Command3 = nullptr;
    platform::Label* Label3 = nullptr;
    platform::Label* Label11 = nullptr;
    platform::Label* SalD = nullptr;
    platform::Label* Label8 = nullptr;
    QPushButton* Command2 = nullptr;
    platform::TextBox* Text1 = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* Command1 = nullptr;
    platform::Label* Label9 = nullptr;
    platform::Label* Label4 = nullptr;
    platform::Label* Label5 = nullptr;
    platform::ImageControl* OpenWings = nullptr;
    platform::ImageControl* Main = nullptr;
    platform::ImageControl* CloseWings = nullptr;
    platform::DataSource* Data1 = nullptr;
    platform::DataSource* Data2 = nullptr;
    platform::ReportEngine* Report1 = nullptr;
    ExitAnimation* exitAnimation = nullptr;
    // Ctrl+F, F3 and Shift+F3 in the grids.
    LedgerFind* ledgerFind = nullptr;

    // Writes the rows still in edit in both grids. On a refusal the message is shown, the row stays
    // in edit and false comes back: the caller does not go on with what would re-read or close.
    bool commitPendingEdits();
    // The same for one grid.
    bool commitPendingEdit(platform::DataGrid* grid);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void buildLayout();
    void buildGrids();
    void connectHandlers();

    void Form_Load();
    void selectAccount(int index);
    void showAccountButton(int index);
    // Both ledgers of an account file, read and not yet shown.
    struct AccountReading;
    platform::Result<AccountReading> readAccount(const QString& file);
    void showNoAccount();

    // Totals and balance.
    void sumLedgerInto(ledger::Figure& total, platform::DataSource* source,
                       const char* amountField);
    void fullRecomputation();
    void depositsRecomputation();
    void withdrawalsRecomputation();
    void showBalance();
    void TotVers_Change();
    void TotPrel_Change();
    void SalD_Change();

    // Ledger grids.
    void DBGrid1_Click();
    void DBGrid2_Click();
    void sortLedger(platform::DataGrid* grid, platform::DataSource* source, bool& toggle,
                    const QString& queryPrefix, int column);
    void layoutGrid(platform::DataGrid* grid);

    // Other programs writing the file. After a grid's write the ledger recomputation runs as
    // usual, unless another program wrote the file since the rows were read: the ledgers are then
    // read again and the totals are those of the file; the same once a Delete is over. A write
    // refused because its row was changed elsewhere re-reads the ledgers too, and its message
    // keeps what the user typed.
    bool rereadIfChangedElsewhere(platform::DataGrid* grid);
    void ledgerRecomputation(platform::DataGrid* grid);
    void ledgerWriteRefused(platform::DataGrid* grid, const platform::Error& error);
    // Re-reads both ledgers in their current order and layout, then the full recomputation. The
    // row in edit of dropping is dropped; a row in edit of the other grid keeps that ledger as it
    // is (its own write will see the change).
    void rereadFromFile(platform::DataGrid* dropping);

    // Calendar entry and quick withdrawal.
    void Calendario_DateClick();
    void Label4_Click();
    void Text1_Click();
    void Command3_Click();

    // Printing.
    void Command1_Click();
    void Command2_Click();
    void ok_Click();
    bool commitLedgerToPrint();

    // The end of the exit flight: a row still in edit is written when it fits, and dropped
    // without a word when it does not, as the user asked to leave; then the program ends.
    void endAfterFlight();

    void report(const platform::Error& error);

    int accountInView_ = -1;
    // Set once the program is ending: the close that follows asks nothing more.
    bool leaving_ = false;
};

} // namespace mainwindow
