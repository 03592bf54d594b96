// A header sort of a ledger large enough to be moved on several threads: each order memory
// gives, by every field in either direction, is the one a read of the file gives, row for row.
#include "platform/data/datasource.h"
#include "platform/data/recordset.h"
#include "support/driveroot.h"

#include <gtest/gtest.h>

namespace
{

using platform::DataSource;
using platform::RecordSet;

const QString kFile = QStringLiteral("C:\\Quilvarasto\\04827.mdb");
const QString kOrderedBy = QStringLiteral(" Select * from Versamenti Order By %1%2");

// Rows enough for the moves to be split among threads; dates, texts and amounts with ties.
constexpr int kRows = 300'000;

RecordSet& refreshed(DataSource& source)
{
    const auto status = source.refresh();
    EXPECT_TRUE(status.ok()) << status.error().detail.toStdString();
    return *source.recordset();
}

// The first row, if any, where two record sets differ.
int firstDifference(const RecordSet& a, const RecordSet& b)
{
    if (a.recordCount() != b.recordCount())
        return 0;
    for (int r = 0; r < a.recordCount(); ++r) {
        for (int f = 0; f < int(a.fields().size()); ++f) {
            if (a.value(r, f) != b.value(r, f))
                return r;
        }
    }
    return -1;
}

TEST(OrderInMemoryLarge, EveryOrderIsTheOneAReadOfTheFileGives)
{
    testsupport::DriveRoot drive;
    drive.createAccounts();
    drive.exec(kFile, QStringLiteral(
                          "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i "
                          "< %1) INSERT INTO versamenti SELECT date('2000-01-01', '+' || ((i * "
                          "7919) % 3000) || ' days'), 'Voce ' || ((i * 31) % 97), ((i * 13) % "
                          "20000) / 100.0 FROM c")
                          .arg(kRows));
    DataSource deposits;
    deposits.setDatabaseName(kFile);
    deposits.setRecordSource(kOrderedBy.arg(QStringLiteral("importovers"), QString()));
    ASSERT_EQ(refreshed(deposits).recordCount(), kRows);
    for (const char* field : {"datavers", "causalevers", "importovers", "datavers"}) {
        for (const char* direction : {"", " DESC "}) {
            const QString source = kOrderedBy.arg(QLatin1String(field), QLatin1String(direction));
            SCOPED_TRACE(source.toStdString());
            deposits.setRecordSource(source);
            RecordSet& shown = refreshed(deposits);
            DataSource fresh;
            fresh.setDatabaseName(kFile);
            fresh.setRecordSource(source);
            EXPECT_EQ(firstDifference(shown, refreshed(fresh)), -1);
        }
    }
}

} // namespace
