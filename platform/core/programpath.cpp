/*
 * Translates the program's drive-letter paths into host paths. One process-wide state holds the
 * drive roots and the current directory; hostPath() joins a relative path to that directory,
 * starts at the drive's root and walks the components, matching each against the disk.
 * setCurrentDirectory() uses the same walk to test a folder before storing it, so set the drive
 * roots first.
 */
#include "platform/core/programpath.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>

namespace platform
{

namespace
{

struct PathState {
    // Keyed by capital letter; a drive without an entry gets its default in driveRoot().
    QHash<QChar, QString> roots;
    QString currentDirectory = QStringLiteral("C:\\");
};

PathState& state()
{
    static PathState s;
    return s;
}

bool isAbsolute(const QString& p)
{
    return p.size() >= 2 && p[0].isLetter() && p[1] == QLatin1Char(':');
}

// From "C:\data", "\x" keeps only the drive and gives "C:\x", while "x" gives "C:\data\x".
QString joinProgramPath(const QString& base, const QString& rel)
{
    if (rel.startsWith(QLatin1Char('\\')))
        return base.left(2) + rel;
    QString b = base;
    if (!b.endsWith(QLatin1Char('\\')))
        b += QLatin1Char('\\');
    return b + rel;
}

} // namespace

QString defaultDriveRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/gestione-cc/drive_c");
}

void setDriveRoot(QChar drive, const QString& hostFolder)
{
    // Cleaning drops a trailing slash, so hostPath() can recognise the root by comparing strings
    // when it meets "..".
    state().roots.insert(drive.toUpper(), QDir::cleanPath(hostFolder));
}

QString driveRoot(QChar drive)
{
    const QChar key = drive.toUpper();
    auto it = state().roots.constFind(key);
    if (it != state().roots.constEnd())
        return *it;
    if (key == QLatin1Char('C'))
        return QDir::cleanPath(defaultDriveRoot());
    // Other drives sit beside drive_c: D becomes ".../gestione-cc/drive_d" once "/../" is cleaned
    // away.
    return QDir::cleanPath(defaultDriveRoot() + QStringLiteral("/../drive_") + key.toLower());
}

QString hostPath(const QString& programPath)
{
    const QString full = isAbsolute(programPath)
                             ? programPath
                             : joinProgramPath(state().currentDirectory, programPath);
    QString host = driveRoot(full[0]);
    // Both slashes separate components, as they do for the program's own system: a "/" left
    // inside a component would reach the host as a separator, its ".." past the checks below.
    const QStringList parts =
        full.mid(2).split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts);
    // Tells whether the path so far is a folder that can be listed. Once false it stays false, and
    // later names are appended as given.
    bool exists = QFileInfo(host).isDir();
    for (const QString& part : parts) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            // Never climb above the drive's root folder.
            if (host != driveRoot(full[0]))
                host = QFileInfo(host).path();
            continue;
        }
        QString name = part;
        if (exists) {
            const QDir dir(host);
            // An exact name wins over one that differs in case, as a case-sensitive host may hold
            // both; the folder is listed only without one.
            if (!dir.exists(part)) {
                const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden |
                                                          QDir::System | QDir::NoDotAndDotDot);
                for (const QString& e : entries) {
                    if (e.compare(part, Qt::CaseInsensitive) == 0) {
                        name = e;
                        break;
                    }
                }
            }
        }
        host += QLatin1Char('/') + name;
        exists = exists && QFileInfo(host).isDir();
    }
    return host;
}

Status setCurrentDirectory(const QString& programPath)
{
    const QString full = isAbsolute(programPath)
                             ? programPath
                             : joinProgramPath(state().currentDirectory, programPath);
    const QString host = hostPath(full);
    if (!QFileInfo(host).isDir())
        return Error{QStringLiteral("La cartella dei dati \"%1\" non esiste.").arg(programPath),
                     QStringLiteral("no folder at %1").arg(host)};
    // Stored in absolute form, so the next relative path has a drive to build on: "x" from
    // "C:\data" is kept as "C:\data\x".
    state().currentDirectory = full;
    return {};
}

QString currentDirectory()
{
    return state().currentDirectory;
}

} // namespace platform
