#pragma once

#include "ledger/accounttable.h"
#include "platform/core/result.h"
#include "platform/data/datasource.h"

#include <QString>
#include <QVector>
#include <memory>
#include <optional>
#include <thread>

namespace mainwindow
{

// Both ledgers of an account file, read and not yet shown.
struct AccountReading {
    platform::DataSourceReading deposits;
    platform::DataSourceReading withdrawals;
};

// Reads both ledgers of an account file at the same time, each on its own thread, for the two
// sources to adopt. The ledger check comes first: it names a missing or misplaced field, which
// the data sources, knowing only tables, cannot, and it reads only, so nothing is written into a
// file that is not a ledger.
platform::Result<AccountReading> readAccountLedgers(const QString& file,
                                                    platform::DataSource& deposits,
                                                    platform::DataSource& withdrawals);

// The account the main window shows first of the shown accounts (in button order): the first
// whose file is there, the first one when none is; its index and its file (a program path),
// nothing when no account is shown.
struct FirstAccount {
    int index = 0;
    QString file;
};
std::optional<FirstAccount> firstAccountShown(const QVector<ledger::AccountEntry>& shown);

// The ledgers of the account the main window shows first, read on a thread of their own from
// the moment it is made, so that the window, made later (once the password is accepted), takes
// them ready instead of reading them then. Only a file already in the log mode the window keeps
// its files in is read so: nothing is written before the password is accepted. Until wait() has
// returned no other data source of the program may be read: the thread opens the file's shared
// connection.
class AccountPrefetch
{
public:
    AccountPrefetch();
    ~AccountPrefetch();
    AccountPrefetch(const AccountPrefetch&) = delete;
    AccountPrefetch& operator=(const AccountPrefetch&) = delete;

    // Waits for the read to end.
    void wait();
    // After wait(): the ledgers of file, when they were read from it and it has not changed
    // since (no other program's commit, not replaced by another file); nothing otherwise, and the
    // window then reads the file itself, showing a failure as it always does. Given once.
    std::optional<AccountReading> take(const QString& file);

private:
    QString file_;
    std::unique_ptr<platform::DataSource> deposits_;
    std::unique_ptr<platform::DataSource> withdrawals_;
    std::optional<platform::Result<AccountReading>> read_;
    std::thread thread_;
};

} // namespace mainwindow
