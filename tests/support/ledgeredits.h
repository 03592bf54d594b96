#pragma once

// The pieces of a table of edits made to an account's two ledgers, for the tests that compare a
// follower of the rows (the monthly digest, the summary by category) with a whole fold of them
// after each kind of edit.

#include "platform/data/datasource.h"
#include "platform/data/recordset.h"

#include <QDate>
#include <QVariant>
#include <QVector>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace testsupport
{

// A ledger row as RecordSet::value gives it: an ISO date or none, a description, an amount.
inline QVector<QVariant> ledgerRow(const char* date, const char* description, QVariant amount)
{
    return {date ? QVariant(QDate::fromString(QLatin1String(date), Qt::ISODate)) : QVariant(),
            QString::fromUtf8(description), amount};
}

// One kind of edit: its name (the case's in the test list) and what it does to the ledgers.
template <typename Ledgers> struct LedgerEdit {
    const char* name;
    std::function<void(Ledgers&)> edit;
};

template <typename Ledgers> void PrintTo(const LedgerEdit<Ledgers>& edit, std::ostream* out)
{
    *out << edit.name;
}

// The name a LedgerEdit case takes in the test list.
struct LedgerEditName {
    template <typename Param>
    std::string operator()(const testing::TestParamInfo<Param>& info) const
    {
        return info.param.name;
    }
};

// Both ledgers of an account file read into two data sources.
inline void readLedgers(const QString& file, platform::DataSource& deposits,
                        platform::DataSource& withdrawals)
{
    for (auto [source, table] : {std::pair{&deposits, "versamenti"}, {&withdrawals, "prelievi"}}) {
        source->setDatabaseName(file);
        source->setRecordSource(QLatin1String(table));
        ASSERT_TRUE(source->refresh().ok());
    }
}

// A row rewritten through its record set.
inline void rewriteRow(platform::DataSource& source, int at, const QVector<QVariant>& values)
{
    ASSERT_TRUE(source.recordset()->updateRecord(at, values).ok());
}

} // namespace testsupport
