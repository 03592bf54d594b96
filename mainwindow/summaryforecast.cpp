// Riepilogo's dashed part: the balance foreseen at the end of this month and of the months after
// it with the movements of the plan not yet registered.

#include "ledger/accounttable.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/summarywindow.h"
#include "platform/data/datasource.h"
#include "recurring/duemovements.h"

#include <QCheckBox>
#include <QComboBox>

namespace mainwindow
{

// Each month end foreseen in the year shown becomes a point: x is the index of that month's line
// in summary_, y that line's balance plus the planned amount still to come. The list is empty when
// no single year is chosen, when the plan or its state can't be read, or when no account summed
// has movements planned.
std::vector<QPointF> SummaryWindow::forecastPoints() const
{
    if (!summary_.year)
        return {};
    auto plan = recurring::readPlan();
    auto state = recurring::readState();
    if (!plan || plan.value().isEmpty() || !state)
        return {};
    const auto planned = [&plan](const QString& fileName) {
        for (const recurring::RecurringMovement& m : plan.value())
            if (m.accountFile.compare(fileName, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    // The accounts summed as chosenDigests takes them; only those with movements planned are
    // read, as the others add nothing to what the summary's balance already holds.
    QVector<ledger::AccountEntry> summed;
    if (accountChoice->currentIndex() == 1) {
        summed = window_.accountsShown();
        if (includeHidden->isChecked())
            for (const ledger::AccountEntry& account : ledger::accounts())
                if (!account.visible)
                    summed.push_back(account);
    }
    std::vector<std::pair<QString, recurring::AccountRows>> accounts;
    bool inViewSummed = false;
    // With "Tutti i conti" the accounts shown come twice in this joined list, so inViewSummed and
    // the search in accounts let each be added once. With one account chosen summed is empty, and
    // only the account in view passes the test below.
    for (const ledger::AccountEntry& account : window_.accountsShown() + summed) {
        const bool inView = account.databaseFile().compare(fileInView_, Qt::CaseInsensitive) == 0;
        if (inView && inViewSummed)
            continue;
        if (!planned(account.fileName) || (!inView && !summed.contains(account)))
            continue;
        // The rows of the account in view come from the grids' recordsets, as its digest does, so
        // the forecast and the balance it is added to rest on the same rows.
        if (inView) {
            inViewSummed = true;
            accounts.emplace_back(
                account.fileName,
                recurring::rowsOf(window_.controls().deposits.source->recordset(),
                                  window_.controls().withdrawals.source->recordset(), plan.value(),
                                  account.fileName));
            continue;
        }
        if (std::any_of(accounts.begin(), accounts.end(),
                        [&](const auto& a) { return a.first == account.fileName; }))
            continue;
        // The rows kept are those the plan's amounts pick: another plan picks others.
        if (forecastFor_.compare(fileInView_, Qt::CaseInsensitive) != 0 ||
            forecastPlan_ != plan.value()) {
            forecastOthers_.clear();
            forecastFor_ = fileInView_;
            forecastPlan_ = plan.value();
        }
        auto kept = forecastOthers_.find(account.databaseFile());
        if (kept == forecastOthers_.end()) {
            auto rows =
                recurring::readAccountRows(account.databaseFile(), plan.value(), account.fileName);
            // A file that can't be read is left out of the forecast and not kept, so the next call
            // tries it again.
            if (!rows)
                continue;
            kept = forecastOthers_.emplace(account.databaseFile(), std::move(rows.value())).first;
        }
        accounts.emplace_back(account.fileName, kept->second);
    }
    if (accounts.empty())
        return {};
    std::vector<QPointF> points;
    for (const recurring::MonthEndForecast& month :
         recurring::foreseeBalance(plan.value(), accounts, today(), state.value())) {
        // Month ends outside the year shown have no line to stand on.
        if (month.monthEnd.year() != *summary_.year)
            continue;
        for (std::size_t i = 0; i < summary_.lines.size(); ++i) {
            const ledger::SummaryLine& line = summary_.lines[i];
            // For example, a line at index 4 with a balance of 1200.50 and plannedCents of -25000
            // gives the point (4, 950.50). A line without a balance gets no point.
            if (line.month == month.monthEnd.month() && line.balance)
                points.emplace_back(double(i), *line.balance + double(month.plannedCents) / 100);
        }
    }
    return points;
}

} // namespace mainwindow
