#include "platform/data/database.h"

#include "platform/core/newfile.h"
#include "platform/core/programpath.h"
#include "platform/data/sqliteconnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace platform
{

namespace
{

constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// Whether anything is at the host path, a link to nothing included.
bool occupied(const QString& host)
{
    const QFileInfo info(host);
    return info.exists() || info.isSymLink();
}

// A journal or write-ahead log left by an earlier file of that name may hold its last rows;
// SQLite would delete it, or replay it into the new file.
Status checkNoCompanions(const QString& programPath, const QString& host)
{
    for (const char* suffix : kCompanionSuffixes) {
        if (occupied(host + QLatin1String(suffix)))
            return Error{QStringLiteral("Accanto al file dei dati \"%1\" c'è ancora il file \"%2\" "
                                        "di un file dei dati precedente: il nuovo file non viene "
                                        "creato.")
                             .arg(programPath, QFileInfo(host).fileName() + QLatin1String(suffix)),
                         QStringLiteral("exists: ") + host + QLatin1String(suffix)};
    }
    return {};
}

// The program path of a file beside programPath, in the same folder.
QString besideProgramPath(const QString& programPath, const QString& fileName)
{
    const qsizetype slash = std::max(programPath.lastIndexOf(QLatin1Char('\\')),
                                     programPath.lastIndexOf(QLatin1Char('/')));
    if (slash < 0) {
        // "C:name" keeps its drive.
        if (programPath.size() >= 2 && programPath[1] == QLatin1Char(':'))
            return programPath.left(2) + fileName;
        return fileName;
    }
    return programPath.left(slash + 1) + fileName;
}

// Builds the database under a temporary name: the script in one transaction, then fill. The
// connections are closed when it returns, so the temporary holds everything and no log.
Result<std::unique_ptr<NewFile>> buildDatabase(const QString& programPath, const QString& host,
                                               const QString& script, const DatabaseFill& fill)
{
    const QString failed =
        QStringLiteral("Impossibile creare il file dei dati \"%1\".").arg(programPath);
    auto made = NewFile::create(host);
    if (!made)
        return Error{failed, made.error().detail};
    std::unique_ptr<NewFile> file = std::move(made.value());
    const QString temporaryProgramPath = besideProgramPath(programPath, file->temporaryName());
    {
        auto opened = SqliteConnection::open(file->temporaryPath(), temporaryProgramPath,
                                             SqliteConnection::OpenMode::ExistingFile);
        if (!opened)
            return Error{failed, opened.error().detail};
        SqliteConnection& connection = *opened.value();
        SqliteTransaction transaction(connection);
        if (auto begun = transaction.begin(); !begun)
            return Error{failed, begun.error().detail};
        if (auto ran = connection.execScript(script.toUtf8()); !ran)
            return Error{failed, ran.error().detail};
        if (auto committed = transaction.commit(); !committed)
            return Error{failed, committed.error().detail};
    }
    if (fill) {
        if (auto filled = fill(temporaryProgramPath); !filled)
            return filled.error();
    }
    // The last connection to close moves the log into the file and deletes it; a log still
    // there would hold rows the file alone lacks.
    if (occupied(file->temporaryPath() + QStringLiteral("-wal")))
        return Error{failed, QStringLiteral("log left beside ") + file->temporaryPath()};
    return file;
}

Result<std::int64_t> countSchemaObjects(SqliteConnection& connection)
{
    auto count = connection.prepare("SELECT count(*) FROM sqlite_master");
    if (!count)
        return count.error();
    auto stepped = count.value().step();
    if (!stepped)
        return stepped.error();
    return count.value().columnInt64(0);
}

} // namespace

Status createDatabase(const QString& programPath, const QString& script)
{
    return createDatabase(programPath, script, DatabaseFill());
}

Status createDatabase(const QString& programPath, const QString& script, const DatabaseFill& fill)
{
    const QString host = hostPath(programPath);
    const QFileInfo info(host);
    const Error exists{QStringLiteral("Il file dei dati \"%1\" esiste già.").arg(programPath),
                       QStringLiteral("exists: ") + host};
    if (occupied(host))
        return exists;
    if (!info.absoluteDir().exists())
        return Error{
            QStringLiteral("La cartella del file dei dati \"%1\" non esiste.").arg(programPath),
            QStringLiteral("no folder: ") + info.absolutePath()};
    if (auto clear = checkNoCompanions(programPath, host); !clear)
        return clear;

    auto built = buildDatabase(programPath, host, script, fill);
    if (!built)
        return built.error();
    // A file or link that appeared while the database was built is left alone.
    auto placed = built.value()->placeWithoutReplacing();
    if (!placed)
        return Error{QStringLiteral("Impossibile creare il file dei dati \"%1\".").arg(programPath),
                     placed.error().detail};
    if (!placed.value())
        return exists;
    return {};
}

Status checkBlankDatabase(const QString& programPath)
{
    const QString host = hostPath(programPath);
    const QByteArray name = QFile::encodeName(host);
    const Error notBlank{QStringLiteral("Il file dei dati \"%1\" contiene dati o non è un "
                                        "database: non viene ricreato.")
                             .arg(programPath),
                         QStringLiteral("not blank: ") + host};
    struct stat st {
    };
    if (::lstat(name.constData(), &st) != 0)
        return Error{QStringLiteral("Il file dei dati \"%1\" non esiste.").arg(programPath),
                     QStringLiteral("no file at ") + host};
    if (!S_ISREG(st.st_mode))
        return notBlank;
    if (auto clear = checkNoCompanions(programPath, host); !clear)
        return clear;
    if (st.st_size == 0)
        return {};

    // The header through SQLite's own file handle, as the check of a database file reads it.
    auto opened = SqliteConnection::open(host, programPath, SqliteConnection::OpenMode::ReadOnly);
    auto header = opened ? opened.value()->readBytes(0, sqliteHeader().size())
                         : Result<QByteArray>(opened.error());
    if (!header)
        return Error{QStringLiteral("Il file dei dati \"%1\" non si può leggere: mancano i "
                                    "permessi di lettura.")
                         .arg(programPath),
                     header.error().detail};
    if (header.value() != sqliteHeader())
        return notBlank;

    auto objects = countSchemaObjects(*opened.value());
    opened.value().reset();
    if (!objects)
        return Error{notBlank.userMessage, host + QStringLiteral(": ") + objects.error().detail};
    if (objects.value() > 0)
        return Error{QStringLiteral("Il file dei dati \"%1\" contiene tabelle diverse dai registri "
                                    "del conto: non viene ricreato.")
                         .arg(programPath),
                     QStringLiteral("%1: %2 schema objects").arg(host).arg(objects.value())};
    return {};
}

Status recreateBlankDatabase(const QString& programPath, const QString& script,
                             const DatabaseFill& fill)
{
    if (auto blank = checkBlankDatabase(programPath); !blank)
        return blank;
    const QString host = hostPath(programPath);
    auto built = buildDatabase(programPath, host, script, fill);
    if (!built)
        return built.error();
    // Checked again just before the swap: what another program wrote meanwhile stays.
    if (auto blank = checkBlankDatabase(programPath); !blank)
        return blank;
    if (auto placed = built.value()->placeReplacing(); !placed)
        return Error{
            QStringLiteral("Impossibile ricreare il file dei dati \"%1\".").arg(programPath),
            placed.error().detail};
    return {};
}

bool fileExists(const QString& programPath)
{
    return QFileInfo(hostPath(programPath)).isFile();
}

} // namespace platform
