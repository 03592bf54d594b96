// gestione-cc-dati import: a bank statement into an account, shown first and written with
// --apply. The file is read by the statement reader (statements/statementfile.h) and set against
// the account by the import plan (statements/importplan.h), as the window's dialog does.

#include "datatool/importreport.h"
#include "datatool/subcommand.h"
#include "platform/core/datafolderlock.h"
#include "platform/core/displayformat.h"
#include "statements/importmemory.h"
#include "statements/importplan.h"
#include "statements/statementfile.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace datatool
{

namespace
{

// Only apply is a flag; the others take a value. Leaving it out makes the run a listing that
// writes nothing to the account.
const QList<QCommandLineOption> kOptions{
    {QStringLiteral("ledger"), QString(), QStringLiteral("registro")},
    {QStringLiteral("format"), QString(), QStringLiteral("formato")},
    {QStringLiteral("separator"), QString(), QStringLiteral("carattere")},
    {QStringLiteral("date"), QString(), QStringLiteral("forma")},
    {QStringLiteral("decimal"), QString(), QStringLiteral("carattere")},
    {QStringLiteral("colonne"), QString(), QStringLiteral("ruoli")},
    {QStringLiteral("apply"), QString()},
};

// The work goes in one direction: options, a check of the path, the folder lock when writing, the
// read, the plan against the account, then either the listing or the write. Each step returns
// early on failure, so applyImport is reached only with a plan that was not refused.
class ImportCommand : public Subcommand
{
public:
    QString name() const override { return QStringLiteral("import"); }
    QString help() const override
    {
        return QStringLiteral(
            "  import CONTO [--ledger versamenti|prelievi|auto] FILE\n"
            "         [--format csv|qif|ofx|xlsx|xls|html|camt] [--separator C]\n"
            "         [--date gg/mm/aaaa|mm/gg/aaaa|aaaa-mm-gg] [--decimal ,|.]\n"
            "         [--colonne data=1,descrizione=3,dare=4,avere=5] [--apply]\n"
            "      legge un estratto conto (CSV, XLSX, XLS, tabella HTML, QIF, OFX/QFX, CAMT.053;\n"
            "      il formato si riconosce dal contenuto); senza --apply mostra soltanto che cosa\n"
            "      aggiungerebbe; un movimento è già presente se il registro ne ha uno con la\n"
            "      stessa data, lo stesso importo e la stessa descrizione (maiuscole, accenti e\n"
            "      spazi a parte), contati uno per uno; con --apply li scrive tutti insieme dopo\n"
            "      una copia di sicurezza; --ledger auto mette gli importi negativi nei prelievi;\n"
            "      senza --ledger il file deve distinguere da sé addebiti e accrediti (OFX, CAMT,\n"
            "      colonne dare e avere, una colonna registro); --colonne dice il ruolo delle\n"
            "      colonne (numerate da 1) dove l'intestazione non basta\n");
    }
    int run(const QStringList& arguments, Io& io, const QDateTime& now) override;
};

// Leaving --ledger out is not the same as giving auto: it yields ByFile, where the file itself has
// to tell debits from credits, while auto goes by the sign of the amounts. On an unknown name the
// target is left untouched.
std::optional<QString> readTarget(const QCommandLineParser& parser,
                                  statements::ImportTarget* target)
{
    const auto name = optionValue(parser, "ledger");
    if (!name)
        *target = statements::ImportTarget::ByFile;
    else if (*name == QLatin1String("versamenti"))
        *target = statements::ImportTarget::Deposits;
    else if (*name == QLatin1String("prelievi"))
        *target = statements::ImportTarget::Withdrawals;
    else if (*name == QLatin1String("auto"))
        *target = statements::ImportTarget::Auto;
    else
        return QStringLiteral("--ledger vuole versamenti, prelievi o auto.");
    return std::nullopt;
}

// --colonne data=1,descrizione=3: each role and its column, from 1.
std::optional<QString> readColumns(const QString& text, statements::ColumnRoles* roles)
{
    const QString form =
        QStringLiteral("--colonne vuole ruoli e colonne come data=1,descrizione=3,importo=4");
    // Empty parts are skipped, so a trailing comma as in "data=1," does no harm.
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList pair = part.split(QLatin1Char('='));
        bool isNumber = false;
        // A part without exactly one "=" takes the 0 branch and leaves isNumber false, so the next
        // check refuses it together with text that is not a number.
        const int column = pair.size() == 2 ? pair[1].trimmed().toInt(&isNumber) : 0;
        // Columns count from 1. The upper bound also limits how far the resize below can grow the
        // list on a mistyped number.
        if (!isNumber || column < 1 || column > 1000)
            return form + QStringLiteral(": «%1» non si legge.").arg(part);
        const auto role = statements::roleNamed(pair[0].trimmed().toLower());
        if (!role)
            return form + QStringLiteral(": «%1» non è un ruolo.").arg(pair[0].trimmed());
        // The list grows to the highest column named, with the gaps ignored:
        // "data=1,descrizione=3" ends with three entries, the middle one Ignored. A lower column
        // given later fits without resizing.
        if (roles->size() < column)
            roles->resize(column, statements::ColumnRole::Ignored);
        // Ignored marks a column that is still free, so "data=1,importo=1" is refused at its
        // second part. Only columns are checked for repeats here, not a role given to two columns.
        if ((*roles)[column - 1] != statements::ColumnRole::Ignored)
            return form + QStringLiteral(": la colonna %1 ha due ruoli.").arg(column);
        (*roles)[column - 1] = *role;
    }
    // Reached with nothing stored when the text held no parts at all, such as a lone comma.
    if (roles->isEmpty())
        return form + QLatin1Char('.');
    return std::nullopt;
}

// Options not given leave their fields as the caller passed them. After a returned message the
// structure may be partly filled and must not be used.
std::optional<QString> readOptions(const QCommandLineParser& parser, statements::ReadOptions* o)
{
    if (const auto format = optionValue(parser, "format")) {
        // The name is lowered first, so CSV and csv are the same. An unknown name leaves the
        // optional empty, which is what the next line tests.
        o->format = statements::formatNamed(format->toLower());
        if (!o->format)
            return QStringLiteral("--format vuole csv, qif, ofx, xlsx, xls, html o camt.");
    }
    QString problem;
    o->separator = singleChar(parser, "separator", &problem);
    o->decimalMark = singleChar(parser, "decimal", &problem);
    // singleChar takes a character of any kind, so the two marks that make sense are checked here.
    // A problem already recorded is replaced by this message, and by the one on the date form
    // below if that is wrong too.
    if (o->decimalMark && *o->decimalMark != ',' && *o->decimalMark != '.')
        problem = QStringLiteral("--decimal vuole , oppure .");
    if (const auto form = optionValue(parser, "date")) {
        // Each form is accepted with Italian or English letters, but only in lower case and with
        // exactly these separators.
        if (*form == QLatin1String("gg/mm/aaaa") || *form == QLatin1String("dd/mm/yyyy"))
            o->dateForm = statements::DateForm::DayMonthYear;
        else if (*form == QLatin1String("mm/gg/aaaa") || *form == QLatin1String("mm/dd/yyyy"))
            o->dateForm = statements::DateForm::MonthDayYear;
        else if (*form == QLatin1String("aaaa-mm-gg") || *form == QLatin1String("yyyy-mm-dd"))
            o->dateForm = statements::DateForm::YearMonthDay;
        else
            problem = QStringLiteral("--date vuole gg/mm/aaaa, mm/gg/aaaa o aaaa-mm-gg.");
    }
    // The columns are read only once the simpler options have no problem, so their message never
    // competes with one of these.
    if (!problem.isEmpty())
        return problem;
    if (const auto columns = optionValue(parser, "colonne")) {
        statements::ColumnRoles roles;
        if (auto wrong = readColumns(*columns, &roles))
            return wrong;
        o->roles = roles;
    }
    return std::nullopt;
}

// A statement is a regular file: a FIFO, a device or a folder would be waited on or read for
// ever. Asked before anything opens it.
std::optional<QString> notAStatement(const QString& source)
{
    struct stat info {
    };
    // stat follows symbolic links, so a link to a regular file is accepted and a link to a folder
    // is not. It looks at the path without opening it, which is why a pipe cannot block here.
    if (::stat(QFile::encodeName(source).constData(), &info) != 0)
        return QStringLiteral("Il file %1 non c'è o non si può leggere: non è stato letto nulla.")
            .arg(source);
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("%1 non è un file normale (è %2): un estratto conto è un file "
                              "salvato dalla banca.")
            .arg(source, S_ISDIR(info.st_mode)    ? QStringLiteral("una cartella")
                         : S_ISFIFO(info.st_mode) ? QStringLiteral("una pipe")
                                                  : QStringLiteral("un dispositivo"));
    return std::nullopt;
}

// Held for the whole import, as the window holds it: a window started meanwhile finds the folder
// taken, and one already running refuses the import.
platform::Result<std::unique_ptr<platform::DataFolderLock>> lockFolder()
{
    // The lock is tried first, and isHeld is asked only after a failure, to tell a folder in use
    // from any other reason. Only the first case gets the message about the open window; other
    // errors go back as they came.
    const QString folder = QString::fromLatin1(ledger::kDataFolder);
    auto taken = platform::DataFolderLock::acquire(folder);
    if (!taken && platform::DataFolderLock::isHeld(folder))
        return platform::Error{QStringLiteral("Gestione Conto Corrente è aperto su questa "
                                              "cartella dei dati: chiuderlo prima di importare."),
                               taken.error().detail};
    return taken;
}

// The statement read, with the roles last chosen for its header in this account where the
// user gives none and they differ from those recognised.
platform::Result<statements::StatementRead> readStatement(const QString& source,
                                                          statements::ReadOptions options,
                                                          const QString& account, Io& io)
{
    // Set by the reader when it used the stored columns, so that the user is told the roles did
    // not come from this command or from the header alone.
    bool remembered = false;
    auto read = statements::readWithRememberedColumns(source, options, account, &remembered);
    if (remembered)
        io.line(QStringLiteral("Colonne come scelte l'ultima volta per questa intestazione."));
    return read;
}

// Movements already in the ledger are not listed; they appear only as a count in the summary.
void listMovements(const statements::ImportPlan& plan, Io& io)
{
    for (const statements::PlannedMovement& m : plan.movements) {
        if (m.state == statements::MovementState::ToAdd)
            io.line(QStringLiteral("da aggiungere, ") + movementText(m, plan.read.format));
        else if (m.state == statements::MovementState::LeftOut)
            io.line(QStringLiteral("escluso, %1: «%2» %3")
                        .arg(placeText(m.place, plan.read.format), m.description, m.reason));
    }
}

// Returns the status of io.usage for a malformed command, that of io.fail or tellRefusal when the
// import cannot go on, and 0 for a listing or a completed write.
int ImportCommand::run(const QStringList& arguments, Io& io, const QDateTime& now)
{
    QCommandLineParser parser;
    if (const auto problem = parseArguments(parser, kOptions, name(), arguments))
        return io.usage(*problem);
    const QStringList words = parser.positionalArguments();
    // Both words are required, account first. Options may stand among them, since the parser has
    // already taken those out.
    if (words.size() != 2)
        return io.usage(QStringLiteral("import vuole un conto e un file: gestione-cc-dati import "
                                       "CONTO [--ledger versamenti|prelievi|auto] FILE"));
    const auto account = findAccount(words[0]);
    if (!account)
        return io.fail(unknownAccount(words[0]));
    statements::ImportTarget target = statements::ImportTarget::ByFile;
    if (auto problem = readTarget(parser, &target))
        return io.usage(*problem);
    statements::ReadOptions options;
    if (auto problem = readOptions(parser, &options))
        return io.usage(*problem);
    options.accountDigits = platform::plainNumber(account->number());
    const QString source = words[1];
    // Has to come before readStatement, which opens the file, and before the lock, so that a wrong
    // path is refused without taking the folder.
    if (const auto refused = notAStatement(source))
        return io.fail(*refused);
    const bool apply = parser.isSet(QStringLiteral("apply"));
    // Declared outside the block so that the lock lasts until run returns, covering the read, the
    // plan and the write. Inside it, the folder would be released before the plan is made, and the
    // ledger could change under it. A run without --apply takes no lock.
    std::unique_ptr<platform::DataFolderLock> lock;
    if (apply) {
        auto taken = lockFolder();
        if (!taken)
            return io.fail(taken.error().userMessage, taken.error().detail);
        lock = std::move(taken.value());
    }
    auto read = readStatement(QFileInfo(source).absoluteFilePath(), options, account->name(), io);
    if (!read)
        return io.fail(read.error().userMessage, read.error().detail);
    // A statement without a single movement is most likely not the file meant.
    if (read.value().movements.isEmpty() && read.value().leftOut.isEmpty() &&
        read.value().problems.isEmpty())
        return io.fail(QStringLiteral("Il file %1 non contiene movimenti: non è stato scritto "
                                      "nulla.")
                           .arg(source));
    // Copied now because the read is moved into the plan just below and must not be used
    // afterwards. Both are needed again after the write, to remember the columns.
    const QStringList header = read.value().header;
    const statements::ColumnRoles roles = read.value().roles;
    auto plan = statements::planImport(account->databaseFile(), std::move(read).value(), target);
    if (!plan)
        return io.fail(plan.error().userMessage, plan.error().detail);
    // Tested before --apply is looked at, so a statement that cannot be imported is refused with a
    // failure status in a listing too.
    if (plan.value().refused())
        return tellRefusal(plan.value(), source, io);
    // The listing ends here: nothing past this block runs without --apply, neither the write nor
    // the remembering of columns.
    if (!apply) {
        listMovements(plan.value(), io);
        tellSummary(plan.value(), false, io);
        return 0;
    }
    const auto applied = statements::applyImport(account->databaseFile(), plan.value(), now);
    if (!applied)
        return io.fail(applied.error().userMessage, applied.error().detail);
    // The roles the user gave are proposed for this header next time.
    if (options.roles && !header.isEmpty())
        (void)statements::rememberColumns(account->name(), header, roles);
    // By now the movements are written, which is why the result of rememberColumns is dropped:
    // failing to store the column roles does not turn a completed import into a failure.
    tellSummary(plan.value(), true, io);
    return 0;
}

} // namespace

std::unique_ptr<Subcommand> makeImportCommand()
{
    return std::make_unique<ImportCommand>();
}

} // namespace datatool
