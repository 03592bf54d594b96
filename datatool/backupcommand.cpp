// gestione-cc-dati backup list and backup restore: the backup copies of the data folder.

#include "datatool/subcommand.h"
#include "datatool/waitnote.h"
#include "ledger/accountbackups.h"
#include "ledger/ledgerfile.h"
#include "ledger/schema.h"
#include "platform/core/datafolderlock.h"
#include "platform/data/databasebackup.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <optional>

namespace datatool
{

namespace
{

const QString kDataFolder = QString::fromLatin1(ledger::kDataFolder);

// Holds no state: run picks the sub-command from the first word, and the two static methods do the
// work with what they are handed. Only restore writes account data, so only it is given now.
class BackupCommand : public Subcommand
{
public:
    QString name() const override { return QStringLiteral("backup"); }
    QString help() const override
    {
        // usage() in datatool.cpp appends this text as it stands to the other commands' help, so
        // it brings its own indentation and must end with a newline.
        return QStringLiteral(
            "  backup list [CONTO]\n"
            "      elenca le copie di sicurezza con data, dimensione e numero di movimenti\n"
            "  backup restore CONTO COPIA [--force]\n"
            "      rimette al suo posto la copia indicata, dopo una copia del file attuale;\n"
            "      rifiuta mentre il programma è aperto su questa cartella dei dati, e una copia\n"
            "      che il programma non potrebbe mostrare; una copia di un altro conto soltanto\n"
            "      con --force\n");
    }
    int run(const QStringList& arguments, Io& io, const QDateTime& now) override;

private:
    static int list(const QStringList& arguments, Io& io);
    static int restore(const QStringList& arguments, Io& io, const QDateTime& now);
};

int BackupCommand::run(const QStringList& arguments, Io& io, const QDateTime& now)
{
    // This test must come first, because the lines below index arguments[0], which an empty list
    // doesn't have.
    if (arguments.isEmpty())
        return io.usage(QStringLiteral("backup vuole list o restore."));
    // mid(1) drops the word just matched, so list and restore see only their own arguments,
    // counted from 0.
    if (arguments[0] == QLatin1String("list"))
        return list(arguments.mid(1), io);
    if (arguments[0] == QLatin1String("restore"))
        return restore(arguments.mid(1), io, now);
    return io.usage(QStringLiteral("backup vuole list o restore, non %1.").arg(arguments[0]));
}

int BackupCommand::list(const QStringList& arguments, Io& io)
{
    if (arguments.size() > 1)
        return io.usage(QStringLiteral("backup list vuole al più un conto."));
    // Stays empty when no account is given. A word that matches no account ends the command here,
    // so a mistyped name can't reach listBackups as an empty one.
    QString accountName;
    if (arguments.size() == 1) {
        const auto account = findAccount(arguments[0]);
        if (!account)
            return io.fail(unknownAccount(arguments[0]));
        accountName = account->name();
    }
    const auto copies = ledger::listBackups(kDataFolder, accountName);
    // Having no copies is an answer rather than a failure: the folder searched is named and the
    // exit status is 0.
    if (copies.isEmpty()) {
        io.line(QStringLiteral("Nessuna copia di sicurezza in %1.")
                    .arg(ledger::backupFolder(kDataFolder)));
        return 0;
    }
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    // A negative width pads on the right (text columns) and a positive one on the left (numbers).
    // The rows below repeat the same widths, 30, 19, 12, 11 and 11, so a change here has to be
    // made there too.
    io.line(QStringLiteral("%1 %2 %3 %4 %5")
                .arg(QStringLiteral("Copia"), -30)
                .arg(QStringLiteral("Data"), -19)
                .arg(QStringLiteral("Dimensione"), 12)
                .arg(QStringLiteral("Versamenti"), 11)
                .arg(QStringLiteral("Prelievi"), 11));
    for (const ledger::BackupCopy& c : copies) {
        const auto counts =
            platform::countRows(c.hostPath, {QString::fromLatin1(ledger::kDepositsTable),
                                             QString::fromLatin1(ledger::kWithdrawalsTable)});
        // The counts come back in the order the tables were asked for: deposits at 0, withdrawals
        // at 1. A copy whose rows can't be counted is still listed, with "?" in both columns, and
        // does not change the exit status.
        const QString d = counts ? QString::number(counts.value()[0]) : QStringLiteral("?");
        const QString w = counts ? QString::number(counts.value()[1]) : QStringLiteral("?");
        io.line(QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(c.fileName, -30)
                    .arg(c.taken.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), -19)
                    .arg(italian.formattedDataSize(c.size), 12)
                    .arg(d, 11)
                    .arg(w, 11));
    }
    return 0;
}

// Puts a copy in the place of an account's file. The checks run from the command line to the
// account, then the data folder lock, then the copy's owner, and each one returns before
// restoreAccount is called, so a refusal leaves the current file as it was.
int BackupCommand::restore(const QStringList& arguments, Io& io, const QDateTime& now)
{
    QCommandLineParser parser;
    if (const auto problem = parseArguments(parser, {{QStringLiteral("force"), QString()}},
                                            QStringLiteral("backup restore"), arguments))
        return io.usage(*problem);
    const QStringList words = parser.positionalArguments();
    if (words.size() != 2)
        return io.usage(QStringLiteral("backup restore vuole un conto e una copia."));
    const auto account = findAccount(words[0]);
    if (!account)
        return io.fail(unknownAccount(words[0]));
    const QString file = account->databaseFile();
    // A bare name is one of the copies of the backup folder; a path is taken as given.
    QString copy = words[1];
    // For example, "x.bak" becomes a file inside the backup folder, while "./x.bak" contains a
    // slash and is kept, to be resolved against the current directory by absoluteFilePath() below.
    if (!copy.contains(QLatin1Char('/')))
        copy = QDir(ledger::backupFolder(kDataFolder)).filePath(copy);
    // The running program is named before anything about the copy: closing it comes first.
    if (platform::DataFolderLock::isHeld(kDataFolder)) {
        // isHeld gives only a yes or no; trying to acquire the lock yields the error whose text
        // goes into the message. If the holder has let go in between, acquire succeeds, nothing is
        // reported and the restore goes on.
        auto taken = platform::DataFolderLock::acquire(kDataFolder);
        if (!taken)
            return io.fail(QStringLiteral("Il file dei dati \"%1\" non è stato ripristinato. "
                                          "%2 Chiudere il programma e riprovare.")
                               .arg(file, taken.error().userMessage),
                           taken.error().detail);
    }
    const QString name = account->name();
    // The owner is worked out from the copy's file name, not from its contents, so a renamed copy
    // counts as belonging to whatever its new name says. Case is ignored in the comparison, and
    // --force skips only this refusal, not the lock check above.
    const QString copyAccount = ledger::accountOfCopy(QFileInfo(copy).fileName());
    if (copyAccount.compare(name, Qt::CaseInsensitive) != 0 &&
        !parser.isSet(QStringLiteral("force")))
        return io.fail(QStringLiteral("La copia «%1» è del conto %2, non del conto %3: per "
                                      "metterla comunque al posto del conto %3 aggiungere "
                                      "--force.")
                           .arg(QFileInfo(copy).fileName(), copyAccount, name));
    std::optional<WaitNote> note;
    // The note sits in an optional so that its life can be ended by hand: it covers the restore
    // call, and reset() ends it before any result or error is written.
    note.emplace(io.err(), QStringLiteral("Ripristino di %1 in corso…").arg(file));
    auto restored = ledger::restoreAccount(file, QFileInfo(copy).absoluteFilePath(), now,
                                           ledger::ledgerTables());
    note.reset();
    if (!restored)
        return io.fail(restored.error().userMessage, restored.error().detail);
    // An empty path means there is no copy of the previous file to report, so the line is left
    // out.
    if (!restored.value().copy.isEmpty())
        io.line(QStringLiteral("Copia del file attuale: %1").arg(restored.value().copy));
    io.line(
        QStringLiteral("Ripristinato %1 dalla copia %2.").arg(file, QFileInfo(copy).fileName()));
    return 0;
}

} // namespace

// The class lives in an unnamed namespace, so other sources can get one only through this
// function, as a Subcommand.
std::unique_ptr<Subcommand> makeBackupCommand()
{
    return std::make_unique<BackupCommand>();
}

} // namespace datatool
