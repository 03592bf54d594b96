#include "statements/importplan.h"

#include "accountledgers_p.h"
#include "inparts_p.h"
#include "ledger/ledgerfile.h"
#include "platform/core/fieldtext.h"
#include "platform/core/foldedtext.h"
#include "platform/core/programpath.h"
#include "platform/data/sqliteconnection.h"
#include "statements/importmemory.h"

#include <algorithm>

namespace statements
{

namespace
{

struct Placed {
    ledger::Ledger ledger;
    std::int64_t cents;
};

// The ledger a movement goes to and its amount as that ledger holds it. A ledger the file names
// decides first, the withdrawals holding the debit's magnitude (a correction there, read as a
// credit, negative); an explicit ledger takes the amount as read (a debit of a file that marks
// them goes into the withdrawals as its magnitude); by the sign, a debit goes into the
// withdrawals with its sign dropped.
Placed place(const Movement& m, ImportTarget target, bool fileMarks)
{
    if (m.namedLedger)
        return {*m.namedLedger, *m.namedLedger == ledger::Ledger::Withdrawals ? -m.cents : m.cents};
    switch (target) {
    case ImportTarget::Deposits:
        return {ledger::Ledger::Deposits, m.cents};
    case ImportTarget::Withdrawals:
        return {ledger::Ledger::Withdrawals, fileMarks ? -m.cents : m.cents};
    case ImportTarget::ByFile:
    case ImportTarget::ByDefault:
    case ImportTarget::Auto:
        break;
    }
    return m.cents < 0 ? Placed{ledger::Ledger::Withdrawals, -m.cents}
                       : Placed{ledger::Ledger::Deposits, m.cents};
}

// Amounts of ten thousand billion or more are refused everywhere in the program.
constexpr std::int64_t kLargestCents = 1'000'000'000'000'000;

// Why a movement as read cannot be a ledger's row, or nothing: each reader gives whole movements,
// and this holds the ledger to it whichever reader it was. The description is made one line of
// visible text as every description stored is (fieldtext.h).
std::optional<QString> unstorable(QString& description, const QDate& date, std::int64_t cents)
{
    const int year = date.year();
    if (!date.isValid() || year < 1000 || year > 9999)
        return QStringLiteral("la data non è valida");
    if (cents >= kLargestCents || cents <= -kLargestCents)
        return QStringLiteral("l'importo è di diecimila miliardi o più");
    if (const auto refused = platform::foldFieldText(description))
        return QStringLiteral("la descrizione contiene un carattere di controllo (%1), che non "
                              "si può salvare")
            .arg(platform::characterCode(*refused));
    return std::nullopt;
}

// The movements to write and those left out, merged in file order; a movement that cannot be
// stored is a problem of its line. Each movement's place in the plan is its own index and the
// lines left out before it, so the movements are planned in parts, apart.
QVector<PlannedMovement> plannedMovements(StatementRead& read, ImportTarget target)
{
    const QVector<Movement>& moves = read.movements;
    const QVector<LeftOutMovement>& out = read.leftOut;
    QVector<PlannedMovement> planned(moves.size() + out.size());
    const auto lineOf = [](const auto& item, std::int64_t line) { return item.place.line < line; };
    // A line left out goes after every movement of an earlier line or of its own.
    const auto notAfter = [](std::int64_t line, const Movement& m) { return line < m.place.line; };
    for (qsizetype j = 0; j < out.size(); ++j) {
        const qsizetype before =
            std::upper_bound(moves.cbegin(), moves.cend(), out[j].place.line, notAfter) -
            moves.cbegin();
        PlannedMovement& p = planned[j + before];
        p.place = out[j].place;
        p.description = out[j].text;
        p.state = MovementState::LeftOut;
        p.reason = out[j].reason;
    }
    std::vector<QVector<StatementProblem>> problems(kMostParts);
    inParts(0, moves.size(), [&](int k, qsizetype begin, qsizetype end) {
        qsizetype left = begin < end ? std::lower_bound(out.cbegin(), out.cend(),
                                                        moves[begin].place.line, lineOf) -
                                           out.cbegin()
                                     : 0;
        for (qsizetype i = begin; i < end; ++i) {
            const Movement& m = moves[i];
            while (left < out.size() && out[left].place.line < m.place.line)
                ++left;
            const Placed where = place(m, target, read.marksDebitCredit);
            PlannedMovement& p = planned[i + left];
            p.place = m.place;
            p.ledger = where.ledger;
            p.date = m.date;
            p.cents = where.cents;
            p.description = m.description;
            if (const auto why = unstorable(p.description, p.date, p.cents))
                problems[std::size_t(k)].push_back({m.place, *why});
        }
    });
    for (const QVector<StatementProblem>& part : problems)
        read.problems += part;
    // Every movement is in the plan now, with its text shared: the statement's own list would
    // only double what a large statement holds.
    read.movements = QVector<Movement>();
    std::stable_sort(read.problems.begin(), read.problems.end(),
                     [](const StatementProblem& a, const StatementProblem& b) {
                         return a.place.line < b.place.line;
                     });
    return planned;
}

// Each movement's group among its ledger's, grouped on that ledger's walk thread: the
// movements of the two ledgers are apart, so are the entries each thread writes.
struct Grouping {
    MovementGroups groups[2];
    std::vector<std::uint32_t> groupOf; // for each movement of plan.movements, left-out ones too

