/*
 * Acts on account files from outside the program: it inspects the files a process holds open, runs
 * SQL over a connection of its own, and starts a command-line tool in a prepared environment.
 * DataTool builds a temporary home when constructed, and run points the tool at it.
 */
#include "support/outsideprograms.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <sqlite3.h>
#include <unistd.h>

namespace testsupport
{

QStringList deletedFilesHeldBy(pid_t pid, const QString& part)
{
    QStringList deleted;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    // The entries are symbolic links whose targets may be gone; QDir::System keeps such broken
    // links in the list.
    for (const QString& fd :
         fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QByteArray link = QFile::encodeName(fds.filePath(fd));
        char buffer[4096];
        // readlink adds no terminator, so the text is taken by the length it returns.
        const ssize_t n = ::readlink(link.constData(), buffer, sizeof buffer - 1);
        if (n <= 0)
            continue;
        const QString text = QString::fromLocal8Bit(buffer, n);
        if (text.contains(part) && text.endsWith(QLatin1String(" (deleted)")))
            deleted << text;
    }
    return deleted;
}

QString runAsTheShellDoes(const QString& host, const QByteArray& sql)
{
    sqlite3* db = nullptr;
    QString failure;
    if (sqlite3_open_v2(host.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        failure = QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        sqlite3_busy_timeout(db, 5000);
        char* message = nullptr;
        if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message) != SQLITE_OK)
            failure = QString::fromUtf8(message ? message : "error");
        sqlite3_free(message);
    }
    // Reached after a failed open too: the handle still has to be released, and closing null does
    // nothing.
    sqlite3_close(db);
    return failure;
}

DataTool::DataTool(const char* program, const QString& driveFolder)
    : program_(QString::fromLocal8Bit(program))
{
    QDir(home_.path()).mkpath(QStringLiteral("gestione-cc"));
    // A link, not a copy, so what the tool changes under drive_c changes in the test's own drive
    // folder.
    QFile::link(driveFolder, home_.path() + QStringLiteral("/gestione-cc/drive_c"));
}

int DataTool::run(const QStringList& arguments, QByteArray* output) const
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home_.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.path() + QStringLiteral("/config"));
    tool.setProcessEnvironment(environment);
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program_, arguments);
    if (!tool.waitForFinished(60000)) {
        // After 60 seconds the tool is killed and then waited for, so that it is no longer running
        // when the QProcess is destroyed.
        tool.kill();
        tool.waitForFinished();
        return -1;
    }
    if (output)
        *output = tool.readAll();
    // A crash gives -1 as well, since its exit code has no meaning.
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

} // namespace testsupport
