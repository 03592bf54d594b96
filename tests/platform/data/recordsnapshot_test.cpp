// A snapshot of a record set's rows (RecordSet::snapshot) shares the record set's memory and must
// stay exactly as it was taken whatever the record set does next: each kind of change of the
// rows, against a copy of the snapshot's cells made before it; and while another thread reads it.
#include "platform/data/datasource.h"
#include "platform/data/recordsnapshot.h"
#include "support/driveroot.h"

#include <QDate>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace
{

using platform::DataSource;
using platform::RecordSet;
using platform::RecordSnapshot;

const QString kFile = QStringLiteral("C:\\Quilvarasto\\04827.mdb");
// Enough rows for several blocks of each column, so that many-row erases and moves take their
// one-pass paths.
constexpr int kRows = 10'000;

QString cellText(const RecordSnapshot::Cell& cell)
{
    using Kind = RecordSnapshot::Cell::Kind;
    switch (cell.kind) {
    case Kind::Null:
        return QStringLiteral("<null>");
    case Kind::Number:
        return QString::number(cell.number, 'g', 17);
    case Kind::Date:
        return QDate::fromJulianDay(cell.day).toString(Qt::ISODate);
    case Kind::Text:
        return QStringLiteral("t:") +
               QString::fromUtf8(cell.utf8.data(), qsizetype(cell.utf8.size()));
    case Kind::Other:
        return QStringLiteral("o:") + *cell.other;
    }
    return {};
}

// Where two lists of cells first differ (their length when one begins the other); -1 when
// they are equal. A report of the first difference instead of a million cells.
qsizetype firstDifference(const QStringList& a, const QStringList& b)
{
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            return i;
    return a.size() == b.size() ? -1 : std::min(a.size(), b.size());
}

QStringList cellsOf(const RecordSnapshot& snapshot)
{
    QStringList cells;
    for (int row = 0; row < snapshot.recordCount(); ++row)
        for (int field = 0; field < snapshot.fields().size(); ++field)
            cells << cellText(snapshot.cell(field, row));
    return cells;
}

// The record set's rows as value() gives them, for the snapshot taken of them.
QStringList cellsOf(const RecordSet& set)
{
    QStringList cells;
    for (int row = 0; row < set.recordCount(); ++row) {
        for (int field = 0; field < set.fields().size(); ++field) {
            const QVariant value = set.value(row, field);
            if (value.isNull())
                cells << QStringLiteral("<null>");
            else if (value.typeId() == QMetaType::QDate)
                cells << value.toDate().toString(Qt::ISODate);
            else if (value.typeId() == QMetaType::Double)
                cells << QString::number(value.toDouble(), 'g', 17);
            else if (field == 1)
                cells << QStringLiteral("t:") + value.toString();
            else
                cells << QStringLiteral("o:") + value.toString();
        }
    }
    return cells;
}

class Snapshot : public testing::Test
{
protected:
    void SetUp() override
    {
        drive_.createAccounts();
        // Dates in no order, texts of several lengths, no amount every seventh row, and a text
        // where an amount belongs (kept aside by rowid).
        drive_.exec(kFile,
                    QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                   "WHERE i < %1) INSERT INTO versamenti SELECT "
                                   "date('2001-01-01', '+' || ((i * 7919) % 3000) || ' days'), "
                                   "'Movimento ' || i || substr('àèìòù-----', 1, i % 10), "
                                   "CASE WHEN i % 7 = 0 THEN NULL ELSE i * 1.25 END FROM n;"
                                   "UPDATE versamenti SET importovers = 'abc' WHERE rowid = 5;")
                        .arg(kRows));
        deposits_.setDatabaseName(kFile);
        deposits_.setRecordSource(QStringLiteral("versamenti"));
        const auto status = deposits_.refresh();
        ASSERT_TRUE(status.ok()) << status.error().userMessage.toStdString();
    }

    RecordSet* set() const { return deposits_.recordset(); }

    testsupport::DriveRoot drive_;
    DataSource deposits_;
};

struct ChangeCase {
    const char* name;
    std::function<void(DataSource&)> change;
};

QVector<QVariant> row(const QString& day, const QString& text, const QVariant& amount)
{
    return {QDate::fromString(day, Qt::ISODate), text, amount};
}

void ok(const platform::Status& status)
{
    ASSERT_TRUE(status.ok()) << status.error().detail.toStdString();
}
void ok(const platform::Result<int>& added)
{
    ASSERT_TRUE(added.ok()) << added.error().detail.toStdString();
}

