// A header sort of the ledger in view while the file is as the program last left it: the rows in
// memory are put in the new order instead of being read again. Whatever has happened in between
// (the program's own inserts, updates and deletes, another program's commit, a trigger, a write
// through another data source on the same file), the record set a refresh gives must be the one a
// read of the file gives: the same rows with the same values, in the same order, at the same
// rowids.
#include "platform/core/programpath.h"
#include "platform/data/datasource.h"
#include "platform/data/recordchange.h"
#include "support/driveroot.h"

#include <QDate>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace
{

using platform::DataSource;
using platform::RecordSet;

const QString kFile = QStringLiteral("C:\\Quilvarasto\\04827.mdb");
const QString kOrderedBy = QStringLiteral(" Select * from Versamenti Order By %1%2");

// A cell as text with its kind, so a number and a text of the same digits tell apart.
QString cellText(const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    if (value.typeId() == QMetaType::QDate)
        return QStringLiteral("d:") + value.toDate().toString(Qt::ISODate);
    if (value.typeId() == QMetaType::Double)
        return QStringLiteral("n:") + QString::number(value.toDouble(), 'g', 17);
    return QStringLiteral("t:") + value.toString();
}

QStringList recordRows(const RecordSet& set)
{
    QStringList rows;
    for (int r = 0; r < set.recordCount(); ++r) {
        QStringList cells;
        for (int f = 0; f < int(set.fields().size()); ++f)
            cells << cellText(set.value(r, f));
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// The deposits of the fixture's file, a fresh read through a data source of its own.
struct Reread {
    DataSource source;
    RecordSet* rows = nullptr;
};

class OrderInMemoryTest;

// What happens between the first read and the header sorts.
struct Writes {
    const char* name;
    std::function<void(OrderInMemoryTest&, RecordSet&)> apply;
    // Rows the ledger holds afterwards, so a case cannot pass on rows that were never there.
    int rowsAfter;
};

class OrderInMemoryTest : public testing::TestWithParam<Writes>
{
public:
    // Values of every storage class with many ties, from a fixed seed: dates repeat, as do
    // descriptions and amounts, a text in the date and in the amount field, no value anywhere.
    void SetUp() override
    {
        drive_.createAccounts();
        std::mt19937 random(1312);
        auto pick = [&](int n) { return int(random() % unsigned(n)); };
        const char* const texts[] = {"'Affitto'", "'affitto'", "'AZIONE AIUTO'", "'Èrario'",
                                     "''",        "NULL",      "'Spesa 10'",     "'Spesa 9'"};
        QString sql;
        for (int r = 0; r < kRows; ++r) {
            const int d = pick(10);
            const QString date =
                d == 0   ? QStringLiteral("NULL")
                : d == 1 ? QStringLiteral("'ieri'")
                         : QLatin1Char('\'') +
                               QDate(2002, 1, 1).addDays(pick(12)).toString(Qt::ISODate) +
                               QLatin1Char('\'');
            const int a = pick(10);
            const QString amount = a == 0   ? QStringLiteral("NULL")
                                   : a == 1 ? QStringLiteral("'dieci'")
                                            : QString::number((pick(8) - 2) * 12.5);
            sql += QStringLiteral("INSERT INTO versamenti VALUES (%1, %2, %3);")
                       .arg(date, QLatin1String(texts[pick(8)]), amount);
        }
        drive_.exec(kFile, sql);
        deposits_.setDatabaseName(kFile);
        deposits_.setRecordSource(QStringLiteral("versamenti"));
    }

    RecordSet& refreshed(DataSource& source)
    {
        const auto status = source.refresh();
        EXPECT_TRUE(status.ok()) << status.error().detail.toStdString();
        return *source.recordset();
    }

    // The ledger read from the file in the record source's order: a data source without rows
    // yet reads the file whatever the rows in memory elsewhere.
    std::unique_ptr<Reread> reread(const QString& recordSource)
    {
        auto fresh = std::make_unique<Reread>();
        fresh->source.setDatabaseName(kFile);
        fresh->source.setRecordSource(recordSource);
        const auto status = fresh->source.refresh();
        EXPECT_TRUE(status.ok()) << status.error().detail.toStdString();
        fresh->rows = fresh->source.recordset();
        return fresh;
    }

    static constexpr int kRows = 60;
    testsupport::DriveRoot drive_;
    DataSource deposits_;
};

// A row of the record set written back with one value changed.
void changeCell(RecordSet& set, int row, int field, const QVariant& value)
{
    QVector<QVariant> values;
    for (int f = 0; f < int(set.fields().size()); ++f)
        values << set.value(row, f);
    values[field] = value;
    const auto status = set.updateRecord(row, values);
    ASSERT_TRUE(status.ok()) << status.error().detail.toStdString();
}

void addRow(RecordSet& set, const QVector<QVariant>& values)
{
    const auto added = set.addRecord(values);
    ASSERT_TRUE(added.ok()) << added.error().detail.toStdString();
}

void deleteRow(RecordSet& set, int row)
{
    const auto status = set.deleteRecord(row);
    ASSERT_TRUE(status.ok()) << status.error().detail.toStdString();
}

TEST_P(OrderInMemoryTest, EveryOrderIsTheOneAReadOfTheFileGives)
{
    refreshed(deposits_);
    // Sorted once already, so the rows the writes meet are not in rowid order.
    deposits_.setRecordSource(kOrderedBy.arg(QStringLiteral("importovers"), QString()));
    GetParam().apply(*this, refreshed(deposits_));

    // Every field of the table, the ones a case adds too.
    const QVector<platform::Field> fields = deposits_.recordset()->fields();
    for (const platform::Field& field : fields) {
        for (const char* direction : {"", " DESC "}) {
            const QString source = kOrderedBy.arg(field.name, QLatin1String(direction));
            SCOPED_TRACE(source.toStdString());
            deposits_.setRecordSource(source);
            const QStringList shown = recordRows(refreshed(deposits_));
            const auto fresh = reread(source);
            ASSERT_TRUE(fresh->rows);
            EXPECT_EQ(shown, recordRows(*fresh->rows));
            EXPECT_EQ(shown.size(), GetParam().rowsAfter);
        }
    }

    // Each row stands on its own rowid: a row is deleted only while the file holds it at that
    // rowid exactly as memory shows it, so deleting every row from the top finds each one there.
    RecordSet& last = *deposits_.recordset();
    while (last.recordCount() > 0)
        ASSERT_NO_FATAL_FAILURE(deleteRow(last, 0)) << last.recordCount() << " rows left";
    EXPECT_TRUE(recordRows(*reread(QStringLiteral("versamenti"))->rows).isEmpty());
}

void ownInserts(OrderInMemoryTest&, RecordSet& set)
{
    // Ties with rows already there, on every field, and a row without values.
    addRow(set, {QDate(2002, 1, 3), QStringLiteral("Affitto"), 25.0});
    addRow(set, {QDate(2002, 1, 3), QStringLiteral("Affitto"), 25.0});
    addRow(set, {QVariant(), QVariant(), QVariant()});
    addRow(set, {QDate(1999, 12, 31), QStringLiteral("zzz"), -1.0});
}

void ownUpdates(OrderInMemoryTest&, RecordSet& set)
{
    changeCell(set, 0, 0, QDate(2002, 1, 5));
    changeCell(set, 1, 1, QStringLiteral("AZIONE AIUTO"));
    changeCell(set, 2, 2, 15.49);
    changeCell(set, set.recordCount() - 1, 2, QVariant());
    changeCell(set, 7, 1, QVariant());
}

void ownDeletes(OrderInMemoryTest&, RecordSet& set)
{
    deleteRow(set, 0);
    deleteRow(set, set.recordCount() - 1);
    deleteRow(set, 10);
}

void ownInsertsUpdatesAndDeletes(OrderInMemoryTest& test, RecordSet& set)
{
    ownInserts(test, set);
    ownUpdates(test, set);
    ownDeletes(test, set);
    // The rows just added, edited and deleted in their turn.
    changeCell(set, set.recordCount() - 1, 0, QDate(2002, 1, 1));
    deleteRow(set, set.recordCount() - 2);
}

// A sort by description keeps the texts' ranks for the next one; the writes change texts.
void ownWritesAfterASortByDescription(OrderInMemoryTest& test, RecordSet&)
{
    test.deposits_.setRecordSource(kOrderedBy.arg(QStringLiteral("causalevers"), QString()));
    RecordSet& sorted = test.refreshed(test.deposits_);
    changeCell(sorted, 0, 1, QStringLiteral("zzz in fondo"));
    changeCell(sorted, sorted.recordCount() - 1, 1, QStringLiteral("  in cima"));
    ownInsertsUpdatesAndDeletes(test, sorted);
}

// Several rows deleted in one go, as the grid's Delete does.
void ownDeletionOfManyRows(OrderInMemoryTest&, RecordSet& set)
{
    ASSERT_TRUE(set.deleteRecords({0, 3, 4, 20, set.recordCount() - 1}).ok());
}

// Deleted rows taken back and an edit taken back and done again, through the change history.
void ownChangesUndoneAndRedone(OrderInMemoryTest&, RecordSet& set)
{
    std::vector<platform::RecordChange> changes;
    set.setChangeListener([&](platform::RecordChange&& change) { changes.push_back(change); });
    ASSERT_TRUE(set.deleteRecords({1, 2, 9}).ok());
    changeCell(set, 0, 2, 99.0);
    ASSERT_EQ(changes.size(), 2u);
    ASSERT_TRUE(set.applyChange(changes[1], platform::ChangeDirection::Undo).ok());
    ASSERT_TRUE(set.applyChange(changes[0], platform::ChangeDirection::Undo).ok());
    ASSERT_TRUE(set.applyChange(changes[0], platform::ChangeDirection::Redo).ok());
    set.setChangeListener({});
}

void anotherProgramInserts(OrderInMemoryTest& test, RecordSet& set)
{
    deleteRow(set, 0);
    test.drive_.exec(kFile, QStringLiteral("INSERT INTO versamenti VALUES ('2002-01-02', "
                                           "'Scritto da un altro programma', 7)"));
}

// More distinct descriptions than the first table of their ranks holds, and a rowid so far from
// the others that a row's value and rowid no longer fit one word beside the row.
void manyTextsAndAFarRowid(OrderInMemoryTest& test, RecordSet&)
{
    QString sql;
    for (int r = 0; r < 1500; ++r)
        sql += QStringLiteral("INSERT INTO versamenti VALUES ('2002-01-%1', 'Voce %2', %3);")
                   .arg(10 + r % 9)
                   .arg((r * 7919) % 1500)
                   .arg(r % 4);
    sql += QStringLiteral("INSERT INTO versamenti(rowid, importovers) VALUES (%1, 1)")
               .arg(std::int64_t(1) << 55);
    test.drive_.exec(kFile, sql);
}

void anotherProgramUpdatesAndDeletes(OrderInMemoryTest& test, RecordSet&)
{
    test.drive_.exec(kFile, QStringLiteral("UPDATE versamenti SET importovers = 1e6 WHERE rowid = "
                                           "5; DELETE FROM versamenti WHERE rowid = 6"));
}

// Another data source on the same file shares the connection: its writes are no commit of
// another program's to the data version, and must force the read all the same.
void anotherDataSourceWrites(OrderInMemoryTest&, RecordSet&)
{
    DataSource other;
    other.setDatabaseName(kFile);
    other.setRecordSource(QStringLiteral("Versamenti"));
    ASSERT_TRUE(other.refresh().ok());
    addRow(*other.recordset(), {QDate(2002, 1, 2), QStringLiteral("Dall'altra griglia"), 3.0});
    deleteRow(*other.recordset(), 0);
}

// The withdrawals share the file and the connection; writing them leaves the deposits alone.
void withdrawalsWritten(OrderInMemoryTest&, RecordSet& set)
{
    DataSource withdrawals;
    withdrawals.setDatabaseName(kFile);
    withdrawals.setRecordSource(QStringLiteral("prelievi"));
    ASSERT_TRUE(withdrawals.refresh().ok());
    addRow(*withdrawals.recordset(), {QDate(2002, 1, 2), QStringLiteral("Affitto"), 500.0});
    addRow(set, {QDate(2002, 1, 4), QStringLiteral("Regalo"), 50.0});
}

// A trigger changes other rows than the one written: memory has the written row only. The
// trigger comes first and the rows are read after it, so only the insert is left to tell.
void ownInsertFiresATrigger(OrderInMemoryTest& test, RecordSet&)
{
    test.drive_.exec(kFile,
                     QStringLiteral("CREATE TRIGGER segna AFTER INSERT ON versamenti BEGIN "
                                    "UPDATE versamenti SET causalevers = 'ritoccato' WHERE rowid "
                                    "< 4; END"));
    addRow(test.refreshed(test.deposits_), {QDate(2002, 1, 9), QStringLiteral("Interessi"), 1.0});
}

// The file keeps a value in another form than memory was given: an amount written into a field
// whose declared type gives it text affinity is stored as text, which orders after every number.
void writtenValueChangedByTheField(OrderInMemoryTest& test, RecordSet&)
{
    test.drive_.exec(kFile, QStringLiteral("ALTER TABLE versamenti ADD COLUMN nota MONEY TEXT"));
    RecordSet& widened = test.refreshed(test.deposits_);
    changeCell(widened, 0, 3, 12.5);
    changeCell(widened, 1, 3, 3.0);
}

void PrintTo(const Writes& writes, std::ostream* out)
{
    *out << writes.name;
}

const Writes kWrites[] = {
    {"NoWrites", [](OrderInMemoryTest&, RecordSet&) {}, 60},
    {"OwnInserts", ownInserts, 64},
    {"OwnUpdates", ownUpdates, 60},
    {"OwnDeletes", ownDeletes, 57},
    {"OwnInsertsUpdatesAndDeletes", ownInsertsUpdatesAndDeletes, 60},
    {"OwnDeletionOfManyRows", ownDeletionOfManyRows, 55},
    {"OwnChangesUndoneAndRedone", ownChangesUndoneAndRedone, 57},
    {"OwnWritesAfterASortByDescription", ownWritesAfterASortByDescription, 60},
    {"AnotherProgramInserts", anotherProgramInserts, 60},
    {"AnotherProgramUpdatesAndDeletes", anotherProgramUpdatesAndDeletes, 59},
    {"ManyTextsAndAFarRowid", manyTextsAndAFarRowid, 1561},
    {"AnotherDataSourceOnTheFileWrites", anotherDataSourceWrites, 60},
    {"WithdrawalsWritten", withdrawalsWritten, 61},
    {"OwnInsertFiresATrigger", ownInsertFiresATrigger, 61},
    {"WrittenValueChangedByTheField", writtenValueChangedByTheField, 60},
};

INSTANTIATE_TEST_SUITE_P(Writes, OrderInMemoryTest, testing::ValuesIn(kWrites),
                         [](const testing::TestParamInfo<Writes>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
