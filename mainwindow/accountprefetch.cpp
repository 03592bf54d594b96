#include "mainwindow/accountprefetch.h"

#include "ledger/ledgerfile.h"
#include "ledger/schema.h"
#include "platform/core/programpath.h"
#include "platform/data/database.h"

#include <QFile>
#include <utility>

namespace mainwindow
{

platform::Result<AccountReading> readAccountLedgers(const QString& file,
                                                    platform::DataSource& deposits,
                                                    platform::DataSource& withdrawals)
{
    if (const platform::DatabaseCheck check = ledger::checkLedgerFile(file); !check.ok())
        return check.error;
    // The withdrawals first, as the window has always read them: the first failure is theirs.
    auto read = platform::DataSource::readTogether(
        {{&withdrawals, file, QString::fromUtf8(ledger::kWithdrawalsTable)},
         {&deposits, file, QString::fromUtf8(ledger::kDepositsTable)}});
    if (!read)
        return read.error();
    return AccountReading{std::move(read.value()[1]), std::move(read.value()[0])};
}

std::optional<FirstAccount> firstAccountShown(const QVector<ledger::AccountEntry>& shown)
{
    if (shown.isEmpty())
        return std::nullopt;
    int first = 0;
    while (first + 1 < shown.size() && !platform::fileExists(shown[first].databaseFile()))
        ++first;
    return FirstAccount{first, shown[first].databaseFile()};
}

namespace
{

// Whether a file is a database already in write-ahead-log mode (its header's read and write
// versions 2): opening it for writing, as the data sources do, then changes nothing in it.
bool inWalMode(const QString& programPath)
{
    QFile file(platform::hostPath(programPath));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(20);
    return header.size() == 20 && header.startsWith("SQLite format 3") && header[18] == 2 &&
           header[19] == 2;
}

} // namespace

AccountPrefetch::AccountPrefetch()
    : deposits_(std::make_unique<platform::DataSource>()),
      withdrawals_(std::make_unique<platform::DataSource>())
{
    const auto first = firstAccountShown(ledger::shownAccounts(ledger::accounts()));
    // Before the password is accepted nothing is written: a file the window would first switch
    // to its log mode is left for the window to read.
    if (!first || !platform::fileExists(first->file) || !inWalMode(first->file))
        return;
    file_ = first->file;
    thread_ = std::thread([this] { read_ = readAccountLedgers(file_, *deposits_, *withdrawals_); });
}

AccountPrefetch::~AccountPrefetch()
{
    wait();
}

void AccountPrefetch::wait()
{
    if (thread_.joinable())
        thread_.join();
}

std::optional<AccountReading> AccountPrefetch::take(const QString& file)
{
    wait();
    if (file_.isEmpty() || file != file_ || !read_ || !read_->ok())
        return std::nullopt;
    AccountReading reading = std::move(read_->value());
    read_.reset();
    file_.clear();
    if (!reading.deposits.holdsTheFile() || !reading.withdrawals.holdsTheFile())
        return std::nullopt;
    return reading;
}

} // namespace mainwindow
