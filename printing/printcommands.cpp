#include "printing/printcommands.h"

#include "ledger/accounttable.h"
#include "platform/core/displayformat.h"
#include "platform/report/reportcontrol.h"

#include <QDate>

namespace printing
{

namespace
{

const QString kTemplateFolder = QString::fromLatin1(ledger::kWindowDataFolder) + QLatin1Char('\\');

// Without a selected ledger the print buttons only say so.
std::optional<PrintSteps> refuseWithoutLedger(const PrintState& state)
{
    if (state.tabellaStampa != PrintLedger::None)
        return std::nullopt;
    PrintSteps steps;
    steps.message = QStringLiteral("Seleziona  Versamenti o Prelievi");
    return steps;
}

std::optional<QString> templateOf(const PrintState& state)
{
    if (state.tabellaStampa == PrintLedger::Deposits)
        return depositsTemplate(state.numeroConto);
    if (state.tabellaStampa == PrintLedger::Withdrawals)
        return withdrawalsTemplate(state.numeroConto);
    return std::nullopt;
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

PrintSteps printWholeLedger(const PrintState& state)
{
    if (auto refused = refuseWithoutLedger(state))
        return *refused;
    PrintSteps steps;
    steps.report = ReportRequest{templateOf(state), QString()};
    return steps;
}

PrintSteps showPrintFromBox(const PrintState& state)
{
    if (auto refused = refuseWithoutLedger(state))
        return *refused;
    PrintSteps steps;
    steps.openPrintFromBox = true;
    return steps;
}

PrintSteps printFromDate(const PrintState& state)
{
    // The box holds the locale's short date, dd/mm/yyyy in Italian; its characters are taken by
    // position, unchecked. A text of another form gives a formula the engine refuses with a
    // message.
    const QString& text = state.printFromText;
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
    const QString formulaData = QStringLiteral("Date(") + year + QLatin1Char(',') + month +
                                QLatin1Char(',') + day + QLatin1Char(')');

    PrintSteps steps;
    steps.formulaData = formulaData;
    ReportRequest request{templateOf(state), std::nullopt};
    if (state.tabellaStampa == PrintLedger::Deposits)
        request.selectionFormula = QLatin1String(kDepositsFromPrefix) + formulaData;
    if (state.tabellaStampa == PrintLedger::Withdrawals)
        request.selectionFormula = QLatin1String(kWithdrawalsFromPrefix) + formulaData;
    steps.report = request;
    steps.closePrintFromBox = true;
    return steps;
}

platform::Status runReport(platform::ReportControl& engine, const ReportRequest& request)
{
    engine.setWindowWidth(600);
    engine.setWindowHeight(400);
    engine.setWindowLeft(15);
    engine.setWindowTop(50);
    if (request.reportFileName)
        engine.setReportFileName(*request.reportFileName);
    if (request.selectionFormula)
        engine.setSelectionFormula(*request.selectionFormula);
    engine.setDestination(platform::ReportControl::PreviewWindow);
    return engine.setAction(platform::ReportControl::RunReport);
}

void carryOut(const PrintSteps& steps, PrintTarget& target)
{
    if (steps.message) {
        target.showMessage(*steps.message);
        return;
    }
    if (steps.formulaData)
        target.keepFormulaData(*steps.formulaData);
    if (steps.openPrintFromBox)
        target.openPrintFromBox();
    if (steps.report) {
        if (const platform::Status ran = runReport(target.reportEngine(), *steps.report);
            !ran.ok()) {
            target.showError(ran.error());
            return;
        }
    }
    if (steps.closePrintFromBox)
        target.closePrintFromBox();
}

} // namespace printing