    void groupLedger(const ImportPlan& plan, ledger::Ledger ledger)
    {
        MovementGroups& mine = groups[int(ledger)];
        mine.reserve(std::size_t(
            std::count_if(plan.movements.cbegin(), plan.movements.cend(),
                          [ledger](const PlannedMovement& m) { return m.ledger == ledger; })));
        QByteArray utf8;
        for (qsizetype i = 0; i < plan.movements.size(); ++i) {
            const PlannedMovement& m = plan.movements[i];
            if (m.state != MovementState::LeftOut && m.ledger == ledger)
                groupOf[std::size_t(i)] =
                    mine.add(m.ledger, m.date.toJulianDay(), m.cents, utf8Of(m.description, utf8));
        }
    }
};

// Marks as already there, one for one, the movements the ledgers hold, and counts each
// ledger's part: of n equal movements, the first k of the file are the k the ledger holds.
void markHeld(ImportPlan& plan, Grouping& grouping)
{
    for (qsizetype i = 0; i < plan.movements.size(); ++i) {
        PlannedMovement& m = plan.movements[i];
        if (m.state == MovementState::LeftOut)
            continue;
        LedgerPlan& ledger =
            m.ledger == ledger::Ledger::Deposits ? plan.deposits : plan.withdrawals;
        MovementGroups& groups = grouping.groups[int(m.ledger)];
        const std::uint32_t group = grouping.groupOf[std::size_t(i)];
        if (groups.held(group) > 0) {
            groups.take(group);
            m.state = MovementState::AlreadyThere;
            ++ledger.alreadyThere;
        } else {
            ++ledger.toAdd;
            ledger.toAddCents = saturatingSum(ledger.toAddCents, m.cents);
        }
    }
}

// The account's balance at the closing balance's date once the import is done, the difference,
// and whether it is the one remembered from the last statement.
void compareClosing(ImportPlan& plan, const LedgersRead& ledgers, const QString& accountFile)
{
    const StatedBalance& closing = *plan.read.closingBalance;
    std::int64_t account = closing.date.isValid() ? ledgers.balanceUpToCents : ledgers.balanceCents;
    for (const PlannedMovement& m : plan.movements) {
        if (m.state != MovementState::ToAdd || (closing.date.isValid() && m.date > closing.date))
            continue;
        account = m.ledger == ledger::Ledger::Deposits ? saturatingSum(account, m.cents)
                                                       : saturatingDifference(account, m.cents);
    }
    plan.accountBalanceAtClosing = account;
    plan.closingDifference = saturatingDifference(closing.cents, account);
    // A memory that does not read is named by the check; here it only leaves the two unsaid.
    if (const auto memory = ImportMemory::read()) {
        const auto last = memory.value().lastDifference(memoryAccount(accountFile));
        plan.sameDifferenceAsLast = last && *last == *plan.closingDifference;
    }
}

} // namespace

platform::Result<ImportPlan> planImport(const QString& accountFile, StatementRead read,
                                        ImportTarget target)
{
    if (target == ImportTarget::ByFile && !read.marksDebitCredit)
        return platform::Error{
            QStringLiteral("Il file non distingue da sé i versamenti dai prelievi: indicare il "
                           "registro con --ledger versamenti, prelievi o auto."),
            QStringLiteral("statement has no debit/credit marks")};
    if (const auto checked = ledger::checkLedgerFile(accountFile); !checked.ok())
        return checked.error;
    const QString failed =
        QStringLiteral("Impossibile leggere i movimenti del file dei dati \"%1\".")
            .arg(accountFile);
    ImportPlan plan;
    plan.read = std::move(read);
    plan.movements = plannedMovements(plan.read, target);
    Grouping grouping;
    grouping.groupOf.resize(std::size_t(plan.movements.size()));
    const auto work = [&](ledger::Ledger ledger) {
        return LedgerWork{&grouping.groups[int(ledger)],
                          [&grouping, &plan, ledger] { grouping.groupLedger(plan, ledger); }};
    };
    const QDate upTo = plan.read.closingBalance ? plan.read.closingBalance->date : QDate();
    auto ledgers = readAccountLedgers(accountFile, upTo, work(ledger::Ledger::Deposits),
                                      work(ledger::Ledger::Withdrawals), failed);
    if (!ledgers)
        return ledgers.error();
    markHeld(plan, grouping);
    plan.ledgersDigest = ledgers.value().digest;
    plan.balanceBeforeCents = ledgers.value().balanceCents;
    plan.balanceAfterCents =
        saturatingDifference(saturatingSum(plan.balanceBeforeCents, plan.deposits.toAddCents),
                             plan.withdrawals.toAddCents);
    if (plan.read.closingBalance)
        compareClosing(plan, ledgers.value(), accountFile);
    return plan;
}

} // namespace statements
