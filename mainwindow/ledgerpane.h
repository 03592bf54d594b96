#pragma once

#include "ledger/figure.h"
#include "mainwindow/staterecord.h"

namespace platform
{
class DataGrid;
class DataSource;
class Label;
class Shape;
} // namespace platform

namespace mainwindow
{

// One ledger's part of the main window: what the ledger is, its controls, and its figures in the
// window's state record. The window has two, deposits above withdrawals; a handler that serves
// both grids runs on the pane of the grid it was called for.
struct LedgerPane {
    // The ledger's table and amount field, and the caption that names it to the user and in the
    // record source of a header sort ("Versamenti").
    const char* table = nullptr;
    const char* amountField = nullptr;
    const char* caption = nullptr;
    // What a click on the grid selects: where calendar dates go, and what the print buttons print.
    DateTarget dateTarget = DateTarget::None;
    PrintLedger printLedger = PrintLedger::None;

    // The frame shown around the grid while its ledger is selected.
    platform::Shape* highlight = nullptr;
    platform::DataGrid* grid = nullptr;
    platform::DataSource* source = nullptr;
    platform::Label* totalCaption = nullptr;
    platform::Label* euroSign = nullptr;
    platform::Label* total = nullptr;
    platform::Label* lire = nullptr;

    // The state record's sum of the ledger and its sort toggle.
    ledger::Figure* sum = nullptr;
    bool* order = nullptr;
};

} // namespace mainwindow
