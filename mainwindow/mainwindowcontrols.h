#pragma once

#include "mainwindow/ledgerpane.h"

#include <QPushButton>
#include <array>

class QAction;

namespace platform
{
class ImageControl;
class MonthCalendar;
class OptionButton;
class ReportEngine;
class TextBox;
} // namespace platform

namespace mainwindow
{

class ExitAnimation;
class LedgerFind;

// The main window's controls, named by role, each ledger's in its pane. Each keeps its layout
// name as its objectName, by which the tests and the layout table find it. The window builds
// them once; a view of them is what tests and the window's helpers reach.
struct MainWindowControls {
    LedgerPane deposits;
    LedgerPane withdrawals;

    platform::MonthCalendar* calendar = nullptr;
    platform::OptionButton* account1Button = nullptr;
    platform::OptionButton* account2Button = nullptr;
    platform::OptionButton* account3Button = nullptr;
    // "Altri conti…", below the account buttons while more than three accounts are shown.
    QPushButton* otherAccountsButton = nullptr;
    QPushButton* quickWithdrawalButton = nullptr;
    platform::Label* balanceCaption = nullptr;
    platform::Label* balanceEuroSign = nullptr;
    platform::Label* balance = nullptr;
    platform::Label* balanceLire = nullptr;
    QPushButton* printFromButton = nullptr;
    platform::TextBox* printFromBox = nullptr;
    QPushButton* printFromOkButton = nullptr;
    QPushButton* printAllButton = nullptr;
    platform::Label* accountTitle = nullptr;
    platform::Label* todayDate = nullptr;
    platform::Label* todayWeekday = nullptr;
    platform::ImageControl* openWingsImage = nullptr;
    platform::ImageControl* exitImage = nullptr;
    platform::ImageControl* closeWingsImage = nullptr;
    platform::ReportEngine* reportEngine = nullptr;
    ExitAnimation* exitAnimation = nullptr;
    // Ctrl+F, F3 and Shift+F3 in the grids.
    LedgerFind* ledgerFind = nullptr;
    // "Riepilogo..." (F4 and the totals' context menu) and "Guida" (F1).
    QAction* summaryAction = nullptr;
    QAction* helpAction = nullptr;
    // "Conti…" (F6, and a right click on the account buttons).
    QAction* accountsAction = nullptr;
    // "Importa estratto conto…" (Ctrl+I, and the context menus of the grids and the totals).
    QAction* importAction = nullptr;
    // "Categorie…" (F7) and "Spese detraibili…" (F8), also in the totals' context menu.
    QAction* categoriesAction = nullptr;
    QAction* deductibleAction = nullptr;

    // Both panes, deposits first.
    std::array<LedgerPane*, 2> panes() { return {&deposits, &withdrawals}; }
    std::array<const LedgerPane*, 2> panes() const { return {&deposits, &withdrawals}; }
    // The pane of a grid of the window, and the pane of the other grid.
    LedgerPane& paneOf(const platform::DataGrid* grid);
    const LedgerPane& paneOf(const platform::DataGrid* grid) const;
    const LedgerPane& paneBeside(const platform::DataGrid* grid) const;
};

} // namespace mainwindow
