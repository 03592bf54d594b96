/*
 * Creates a private folder by walking up from it to the first path that exists, then making the
 * missing ones from the outermost down, since mkdir needs the parent in place.
 */
#include "platform/core/privatefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace platform
{

Status makePrivateFolder(const QString& hostFolder)
{
    const QString folder = QDir::cleanPath(QFileInfo(hostFolder).absoluteFilePath());
    // The missing folders, outermost first.
    QStringList missing;
    // With only /home/u there, /home/u/a/b gives /home/u/a, then /home/u/a/b. A dangling link also
    // ends the walk, and the folder test below then decides.
    for (QString path = folder; !QFileInfo(path).exists() && !QFileInfo(path).isSymLink();
         path = QFileInfo(path).absolutePath()) {
        missing.prepend(path);
        if (QFileInfo(path).isRoot())
            break;
    }
    const auto failed = [](const char* what, const QString& path) {
        return Error{QString(), QStringLiteral("%1 %2: %3")
                                    .arg(QLatin1String(what), path,
                                         QString::fromLocal8Bit(std::strerror(errno)))};
    };
    for (const QString& path : missing) {
        const QByteArray name = QFile::encodeName(path);
        if (::mkdir(name.constData(), S_IRWXU) != 0 && errno != EEXIST)
            return failed("mkdir", path);
        if (::chmod(name.constData(), S_IRWXU) != 0)
            return failed("chmod", path);
    }
    if (!QFileInfo(folder).isDir()) {
        // failed() reads errno, which the folder test does not set to a useful cause.
        errno = ENOTDIR;
        return failed("mkdir", folder);
    }
    if (::chmod(QFile::encodeName(folder).constData(), S_IRWXU) != 0)
        return failed("chmod", folder);
    return {};
}

} // namespace platform
