#pragma once

#include "ledger/figure.h"
#include "printing/printledger.h"

#include <QString>
#include <cstdint>

namespace mainwindow
{

using printing::PrintLedger;

// Where a calendar date goes.
enum class DateTarget : std::int16_t {
    None = 0,
    DepositsGrid = 1,
    WithdrawalsGrid = 2,
    PrintFromBox = 3
};

// The main window's run-time state, shared by its handlers. Created with the window, it ends with
// it.
struct StateRecord {
    ledger::Figure sommaVers = 0.0;
    ledger::Figure sommaPrel = 0.0;
    ledger::Figure saldoConto = 0.0;
    DateTarget destinoData = DateTarget::None;
    // Lire per euro.
    double cambioLire = 0.0;
    // Sort toggles: false sorts the next header click descending, true ascending.
    bool ordineVers = false;
    bool ordinePrel = false;
    PrintLedger tabellaStampa = PrintLedger::None;
    QString formulaData;
    double numeroConto = 0.0;
};

} // namespace mainwindow
