#pragma once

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
// print-from box Text1 and the "OK!" button, the report engine Report1 and the window that
// carries the messages.
struct PrintControls {
    std::int16_t& tabellaStampa; // 0 none, 1 deposits, 2 withdrawals
    double& numeroConto;
    QString& formulaData;
    std::int16_t& destinoData;
    platform::TextBox& Text1;
    QPushButton& ok;
    platform::ReportControl& Report1;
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
void Command1_Click(const PrintControls& controls);

// "Stampa dal....": shows the print-from box and "OK!" and sends calendar dates to the box. Without
// a selected ledger it only shows the message. The report engine is not touched.
void Command2_Click(const PrintControls& controls);

// "OK!": prints the ledger selected now from the date in the print-from box (dd/mm/yyyy, cut by
// position), then hides the box and "OK!". When the engine refuses the run, the error is shown
// and the box and "OK!" stay, so another date can be chosen.
void ok_Click(const PrintControls& controls);

} // namespace printing
