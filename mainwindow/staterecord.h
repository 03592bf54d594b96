#pragma once

#include "ledger/figure.h"

#include <QString>
#include <cstdint>

namespace mainwindow
{

// The main window's run-time state, shared by its handlers. Created with the window, it ends with
// it.
struct StateRecord {
    ledger::Figure sommaVers = 0.0;
    ledger::Figure sommaPrel = 0.0;
    ledger::Figure saldoConto = 0.0;
    // Where a calendar date goes: 0 none, 1 deposits grid, 2 withdrawals grid, 3 print-from box.
    std::int16_t destinoData = 0;
    // Lire per euro.
    double cambioLire = 0.0;
    // Sort toggles: false sorts the next header click descending, true ascending.
    bool ordineVers = false;
    bool ordinePrel = false;
    // Which ledger the print buttons print: 0 none, 1 deposits, 2 withdrawals.
    std::int16_t tabellaStampa = 0;
    QString formulaData;
    double numeroConto = 0.0;
};

} // namespace mainwindow
