#include "printing/printcommands.h"

#include "platform/messagebox.h"
#include "platform/reportcontrol.h"
#include "platform/textbox.h"

#include <QPushButton>

namespace printing
{

namespace
{

const QString kTemplateFolder = QStringLiteral("c:\\Quilvarasto\\");

bool refuseWithoutLedger(const PrintControls& c)
{
    if (c.tabellaStampa != 0)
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
    c.Report1.setDestination(0);
    const platform::Status ran = c.Report1.setAction(1);
    if (ran.ok())
        return true;
    platform::showError(c.window, ran.error());
    return false;
}

} // namespace

QString accountNumberText(double numeroConto)
{
    return QString::number(numeroConto, 'g', 15);
}

QString depositsTemplate(double numeroConto)
{
    return kTemplateFolder + accountNumberText(numeroConto) + QStringLiteral("versamenti.rpt");
}

QString withdrawalsTemplate(double numeroConto)
{
    return kTemplateFolder + accountNumberText(numeroConto) + QStringLiteral("prelievi.rpt");
}

void Command1_Click(const PrintControls& c)
{
    if (refuseWithoutLedger(c))
        return;
    setWindowMembers(c.Report1);
    if (c.tabellaStampa == 1) {
        c.Report1.setReportFileName(depositsTemplate(c.numeroConto));
        c.Report1.setSelectionFormula(QString());
    }
    if (c.tabellaStampa == 2) {
        c.Report1.setReportFileName(withdrawalsTemplate(c.numeroConto));
        c.Report1.setSelectionFormula(QString());
    }
    runReport(c);
}

void Command2_Click(const PrintControls& c)
{
    if (refuseWithoutLedger(c))
        return;
    c.Text1.setVisible(true);
    c.ok.setVisible(true);
    c.destinoData = 3;
}

void ok_Click(const PrintControls& c)
{
    setWindowMembers(c.Report1);
    if (c.tabellaStampa == 1)
        c.Report1.setReportFileName(depositsTemplate(c.numeroConto));
    if (c.tabellaStampa == 2)
        c.Report1.setReportFileName(withdrawalsTemplate(c.numeroConto));

    // The box holds dd/mm/yyyy; its characters are taken by position, unchecked. A text of
    // another form gives a formula the engine refuses with a message.
    const QString text = c.Text1.text();
    const QString year = text.right(4);
    const QString month = text.mid(3, 2);
    const QString day = text.left(2);
    c.formulaData = QStringLiteral("Date(") + year + QLatin1Char(',') + month + QLatin1Char(',') +
                    day + QLatin1Char(')');

    if (c.tabellaStampa == 1)
        c.Report1.setSelectionFormula(QLatin1String(kDepositsFromPrefix) + c.formulaData);
    if (c.tabellaStampa == 2)
        c.Report1.setSelectionFormula(QLatin1String(kWithdrawalsFromPrefix) + c.formulaData);

    if (!runReport(c))
        return;
    c.Text1.setVisible(false);
    c.ok.setVisible(false);
}

} // namespace printing