const ChangeCase kChanges[] = {
    {"EveryCellOfARowUpdated",
     [](DataSource& d) { ok(d.recordset()->updateRecord(3, row("2020-02-02", "Cambiato", 9.5))); }},
    {"ATextLongerThanTheArenaHasRoomFor",
     [](DataSource& d) {
         for (int r = 0; r < 50; ++r)
             ok(d.recordset()->updateRecord(
                 r,
                 row("2020-02-02", QString(20'000, QLatin1Char('x')) + QString::number(r), 1.0)));
     }},
    {"ARowAdded",
     [](DataSource& d) { ok(d.recordset()->addRecord(row("2020-03-03", "Nuovo", 1.5))); }},
    {"OneRowDeleted", [](DataSource& d) { ok(d.recordset()->deleteRecord(0)); }},
    {"ManyRowsDeleted",
     [](DataSource& d) {
         std::vector<int> rows;
         for (int r = 0; r < kRows; r += 3)
             rows.push_back(r);
         ok(d.recordset()->deleteRecords(rows));
     }},
    {"ManyRowsDeletedThenPutBackByUndoAndDeletedAgainByRedo",
     [](DataSource& d) {
         RecordSet& set = *d.recordset();
         platform::RecordChange change;
         set.setChangeListener([&](platform::RecordChange&& c) { change = std::move(c); });
         std::vector<int> rows;
         for (int r = 1; r < kRows; r += 2)
             rows.push_back(r);
         ok(set.deleteRecords(rows));
         ok(set.applyChange(change, platform::ChangeDirection::Undo));
         ok(set.applyChange(change, platform::ChangeDirection::Redo));
     }},
    {"SortedInMemoryByEachField",
     [](DataSource& d) {
         for (const char* field : {"causalevers", "importovers", "datavers"})
             ok(d.reorder(platform::RecordSourceQuery{QStringLiteral("versamenti"),
                                                      QLatin1String(field), true}));
     }},
    {"ARowAddedAndTheRowsReadAgain",
     [](DataSource& d) {
         ok(d.recordset()->addRecord(row("2020-04-04", "Riletto", 2.5)));
         ok(d.refresh());
     }},
};

class SnapshotChange : public Snapshot, public testing::WithParamInterface<ChangeCase>
{
};

TEST_P(SnapshotChange, StaysAsItWasTaken)
{
    const std::shared_ptr<const RecordSnapshot> snapshot = set()->snapshot();
    const QStringList before = cellsOf(*snapshot);
    ASSERT_EQ(firstDifference(before, cellsOf(*set())), -1) << "the snapshot is the rows";
    ASSERT_EQ(snapshot->recordCount(), kRows);

    GetParam().change(deposits_);

    EXPECT_EQ(firstDifference(cellsOf(*snapshot), before), -1);
    // A snapshot taken now is the record set's rows now, which the change did change.
    const std::shared_ptr<const RecordSnapshot> after = set()->snapshot();
    EXPECT_EQ(firstDifference(cellsOf(*after), cellsOf(*set())), -1);
    EXPECT_NE(firstDifference(cellsOf(*set()), before), -1);
}

INSTANTIATE_TEST_SUITE_P(Changes, SnapshotChange, testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// A save of a report reads its snapshot on a worker while the window goes on editing its rows:
// the reader sees the rows as they were throughout (and a race-checking build sees no race).
TEST_F(Snapshot, IsReadOnAnotherThreadWhileTheRecordSetChanges)
{
    const std::shared_ptr<const RecordSnapshot> snapshot = set()->snapshot();
    const QStringList before = cellsOf(*snapshot);
    std::atomic<bool> done = false;
    std::atomic<int> differed = 0;
    std::thread reader([&] {
        do {
            if (cellsOf(*snapshot) != before)
                ++differed;
        } while (!done);
    });
    for (int r = 0; r < 20; ++r)
        ok(set()->updateRecord(r, row("2021-01-01", QStringLiteral("Durante %1").arg(r), r)));
    ok(set()->deleteRecords({1, 2, 500, 9000}));
    ok(deposits_.reorder(platform::RecordSourceQuery{QStringLiteral("versamenti"),
                                                     QStringLiteral("importovers"), false}));
    ok(set()->addRecord(row("2021-01-02", "Aggiunto", 3.0)));
    done = true;
    reader.join();
    EXPECT_EQ(differed, 0);
    EXPECT_EQ(firstDifference(cellsOf(*snapshot), before), -1);
}

} // namespace
