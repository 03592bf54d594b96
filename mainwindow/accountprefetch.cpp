#include "mainwindow/accountprefetch.h"

#include "ledger/ledgerfile.h"
#include "ledger/schema.h"
#include "platform/data/database.h"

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

AccountPrefetch::AccountPrefetch()
    : deposits_(std::make_unique<platform::DataSource>()),
      withdrawals_(std::make_unique<platform::DataSource>())
{
    const auto first = firstAccountShown(ledger::shownAccounts(ledger::accounts()));
    if (!first || !platform::fileExists(first->file))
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
