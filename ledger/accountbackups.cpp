#include "ledger/accountbackups.h"

#include "platform/core/datafolderlock.h"
#include "platform/core/programpath.h"
#include "platform/data/databasebackup.h"
#include "platform/data/sqliteconnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cstdio>

namespace ledger
{

using namespace platform;

namespace
{

constexpr int kNewestKept = 10;
constexpr int kMonthsKept = 12;

const QRegularExpression& copyName()
{
    static const QRegularExpression re(QStringLiteral("^(.+)-(\\d{8}-\\d{6})(?:-(\\d+))?\\.mdb$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

QString dataFolderOf(const QString& accountFile)
{
    const qsizetype cut = std::max(accountFile.lastIndexOf(QLatin1Char('\\')),
                                   accountFile.lastIndexOf(QLatin1Char('/')));
    return cut < 0 ? QString() : accountFile.left(cut);
}

QString accountOf(const QString& accountFile)
{
    return QFileInfo(hostPath(accountFile)).completeBaseName();
}

// Whether two database files hold the same bytes; read in blocks, never whole, through SQLite's
// own file handles, as nothing else may open a database file of this process
// (SqliteConnection::readBytes).
bool sameContent(const QString& a, const QString& b)
{
    using OpenMode = SqliteConnection::OpenMode;
    auto fa = SqliteConnection::open(a, a, OpenMode::ReadOnly);
    auto fb = SqliteConnection::open(b, b, OpenMode::ReadOnly);
    if (!fa || !fb)
        return false;
    auto size = fa.value()->fileSize();
    auto otherSize = fb.value()->fileSize();
    if (!size || !otherSize || size.value() != otherSize.value())
        return false;
    constexpr qint64 kBlock = 1 << 20;
    for (qint64 offset = 0; offset < size.value(); offset += kBlock) {
        auto blockA = fa.value()->readBytes(offset, kBlock);
        auto blockB = fb.value()->readBytes(offset, kBlock);
        if (!blockA || !blockB || blockA.value() != blockB.value())
            return false;
    }
    return true;
}

} // namespace

QString backupFolder(const QString& dataFolder)
{
    return QDir(hostPath(dataFolder)).filePath(QStringLiteral("backup"));
}

QString backupFileName(const QString& account, const QDateTime& taken)
{
    return account + QLatin1Char('-') + taken.toString(QStringLiteral("yyyyMMdd-HHmmss")) +
           QStringLiteral(".mdb");
}

QVector<BackupCopy> listBackups(const QString& dataFolder, const QString& account)
{
    QVector<BackupCopy> copies;
    const QDir folder(backupFolder(dataFolder));
    const QFileInfoList files = folder.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& info : files) {
        const auto match = copyName().match(info.fileName());
        if (!match.hasMatch())
            continue;
        if (!account.isEmpty() && match.captured(1).compare(account, Qt::CaseInsensitive) != 0)
            continue;
        QDateTime taken =
            QDateTime::fromString(match.captured(2), QStringLiteral("yyyyMMdd-HHmmss"));
        if (!taken.isValid())
            continue;
        // Copies of one second are told apart by a counter: the later one has a higher counter.
        taken = taken.addMSecs(std::min(999, match.captured(3).toInt()));
        copies.push_back(
            {info.fileName(), info.absoluteFilePath(), match.captured(1), taken, info.size()});
    }
    std::stable_sort(copies.begin(), copies.end(),
                     [](const BackupCopy& a, const BackupCopy& b) { return a.taken > b.taken; });
    return copies;
}

QVector<BackupCopy> copiesToRemove(QVector<BackupCopy> copies, const QDateTime& now)
{
    std::stable_sort(copies.begin(), copies.end(),
                     [](const BackupCopy& a, const BackupCopy& b) { return a.taken > b.taken; });
    const QDate thisMonth(now.date().year(), now.date().month(), 1);
    const QDate firstMonth = thisMonth.addMonths(-(kMonthsKept - 1));
    QSet<int> monthsSeen;
    QVector<BackupCopy> removed;
    for (int i = 0; i < copies.size(); ++i) {
        const QDate day = copies[i].taken.date();
        const QDate month(day.year(), day.month(), 1);
        const int key = day.year() * 12 + day.month();
        // Newest first: the first copy met of a month is that month's newest.
        const bool newestOfMonth =
            month >= firstMonth && month <= thisMonth && !monthsSeen.contains(key);
        if (newestOfMonth)
            monthsSeen.insert(key);
        if (i >= kNewestKept && !newestOfMonth)
            removed.push_back(copies[i]);
    }
    return removed;
}

Result<BackupOutcome> copyAccount(const QString& accountFile, const QDateTime& now)
{
    const QString source = hostPath(accountFile);
    if (!QFileInfo(source).isFile())
        return BackupOutcome{BackupOutcome::Kind::NoFile, QString(), 0};
    const QString dataFolder = dataFolderOf(accountFile);
    const QString account = accountOf(accountFile);
    const QString folder = backupFolder(dataFolder);
    const QString failed =
        QStringLiteral("Impossibile fare la copia di sicurezza del file dei dati \"%1\".")
            .arg(accountFile);
    // The folder is made the user's alone; the change of its permissions would follow a link to
    // wherever it points, so a link is refused, as a copy's name that is a link is.
    if (QFileInfo(folder).isSymLink())
        return Error{failed.chopped(1) +
                         QStringLiteral(": la cartella delle copie \"%1\" è un collegamento "
                                        "simbolico; sostituirla con una cartella vera e riprovare.")
                             .arg(folder),
                     QStringLiteral("symbolic link ") + folder};
    if (!QDir().mkpath(folder) ||
        !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return Error{failed, QStringLiteral("mkpath ") + folder};

    QString name = backupFileName(account, now);
    for (int n = 1; QFileInfo::exists(QDir(folder).filePath(name)); ++n)
        name = backupFileName(account, now).chopped(4) + QStringLiteral("-%1.mdb").arg(n);
    const QString target = QDir(folder).filePath(name);
    if (auto made = backupDatabase(source, target, accountFile); !made)
        return made.error();

    BackupOutcome outcome{BackupOutcome::Kind::Made, target, 0};
    QVector<BackupCopy> copies = listBackups(dataFolder, account);
    // The new copy is the newest; equal to the one before it, it adds nothing.
    const auto previous = std::find_if(copies.begin(), copies.end(), [&](const BackupCopy& c) {
        return c.hostPath != QFileInfo(target).absoluteFilePath();
    });
    if (previous != copies.end() && sameContent(previous->hostPath, target)) {
        QFile::remove(target);
        outcome = {BackupOutcome::Kind::Unchanged, previous->hostPath, 0};
    }
    return outcome;
}

namespace
{

int rotateBackups(const QString& accountFile, const QDateTime& now)
{
    int removed = 0;
    const QVector<BackupCopy> copies =
        listBackups(dataFolderOf(accountFile), accountOf(accountFile));
    for (const BackupCopy& old : copiesToRemove(copies, now)) {
        if (QFile::remove(old.hostPath))
            ++removed;
    }
    return removed;
}

} // namespace

Result<BackupOutcome> keepCopy(Result<BackupOutcome> copied, const QString& accountFile,
                               const QDateTime& now)
{
    if (copied && copied.value().kind != BackupOutcome::Kind::NoFile)
        copied.value().removed = rotateBackups(accountFile, now);
    return copied;
}

Result<BackupOutcome> backupAccount(const QString& accountFile, const QDateTime& now)
{
    return keepCopy(copyAccount(accountFile, now), accountFile, now);
}

QString accountOfCopy(const QString& fileName)
{
    const auto match = copyName().match(fileName);
    return match.hasMatch() ? match.captured(1) : QFileInfo(fileName).completeBaseName();
}

namespace
{

// The chosen copy, copied beside the account file under a name of its own and checked there as
// the window checks an account file. The messages name the copy, not that name.
Status stageCopy(const QString& accountFile, const QString& copyHostPath, const QString& incoming,
                 const QList<RequiredTable>& tables)
{
    if (auto made = backupDatabase(copyHostPath, incoming, accountFile); !made)
        return made;
    const QString incomingProgramPath = accountFile + QStringLiteral(".restore");
    const DatabaseCheck checked = checkDatabaseFile(incomingProgramPath, tables);
    if (checked.ok())
        return {};
    QFile::remove(incoming);
    QString message = checked.error.userMessage;
    message.replace(incomingProgramPath, QFileInfo(copyHostPath).fileName());
    return Error{message + QStringLiteral(" Il programma non potrebbe mostrarla."),
                 checked.error.detail};
}

} // namespace

Result<BackupOutcome> restoreAccount(const QString& accountFile, const QString& copyHostPath,
                                     const QDateTime& now, const QList<RequiredTable>& tables)
{
    const QString dataFolder = dataFolderOf(accountFile);
    const QString failed =
        QStringLiteral("Il file dei dati \"%1\" non è stato ripristinato.").arg(accountFile);
    const auto fail = [&](const Error& error) {
        return Error{failed + QLatin1Char(' ') + error.userMessage, error.detail};
    };
    // Held for the whole restore: a program started meanwhile finds the folder taken.
    auto lock = DataFolderLock::acquire(dataFolder);
    if (!lock)
        return Error{failed + QLatin1Char(' ') + lock.error().userMessage +
                         QStringLiteral(" Chiudere il programma e riprovare."),
                     lock.error().detail};
    if (!QFileInfo(copyHostPath).isFile())
        return Error{QStringLiteral("La copia \"%1\" non esiste.").arg(copyHostPath),
                     QStringLiteral("no file ") + copyHostPath};
    if (auto checked = checkIntegrity(copyHostPath, copyHostPath); !checked)
        return fail(checked.error());

    const QString live = hostPath(accountFile);
    const QString incoming = live + QStringLiteral(".restore");
    QFile::remove(incoming);
    if (auto staged = stageCopy(accountFile, copyHostPath, incoming, tables); !staged)
        return fail(staged.error());
    BackupOutcome before{BackupOutcome::Kind::NoFile, QString(), 0};
    if (QFileInfo(live).isFile()) {
        // What the log holds goes into the file first, so the copy of the current state is whole
        // and no log of the old file is left to be replayed into the restored one.
        const Status closed = checkpointAndClose(live, accountFile);
        auto copied =
            closed ? backupAccount(accountFile, now) : Result<BackupOutcome>(closed.error());
        if (!copied) {
            QFile::remove(incoming);
            return fail(copied.error());
        }
        before = copied.value();
    }
    // rename(2) replaces the file in one step; QFile::rename would refuse an existing target.
    if (::rename(QFile::encodeName(incoming).constData(), QFile::encodeName(live).constData()) !=
        0) {
        QFile::remove(incoming);
        return Error{failed, QStringLiteral("rename %1 over %2").arg(incoming, live)};
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(live + QLatin1String(suffix));
    return before;
}

} // namespace ledger
