/*
 * Points drive C at a temporary folder holding three account files, then opens the main window on
 * it. The drive is a member built before the window, so the window finds its files in place, and
 * the destructors undo this in reverse. The two amount writers then change row 0 of the deposits
 * through the grid or directly in the record set.
 */
#include "windowonledger.h"

#include "application.h"
#include "ledger/schema.h"
#include "ledgerfixture.h"
#include "platform/core/programpath.h"
#include "platform/data/database.h"
#include "platform/data/datasource.h"
#include "platform/data/recordset.h"
#include "platform/grid/datagrid.h"

#include <QDir>
#include <QFile>
#include <vector>

namespace bench
{

DriveOnLedger::DriveOnLedger(int rows)
{
    ensureApplication();
    std::vector<const char*> empty{"51736.mdb", "99Vedoza.mdb"};
    QDir(drive_.path()).mkpath(QStringLiteral("Quilvarasto"));
    // The ledger's host path is resolved before the drive root changes below; afterwards C: means
    // the temporary folder.
    if (rows > 0)
        QFile::link(platform::hostPath(ledgerFile(rows)),
                    dataFolder() + QStringLiteral("/04827.mdb"));
    else
        empty.push_back("04827.mdb");
    previousRoot_ = platform::driveRoot(QLatin1Char('C'));
    platform::setDriveRoot(QLatin1Char('C'), drive_.path());
    for (const char* account : empty)
        (void)platform::createDatabase(QStringLiteral("C:\\Quilvarasto\\") + QLatin1String(account),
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
    // The window goes first, while its drive still stands.
    window_.reset();
}

void WindowOnLedger::typeFirstDepositAmount(double amount)
{
    platform::DataGrid* grid = window_->controls().deposits.grid;
    grid->setCurrentCell(0, 2);
    grid->columns(2).setText(QVariant(amount));
    // Moving to row 1 leaves the edited row, which gets it written.
    grid->setCurrentCell(1, 2);
}

bool WindowOnLedger::writeFirstDepositAmount(double amount)
{
    platform::RecordSet* deposits = window_->controls().deposits.source->recordset();
    // The row's first two values are passed back unchanged.
    return deposits->updateRecord(0, {deposits->value(0, 0), deposits->value(0, 1), amount}).ok();
}

} // namespace bench
