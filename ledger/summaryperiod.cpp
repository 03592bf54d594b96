// A summary of one year or of all the years, from the months of one or more accounts.

#include "ledger/monthlysummary.h"

#include <algorithm>
#include <set>

namespace ledger
{

namespace
{

// Holds the months of several accounts merged under their month keys. Rows without a date stand
// apart, since they have no key to sort under.
struct Together {
    std::map<int, Flows> months;
    Flows undated;
};

// A month found in several accounts becomes one entry, because each account's flows are added to
// the same key. An empty account list gives no months.
Together together(const std::vector<const AccountDigest*>& accounts)
{
    Together all;
    for (const AccountDigest* account : accounts) {
        for (const auto& [key, flows] : account->months)
            all.months[key].add(flows);
        all.undated.add(account->undated);
    }
    return all;
}

// The running balance: deposits and withdrawals summed apart and taken one from the other, as
// the main window takes its balance from its two totals.
struct Running {
    Flows flows;
    Figure balance() const { return subtract(flows.deposits.value(), flows.withdrawals.value()); }
};

// Adds the flows to running before reading the balance, so a line's balance includes its own
// flows. Lines must therefore be built in display order, and once each. With 100 deposited and 30
// withdrawn so far, a line of 50 and 20 gets difference 30 and balance 100.
SummaryLine lineOf(const QString& label, int year, int month, const Flows& flows, Running& running)
{
    running.flows.add(flows);
    SummaryLine line;
    line.label = label;
    line.year = year;
    line.month = month;
    line.deposits = flows.deposits.value();
    line.withdrawals = flows.withdrawals.value();
    line.difference = subtract(line.deposits, line.withdrawals);
    line.balance = running.balance();
    line.rows = flows.rows;
    return line;
}

QString yearLabel(int year)
{
    return QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
}

// Flows before the year go into running but not into period: the balances carry them on, while the
// total counts the year alone. Undated rows enter neither.
void summarizeYear(const Together& all, int year, Summary& summary, Running& running, Flows& period)
{
    const int first = AccountDigest::monthKey(year, 1);
    // The map is sorted by key, so the walk can stop at the first month that is not before
    // January.
    for (auto it = all.months.begin(); it != all.months.end() && it->first < first; ++it)
        running.flows.add(it->second);
    summary.openingBalance = running.balance();
    for (int month = 1; month <= 12; ++month) {
        // A month without an entry still gets a line, with empty flows and the previous balance,
        // so a year has twelve lines.
        const auto it = all.months.find(AccountDigest::monthKey(year, month));
        const Flows flows = it != all.months.end() ? it->second : Flows{};
        period.add(flows);
        summary.lines.push_back(lineOf(monthName(month), year, month, flows, running));
    }
}

// Undated rows come last, under year 0 and month 0, so they change the final balance but no year's
// balance.
void summarizeAllYears(const Together& all, Summary& summary, Running& running, Flows& period)
{
    std::map<int, Flows> years;
    for (const auto& [key, flows] : all.months)
        years[Summary::yearOfKey(key)].add(flows);
    for (const auto& [year, flows] : years) {
        period.add(flows);
        summary.lines.push_back(lineOf(yearLabel(year), year, 0, flows, running));
    }
    if (all.undated.rows > 0) {
        period.add(all.undated);
        summary.lines.push_back(lineOf(QStringLiteral("Senza data"), 0, 0, all.undated, running));
    }
}

std::vector<Withdrawal> largestOf(const std::vector<const AccountDigest*>& accounts,
                                  std::optional<int> year)
{
    std::vector<Withdrawal> largest;
    for (const AccountDigest* account : accounts) {
        for (const auto& [y, kept] : account->largest) {
            if (!year || y == *year)
                largest.insert(largest.end(), kept.begin(), kept.end());
        }
    }
    // The stable sort leaves equal amounts in the order they were gathered, account by account, so
    // the cut below gives the same list each time.
    std::stable_sort(largest.begin(), largest.end(),
                     [](const Withdrawal& a, const Withdrawal& b) { return a.amount > b.amount; });
    if (largest.size() > std::size_t(kLargestWithdrawals))
        largest.resize(std::size_t(kLargestWithdrawals));
    return largest;
}

} // namespace

// Keys 0 to 11 give year 0, -1 and -12 both give -1, and -13 gives -2.
int Summary::yearOfKey(int key)
{
    // Floor division: the months of a year before year 0 would not share its key otherwise.
    return key >= 0 ? key / 12 : -((-key + 11) / 12);
}

std::vector<int> yearsWithRows(const std::vector<const AccountDigest*>& accounts)
{
    std::set<int> years;
    for (const AccountDigest* account : accounts) {
        for (const auto& [key, flows] : account->months) {
            if (flows.rows > 0)
                years.insert(Summary::yearOfKey(key));
        }
    }
    return {years.begin(), years.end()};
}

Summary summarize(const std::vector<const AccountDigest*>& accounts, std::optional<int> year)
{
    const Together all = together(accounts);
    Summary summary;
    summary.year = year;
    summary.undatedRows = all.undated.rows;
    Running running;
    Flows period;
    if (year)
        summarizeYear(all, *year, summary, running, period);
    else
        summarizeAllYears(all, summary, running, period);
    // A separate Running keeps the period from being added twice to running. The balance it yields
    // lacks the opening balance, so the next line replaces it: opening at 100 with a period of +30
    // ends at 130.
    Running whole;
    summary.total = lineOf(QStringLiteral("Totale"), year.value_or(0), 0, period, whole);
    summary.total.balance = running.balance();
    summary.amountsWithoutValue = period.amountsWithoutValue;
    summary.largest = largestOf(accounts, year);
    return summary;
}

} // namespace ledger
