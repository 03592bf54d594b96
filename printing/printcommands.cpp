#include "printing/printcommands.h"

#include "ledger/accounttable.h"
#include "platform/controls/messagebox.h"
#include "platform/controls/textbox.h"
#include "platform/core/displayformat.h"
#include "platform/report/reportcontrol.h"

#include <QDate>
#include <QPushButton>

namespace printing
{

namespace
{

const QString kTemplateFolder = QString::fromLatin1(ledger::kWindowDataFolder) + QLatin1Char('\\');

bool refuseWithoutLedger(const PrintControls& c)
{
    if (c.tabellaStampa != PrintLedger::None)
        return false;
    platform::showMessage(c.window, QStringLiteral("Seleziona  Versamenti o Prelievi"));
    return true;
}

void setWindowMembers(platform::ReportControl& report)
{
    report.setWindowWidth(600);
    report.setWindowHeight(400);
    report.setWindowLeft(15);
    report.setWindowTop(50);
}

// Runs the report; a refusal is shown and reported back, the program goes on.
bool runReport(const PrintControls& c)
{
    c.reportEngine.setDestination(0);
    const platform::Status ran = c.reportEngine.setAction(1);
    if (ran.ok())
        return true;
    platform::showError(c.window, ran.error());
    return false;
}

// Whether the locale's short date is one the print-from cut takes apart: day in the first two
// characters, month in the fourth and fifth, the year in the last four.
bool cutByPositionFits()
{
    const QString sample = platform::shortDate(QDate(2002, 3, 7));
    return sample.size() == 10 && sample.left(2) == QLatin1String("07") &&
           sample.mid(3, 2) == QLatin1String("03") && sample.right(4) == QLatin1String("2002");
}

} // namespace

QString depositsTemplate(double numeroConto)
{
    return kTemplateFolder + ledger::depositsTemplateName(numeroConto);
}

QString withdrawalsTemplate(double numeroConto)
{
    return kTemplateFolder + ledger::withdrawalsTemplateName(numeroConto);
}

void printWholeLedger(const PrintControls& c)
{
    if (refuseWithoutLedger(c))
        return;
    setWindowMembers(c.reportEngine);
    if (c.tabellaStampa == PrintLedger::Deposits) {
        c.reportEngine.setReportFileName(depositsTemplate(c.numeroConto));
        c.reportEngine.setSelectionFormula(QString());
    }
    if (c.tabellaStampa == PrintLedger::Withdrawals) {
        c.reportEngine.setReportFileName(withdrawalsTemplate(c.numeroConto));
        c.reportEngine.setSelectionFormula(QString());
    }
    runReport(c);
}

void showPrintFromBox(const PrintControls& c)
{
    if (refuseWithoutLedger(c))
        return;
    c.printFromBox.setVisible(true);
    c.printFromOkButton.setVisible(true);
    c.destinoData = 3;
}

void printFromDate(const PrintControls& c)
{
    setWindowMembers(c.reportEngine);
    if (c.tabellaStampa == PrintLedger::Deposits)
        c.reportEngine.setReportFileName(depositsTemplate(c.numeroConto));
    if (c.tabellaStampa == PrintLedger::Withdrawals)
        c.reportEngine.setReportFileName(withdrawalsTemplate(c.numeroConto));

    // The box holds the locale's short date, dd/mm/yyyy in Italian; its characters are taken by
    // position, unchecked. A text of another form gives a formula the engine refuses with a
    // message.
    const QString text = c.printFromBox.text();
    QString year = text.right(4);
    QString month = text.mid(3, 2);
    QString day = text.left(2);
    // Under a locale whose short date the cut does not take apart (month first, year first, no
    // leading zeros) it would pick the wrong characters, and 10/11/2002, 11 October month first,
    // would print from 10 November. There the box is read as that locale's date instead.
    if (!cutByPositionFits()) {
        if (const auto date = platform::parseDate(text)) {
            year = QString::number(date->year()).rightJustified(4, QLatin1Char('0'));
            month = QString::number(date->month()).rightJustified(2, QLatin1Char('0'));
            day = QString::number(date->day()).rightJustified(2, QLatin1Char('0'));
        }
    }
    c.formulaData = QStringLiteral("Date(") + year + QLatin1Char(',') + month + QLatin1Char(',') +
                    day + QLatin1Char(')');

    if (c.tabellaStampa == PrintLedger::Deposits)
        c.reportEngine.setSelectionFormula(QLatin1String(kDepositsFromPrefix) + c.formulaData);
    if (c.tabellaStampa == PrintLedger::Withdrawals)
        c.reportEngine.setSelectionFormula(QLatin1String(kWithdrawalsFromPrefix) + c.formulaData);

    if (!runReport(c))
        return;
    c.printFromBox.setVisible(false);
    c.printFromOkButton.setVisible(false);
}

} // namespace printing
