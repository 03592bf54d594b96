// gestione-cc-dati ricorrenti: the plan of the movements that come back, with the next date of
// each; the dates due up to a day not yet in their ledger; the balance foreseen.

#include "datatool/subcommand.h"
#include "platform/core/displayformat.h"
#include "recurring/duedates.h"
#include "recurring/duemovements.h"

#include <QCommandLineParser>

namespace datatool
{

namespace
{

// fino takes a date and previsione is a flag. With neither, the command lists the plan.
const QList<QCommandLineOption> kOptions{
    {QStringLiteral("fino"), QString(), QStringLiteral("data")},
    {QStringLiteral("previsione"), QString()},
};

// run reads the plan and picks one of three answers: the forecast, the dates due, or the plan
// itself. The three methods get all they need as arguments and keep no state between them.
class RecurringCommand : public Subcommand
{
public:
    QString name() const override { return QStringLiteral("ricorrenti"); }
    QString help() const override
    {
        return QStringLiteral(
            "  ricorrenti [CONTO]\n"
            "      elenca i movimenti ricorrenti del file ricorrenti.txt, con la prossima data\n"
            "  ricorrenti CONTO --fino GG/MM/AAAA\n"
            "      ogni data dovuta fino a quel giorno che il registro non ha ancora\n"
            "  ricorrenti CONTO|tutti --previsione\n"
            "      il saldo previsto alla fine di questo mese e dei dodici seguenti\n");
    }
    int run(const QStringList& arguments, Io& io, const QDateTime& now) override;

private:
    int listPlan(const QVector<recurring::RecurringMovement>& plan,
                 const std::optional<ledger::AccountEntry>& account, const QDate& today, Io& io);
    int listDue(const QVector<recurring::RecurringMovement>& plan,
                const ledger::AccountEntry& account, const QDate& until, Io& io);
    int foresee(const QVector<recurring::RecurringMovement>& plan,
                const QVector<ledger::AccountEntry>& accounts, const QDate& today, Io& io);
};

QString euro(std::int64_t cents)
{
    return platform::formatNumber(double(cents) / 100.0, QStringLiteral("#,##0.00"));
}

// Shows the name of the ledger's table itself, so a change to those constants also changes what
// this command prints.
QString ledgerName(ledger::Ledger l)
{
    return QLatin1String(l == ledger::Ledger::Deposits ? ledger::kDepositsTable
                                                       : ledger::kWithdrawalsTable);
}

QString shortDate(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// A movement is tied to its account by file name, not by the displayed name, and upper or lower
// case makes no difference.
bool ofAccount(const recurring::RecurringMovement& m, const ledger::AccountEntry& account)
{
    return m.accountFile.compare(account.fileName, Qt::CaseInsensitive) == 0;
}

// Prints one row per movement in the order of the plan, not by date. An empty account means the
// movements of all accounts.
int RecurringCommand::listPlan(const QVector<recurring::RecurringMovement>& plan,
                               const std::optional<ledger::AccountEntry>& account,
                               const QDate& today, Io& io)
{
    // A negative width pads on the right and a positive one on the left, so texts line up at their
    // start and amounts at their end. The widths are minimums: a longer description is not cut but
    // pushes the rest along. The rows below must use the same widths.
    io.line(QStringLiteral("%1 %2 %3 %4 %5 %6")
                .arg(QStringLiteral("Prossima"), -10)
                .arg(QStringLiteral("Conto"), -14)
                .arg(QStringLiteral("Registro"), -10)
                .arg(QStringLiteral("Descrizione"), -28)
                .arg(QStringLiteral("Importo"), 12)
                .arg(QStringLiteral("Frequenza")));
    for (const recurring::RecurringMovement& m : plan) {
        if (account && !ofAccount(m, *account))
            continue;
        const auto next = recurring::nextDateDue(m, today);
        // A movement with no next date shows "finito". The rows have seven markers against the six
        // of the heading because the frequency and its day share the last column.
        io.line(QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                    .arg(next ? shortDate(*next) : QStringLiteral("finito"), -10)
                    .arg(m.accountFile, -14)
                    .arg(ledgerName(m.ledger), -10)
                    .arg(m.description, -28)
                    .arg(euro(m.cents), 12)
                    .arg(recurring::frequencyWord(m.frequency))
                    .arg(m.day));
    }
    return 0;
}

int RecurringCommand::listDue(const QVector<recurring::RecurringMovement>& plan,
                              const ledger::AccountEntry& account, const QDate& until, Io& io)
{
    auto rows = recurring::readAccountRows(account.databaseFile(), plan, account.fileName);
    if (!rows)
        return io.fail(rows.error().userMessage);
    auto state = recurring::readState();
    if (!state)
        return io.fail(state.error().userMessage);
    // The search starts from the earliest start date among this account's movements, and never
    // after until. With until 31/03/2026 and starts on 10/02/2026 and 15/01/2026, first becomes
    // 15/01/2026; if no movement belongs to the account it stays equal to until.
    QDate first = until;
    for (const recurring::RecurringMovement& m : plan)
        if (ofAccount(m, account))
            first = std::min(first, m.from);
    // When nothing is due, no line is printed and the status is still 0.
    for (const recurring::DueMovement& due : recurring::dueNotRegistered(
             plan, account.fileName, rows.value(), first, until, state.value()))
        io.line(QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(shortDate(due.date), account.name(), ledgerName(due.movement.ledger),
                         due.movement.description, euro(due.movement.cents)));
    return 0;
}

int RecurringCommand::foresee(const QVector<recurring::RecurringMovement>& plan,
                              const QVector<ledger::AccountEntry>& accounts, const QDate& today,
                              Io& io)
{
    // Pairs each account's file name with its rows, so that the forecast can match them to the
    // movements of the plan. All accounts are read before the heading is printed, and one that
    // fails ends the command without a partial table.
    std::vector<std::pair<QString, recurring::AccountRows>> read;
    for (const ledger::AccountEntry& account : accounts) {
        auto rows = recurring::readAccountRows(account.databaseFile(), plan, account.fileName);
        if (!rows)
            return io.fail(rows.error().userMessage);
        read.emplace_back(account.fileName, std::move(rows.value()));
    }
    auto state = recurring::readState();
    if (!state)
        return io.fail(state.error().userMessage);
    io.line(QStringLiteral("%1 %2 %3")
                .arg(QStringLiteral("Fine mese"), -12)
                .arg(QStringLiteral("Saldo previsto"), 16)
                .arg(QStringLiteral("Ricorrenti"), 16));
    // The accounts go into one call together, so tutti gives a single table for all of them rather
    // than one for each.
    for (const recurring::MonthEndForecast& month :
         recurring::foreseeBalance(plan, read, today, state.value()))
        io.line(QStringLiteral("%1 %2 %3")
                    .arg(shortDate(month.monthEnd), -12)
                    .arg(euro(month.balanceCents), 16)
                    .arg(euro(month.plannedCents), 16));
    return 0;
}

// The plan is read before the account is looked up, so a plan that cannot be read is reported
// first, even if the account is unknown as well.
int RecurringCommand::run(const QStringList& arguments, Io& io, const QDateTime& now)
{
    QCommandLineParser parser;
    if (const auto problem = parseArguments(parser, kOptions, name(), arguments))
        return io.usage(*problem);
    const QStringList words = parser.positionalArguments();
    if (words.size() > 1)
        return io.usage(QStringLiteral("ricorrenti vuole al più un conto."));
    auto plan = recurring::readPlan();
    if (!plan)
        return io.fail(plan.error().userMessage);
    // The word tutti, in any case, stands for every account and is never looked up as an account
    // name.
    const bool all =
        !words.isEmpty() && words[0].compare(QLatin1String("tutti"), Qt::CaseInsensitive) == 0;
    std::optional<ledger::AccountEntry> account;
    if (!words.isEmpty() && !all) {
        account = findAccount(words[0]);
        if (!account)
            return io.fail(unknownAccount(words[0]));
    }
    // Looked at before --fino: if both are given the forecast is made, and the date is not even
    // read.
    if (parser.isSet(QStringLiteral("previsione"))) {
        if (words.isEmpty())
            return io.usage(QStringLiteral("--previsione vuole un conto, o tutti."));
        // account can be dereferenced here: there is a word, and if it is not tutti the lookup
        // above either filled account or returned.
        return foresee(plan.value(), all ? ledger::accounts() : QVector{*account}, now.date(), io);
    }
    QString problem;
    const auto until = dateOption(parser, "fino", &problem);
    if (!problem.isEmpty())
        return io.usage(problem);
    if (until) {
        // Also refuses tutti, which leaves account empty: dates due are listed for one account at
        // a time.
        if (!account)
            return io.usage(QStringLiteral("--fino vuole un conto."));
        return listDue(plan.value(), *account, *until, io);
    }
    if (all)
        account.reset();
    // Reached with neither option. Without a word, or with tutti, account is empty and the whole
    // plan is listed.
    return listPlan(plan.value(), account, now.date(), io);
}

} // namespace

std::unique_ptr<Subcommand> makeRecurringCommand()
{
    return std::make_unique<RecurringCommand>();
}

} // namespace datatool
