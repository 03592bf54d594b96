// A header sort asks the data source for an order as an order (DataSource::reorder): the rows
// come in the order the ordering query gives, the query stays as the record source, and a
// refused order leaves the data source as it was.
#include "platform/core/programpath.h"
#include "platform/data/datasource.h"
#include "platform/data/recordsource.h"
#include "support/driveroot.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <string>

namespace
{

using platform::DataSource;
using platform::RecordSet;
using platform::RecordSourceQuery;

// Each test starts with three deposits loaded from the file and asks DataSource::reorder for an
// order. The outcome is judged by the record source text, the rows, the count of refreshed signals
// and, where it matters, whether the same record set is still shown. The first test compares a
// sort in memory with what a separate data source reads for the same query. The second changes the
// file behind the data source's back, so its rows have to be read again. The parameterized test
// passes orders that must fail and checks that nothing moved.
const QString kFile = QStringLiteral("C:\\Quilvarasto\\04827.mdb");

// Gives text and amount without the date, which is enough to tell the rows apart: "Regalo|150.5".
QStringList recordRows(const RecordSet& set)
{
    QStringList rows;
    for (int r = 0; r < set.recordCount(); ++r)
        rows << set.value(r, 1).toString() + QLatin1Char('|') + set.value(r, 2).toString();
    return rows;
}

class Reorder : public testing::Test
{
protected:
    void SetUp() override
    {
        drive_.createAccounts();
        // The rows go in neither by date nor by ascending amount, so those two orders cannot pass
        // by leaving the rows alone.
        drive_.exec(kFile, QStringLiteral(
                               "INSERT INTO versamenti VALUES ('2002-03-13', 'Stipendio', 1000);"
                               "INSERT INTO versamenti VALUES ('2002-01-05', 'Regalo', 150.5);"
                               "INSERT INTO versamenti VALUES ('2002-02-20', 'Rimborso', 20.25);"));
        deposits_.setDatabaseName(kFile);
        deposits_.setRecordSource(QStringLiteral("versamenti"));
        const auto status = deposits_.refresh();
        ASSERT_TRUE(status.ok()) << status.error().userMessage.toStdString();
    }

    // The rows a data source of its own reads from the file for a record source.
    QStringList readFromTheFile(const QString& recordSource)
    {
        // It shares no rows with deposits_, so its order comes from running the query and not from
        // the sort under test.
        DataSource fresh;
        fresh.setDatabaseName(kFile);
        fresh.setRecordSource(recordSource);
        const auto status = fresh.refresh();
        EXPECT_TRUE(status.ok()) << status.error().userMessage.toStdString();
        // After a failed refresh the record set is not touched; the empty list then fails the
        // caller's comparison.
        return status.ok() ? recordRows(*fresh.recordset()) : QStringList();
    }

