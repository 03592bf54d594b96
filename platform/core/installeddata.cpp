/*
 * Looks up the installed data folder in a fixed order, beside the executable first and then in the
 * build tree, and takes a candidate only if it is a folder on disk.
 */
#include "platform/core/installeddata.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform
{

QString installedDataFolder(const QString& executableFolder)
{
    const QString beside =
        QDir::cleanPath(executableFolder + QStringLiteral("/../share/gestione-cc"));
    // An empty executable folder would turn the candidate into a path from the file system's root.
    if (!executableFolder.isEmpty() && QFileInfo(beside).isDir())
        return beside;
    const QString buildTree = QStringLiteral(GESTIONE_CC_BUILD_DATA_DIR);
    if (QFileInfo(buildTree).isDir())
        return buildTree;
    return QString();
}

QString installedDataFolder()
{
    // Without an application object there is no executable folder to start from.
    const QString folder =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    return installedDataFolder(folder);
}

} // namespace platform
