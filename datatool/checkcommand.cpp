// gestione-cc-dati check: the start-up check of the data folder and the integrity of every
// account file.

#include "categories/categoryrules.h"
#include "datatool/subcommand.h"
#include "ledger/schema.h"
#include "ledger/startupcheck.h"
#include "platform/core/counttext.h"
#include "platform/core/programpath.h"
#include "platform/data/databasebackup.h"
#include "recurring/recurringplan.h"
#include "recurring/recurringstate.h"
#include "statements/importmemory.h"

#include <QFileInfo>

namespace datatool
{

namespace
{

class CheckCommand : public Subcommand
{
public:
    QString name() const override { return QStringLiteral("check"); }
    QString help() const override
    {
        return QStringLiteral(
            "  check\n"
            "      controlla la cartella dei dati, i file delle categorie, dei movimenti\n"
            "      ricorrenti e delle importazioni e l'integrità di ogni file dei conti\n");
    }
    int run(const QStringList& arguments, Io& io, const QDateTime& now) override;
};

// One line of the table: the file, its state and its rows; false when the file has a problem.
bool checkAccount(const ledger::AccountEntry& account, Io& io)
{
    // The program path is what the user sees in the table; the host path made from it is what the
    // file functions open.
    const QString file = account.databaseFile();
    const QString host = platform::hostPath(file);
    QString state = QStringLiteral("ok");
    QString deposits = QStringLiteral("-"), withdrawals = QStringLiteral("-");
    // Becomes true only in the branch where the file exists, passes the integrity check and has
    // both tables counted. The other branches just set the state and leave the dashes in the count
    // columns.
    bool fine = false;
    // The order of the tests decides the word shown: existence comes first so that an absent file
    // reads "manca" and not "DANNEGGIATO", and rows are counted only once integrity has passed.
    if (!QFileInfo(host).isFile()) {
        state = QStringLiteral("manca");
    } else if (const auto checked = platform::checkIntegrity(host, file); !checked) {
        state = QStringLiteral("DANNEGGIATO");
    } else if (const auto counts =
                   platform::countRows(host, {QString::fromLatin1(ledger::kDepositsTable),
                                              QString::fromLatin1(ledger::kWithdrawalsTable)});
               counts) {
        deposits = QString::number(counts.value()[0]);
        withdrawals = QString::number(counts.value()[1]);
        fine = true;
    } else {
        // Reached when the file is intact but the deposits and withdrawals tables could not be
        // counted.
        state = QStringLiteral("senza tabelle");
    }
    io.line(QStringLiteral("%1 %2 %3 %4")
                .arg(file, -30)
                .arg(state, -12)
                .arg(deposits, 12)
                .arg(withdrawals, 12));
    return fine;
}

// Runs every check whatever the earlier ones found, so that one run shows all the problems
// together. Nothing returns early after the argument test; each failure prints its message and
// adds one to the tally.
int CheckCommand::run(const QStringList& arguments, Io& io, const QDateTime&)
{
    if (!arguments.isEmpty())
        return io.usage(QStringLiteral("check non vuole argomenti."));
    int failures = 0;
    // A failure here does not prevent the table of accounts below, which may show which file is at
    // fault.
    if (const auto ready = ledger::checkStartup(); !ready) {
        io.line(ready.error().userMessage);
        io.line(QString());
        ++failures;
    } else {
        io.line(QStringLiteral("Controllo di avvio: tutto a posto."));
    }
    if (const auto rules = categories::readCategoryRulesFile(); !rules) {
        io.line(rules.error().userMessage);
        ++failures;
    }
    if (const auto plan = recurring::readPlan(); !plan) {
        io.line(plan.error().userMessage);
        ++failures;
    }
    if (const auto state = recurring::readState(); !state) {
        io.line(state.error().userMessage);
        ++failures;
    }
    // What the import remembers: a mistake made by hand is named by its line.
    if (const auto memory = statements::ImportMemory::read(); !memory) {
        io.line(memory.error().userMessage);
        io.line(QString());
        ++failures;
    }
    io.line(QStringLiteral("%1 %2 %3 %4")
                .arg(QStringLiteral("File"), -30)
                .arg(QStringLiteral("Integrità"), -12)
                .arg(QStringLiteral("Versamenti"), 12)
                .arg(QStringLiteral("Prelievi"), 12));
    // checkAccount prints its row in either case; its result only feeds the tally. An account adds
    // at most one, however many things are wrong with its file.
    for (const ledger::AccountEntry& account : ledger::accounts()) {
        if (!checkAccount(account, io))
            ++failures;
    }
    // The tally becomes the exit status as well as the closing message. For example, a mistake in
    // the categories file plus two damaged accounts gives 3 and a failure, even though the table
    // was printed in full.
    if (failures > 0)
        return io.fail(QStringLiteral("Il controllo ha trovato %1.")
                           .arg(platform::countText(failures, QStringLiteral("problema"),
                                                    QStringLiteral("problemi"))));
    return 0;
}

} // namespace

std::unique_ptr<Subcommand> makeCheckCommand()
{
    return std::make_unique<CheckCommand>();
}

} // namespace datatool