    testsupport::DriveRoot drive_;
    DataSource deposits_;
};

TEST_F(Reorder, InMemoryTheRowsComeAsTheRecordedQueryReadsThemAndTheCursorOnTheFirst)
{
    RecordSet* shown = deposits_.recordset();
    // Starts on the last row, so that position 0 after the first reorder shows the cursor was
    // moved.
    shown->setPosition(2);
    QSignalSpy refreshed(&deposits_, &DataSource::refreshed);
    // Descending comes first and matches the order of insertion (1000, 150.5, 20.25); the
    // ascending pass is the one that has to move rows.
    for (const bool descending : {true, false}) {
        SCOPED_TRACE(descending);
        const auto status = deposits_.reorder(RecordSourceQuery{
            QStringLiteral("Versamenti"), QStringLiteral("importovers"), descending});
        ASSERT_TRUE(status.ok()) << status.error().userMessage.toStdString();
        // The text is compared to the character: a space leads both forms, but one trails just
        // after DESC. The table keeps the spelling of the request.
        const QString expected =
            descending ? QStringLiteral(" Select * from Versamenti Order By importovers DESC ")
                       : QStringLiteral(" Select * from Versamenti Order By importovers");
        EXPECT_EQ(deposits_.recordSource(), expected);
        // The file unchanged: the record set shown put its own rows in order.
        EXPECT_EQ(deposits_.recordset(), shown);
        EXPECT_EQ(shown->position(), 0);
        EXPECT_EQ(recordRows(*shown), readFromTheFile(expected));
    }
    // A written-out list for the last, ascending pass, in case the sort and the fresh read were
    // wrong in the same way.
    EXPECT_EQ(recordRows(*shown),
              QStringList({"Rimborso|20.25", "Regalo|150.5", "Stipendio|1000"}));
    EXPECT_EQ(refreshed.count(), 2);
}

TEST_F(Reorder, AfterAnotherProgramsCommitTheFileIsReadInTheOrder)
{
    // Written after SetUp's refresh, so the record set lacks this row; sorting its rows in memory
    // would give three instead of four.
    drive_.exec(kFile,
                QStringLiteral("INSERT INTO versamenti VALUES ('2002-01-01', 'Da fuori', 75)"));
    QSignalSpy refreshed(&deposits_, &DataSource::refreshed);
    const auto status = deposits_.reorder(
        RecordSourceQuery{QStringLiteral("Versamenti"), QStringLiteral("datavers"), false});
    ASSERT_TRUE(status.ok()) << status.error().userMessage.toStdString();
    EXPECT_EQ(deposits_.recordSource(),
              QStringLiteral(" Select * from Versamenti Order By datavers"));
    EXPECT_EQ(recordRows(*deposits_.recordset()),
              QStringList({"Da fuori|75", "Regalo|150.5", "Rimborso|20.25", "Stipendio|1000"}));
    // Reading the file in the new order is announced once, not once for the read and again for the
    // order.
    EXPECT_EQ(refreshed.count(), 1);
}

struct RefusedOrder {
    const char* name;
    const char* table;
    const char* field;
    // The message; empty for the one the ordering query's text gets from parseRecordSource.
    const char* message;
};

// WithParamInterface adds the parameter to the existing fixture, so these cases start from the
// same three loaded rows.
class RefusedReorder : public Reorder, public testing::WithParamInterface<RefusedOrder>
{
};

TEST_P(RefusedReorder, SaysWhyAndLeavesTheRecordSourceAndTheRowsAsTheyWere)
{
    const RefusedOrder& c = GetParam();
    const RecordSourceQuery order{QString::fromUtf8(c.table), QString::fromUtf8(c.field), true};
    RecordSet* shown = deposits_.recordset();
    // Copied as text beforehand, because shown points to the live record set and would follow a
    // change.
    const QStringList rows = recordRows(*shown);
    QSignalSpy refreshed(&deposits_, &DataSource::refreshed);
    const auto status = deposits_.reorder(order);
    ASSERT_FALSE(status.ok());
    QString expected = QString::fromUtf8(c.message);
    if (expected.isEmpty()) {
        // Builds the query the order stands for, with DESC because order is descending. The field
        // "importo vers" gives " Select * from Versamenti Order By importo vers DESC ", which the
        // parser must refuse, and reorder has to report the same message.
        const QString text = QStringLiteral(" Select * from %1 Order By %2 DESC ")
                                 .arg(order.table, order.orderField);
        const auto parsed = platform::parseRecordSource(text);
        ASSERT_FALSE(parsed.ok());
        expected = parsed.error().userMessage;
    }
    EXPECT_EQ(status.error().userMessage, expected);
    EXPECT_EQ(deposits_.recordSource(), QStringLiteral("versamenti"));
    EXPECT_EQ(deposits_.recordset(), shown);
    EXPECT_EQ(recordRows(*shown), rows);
    // A refused order must not tell those listening that the rows were refreshed.
    EXPECT_EQ(refreshed.count(), 0);
}

// The first two orders fail as query text; the last two are well formed and fail against the
// tables in the file. The message about "saldo" names the table in lower case although the order
// spells it "Versamenti".
INSTANTIATE_TEST_SUITE_P(
    Orders, RefusedReorder,
    testing::Values(RefusedOrder{"AFieldThatIsNoName", "Versamenti", "importo vers", ""},
                    RefusedOrder{"ATableThatIsNoName", "versamenti;", "importovers", ""},
                    RefusedOrder{"AFieldTheTableLacks", "Versamenti", "saldo",
                                 "Il campo \"saldo\" non esiste nella tabella \"versamenti\"."},
                    RefusedOrder{"ATableTheFileLacks", "movimenti", "importovers",
                                 "La tabella \"movimenti\" non esiste nel file dei dati "
                                 "\"C:\\Quilvarasto\\04827.mdb\"."}),
    [](const testing::TestParamInfo<RefusedOrder>& info) { return std::string(info.param.name); });

} // namespace
