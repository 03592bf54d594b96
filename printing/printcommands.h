#pragma once

#include "printing/printledger.h"

#include <QString>
#include <cstdint>

class QPushButton;
class QWidget;

namespace platform
{
class ReportControl;
class TextBox;
} // namespace platform

namespace printing
{

// What the print commands read and change in the main window: fields of its state record, the
// print-from box printFromBox and the "OK!" button, the report engine reportEngine and the window
// that carries the messages.
struct PrintControls {
    PrintLedger& tabellaStampa;
    double& numeroConto;
    QString& formulaData;
    std::int16_t& destinoData;
    platform::TextBox& printFromBox;
    QPushButton& printFromOkButton;
    platform::ReportControl& reportEngine;
    QWidget* window = nullptr;
};

// The template files of an account, by its number written in plain digits:
// "c:\Quilvarasto\4827versamenti.rpt", "c:\Quilvarasto\4827prelievi.rpt".
QString depositsTemplate(double numeroConto);
QString withdrawalsTemplate(double numeroConto);

// The prefixes of the print-from formulas, followed at once by formulaData.
inline constexpr const char* kDepositsFromPrefix = "{versamenti.datavers} >=";
inline constexpr const char* kWithdrawalsFromPrefix = "{Prelievi.dataprel} >=";

// "Stampa tutto": prints the selected ledger whole. Without a selected ledger it only shows
// "Seleziona  Versamenti o Prelievi".
void printWholeLedger(const PrintControls& controls);

// "Stampa dal....": shows the print-from box and "OK!" and sends calendar dates to the box. Without
// a selected ledger it only shows the message. The report engine is not touched.
void showPrintFromBox(const PrintControls& controls);

// "OK!": prints the ledger selected now from the date in the print-from box (dd/mm/yyyy, cut by
// position), then hides the box and "OK!". When the engine refuses the run, the error is shown
// and the box and "OK!" stay, so another date can be chosen.
void printFromDate(const PrintControls& controls);

} // namespace printing
