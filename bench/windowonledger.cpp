#include "windowonledger.h"

#include "application.h"
#include "ledger/schema.h"
#include "ledgerfixture.h"
#include "platform/core/programpath.h"
#include "platform/data/database.h"

#include <QDir>
#include <QFile>

namespace bench
{

DriveOnLedger::DriveOnLedger(int rows)
{
    ensureApplication();
    const QString ledger = platform::hostPath(ledgerFile(rows));
    previousRoot_ = platform::driveRoot(QLatin1Char('C'));
    QDir(drive_.path()).mkpath(QStringLiteral("Quilvarasto"));
    QFile::link(ledger, dataFolder() + QStringLiteral("/04827.mdb"));
    platform::setDriveRoot(QLatin1Char('C'), drive_.path());
    for (const char* other : {"51736.mdb", "99Vedoza.mdb"})
        (void)platform::createDatabase(QStringLiteral("C:\\Quilvarasto\\") + QLatin1String(other),
                                       QString::fromUtf8(ledger::kAccountSchema));
}

DriveOnLedger::~DriveOnLedger()
{
    (void)platform::setCurrentDirectory(QStringLiteral("C:\\"));
    platform::setDriveRoot(QLatin1Char('C'), previousRoot_);
}

QString DriveOnLedger::dataFolder() const
{
    return drive_.path() + QStringLiteral("/Quilvarasto");
}

WindowOnLedger::WindowOnLedger(int rows) : drive_(rows)
{
    window_ = std::make_unique<mainwindow::MainWindow>();
    window_->show();
}

WindowOnLedger::~WindowOnLedger()
{
    window_.reset();
}

} // namespace bench
