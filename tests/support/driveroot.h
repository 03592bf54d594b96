#pragma once

#include "support/qtprinters.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace testsupport
{

// A fresh temporary drive C for one test: platform paths point into it while it lives, the
// current directory is its root, and the configuration folder is its own too.
class DriveRoot
{
public:
    DriveRoot();
    ~DriveRoot();

    // The host folder of drive C.
    QString path() const;
    // The host path of a file or folder below drive C ("Quilvarasto/04827.mdb").
    QString file(const QString& relative) const;
    // Makes C:\Quilvarasto and an empty account file for each of the three accounts.
    void createAccounts() const;
    // Runs SQL on the host file of a program path, asserting success.
    void exec(const QString& programPath, const QString& sql) const;

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

} // namespace testsupport
