// Changes taken back and written again through the record set: the rows come back as the file
// stored them (rowid, storage class and value), in one transaction, and a change another program
// has overlapped is refused with nothing written. Deleting many rows is all or nothing.
#include "platform/core/programpath.h"
#include "platform/data/changehistory.h"
#include "platform/data/datasource.h"
#include "platform/data/recordset.h"
#include "support/driveroot.h"

#include <QDate>
#include <functional>
#include <gtest/gtest.h>
#include <numeric>
#include <sqlite3.h>

namespace
{

using platform::ChangeHistory;
using platform::DataSource;
using platform::RecordSet;

const QString kFile = QStringLiteral("C:\\Quilvarasto\\04827.mdb");

// Every row of a table with its rowid and each value's storage class, as quote() writes it:
// two dumps are equal exactly when the rows are. The deposits' three fields unless told others.
QStringList dump(const char* select = "SELECT rowid, quote(datavers), quote(causalevers), "
                                      "quote(importovers) FROM versamenti ORDER BY rowid")
{
    QStringList rows;
    sqlite3* db = nullptr;
    const QByteArray host = platform::hostPath(kFile).toUtf8();
    EXPECT_EQ(sqlite3_open_v2(host.constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, select, -1, &stmt, nullptr), SQLITE_OK);
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList cells;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            cells << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
        rows << cells.join(QLatin1Char('|'));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// What a record set holds, row by row, as its cells show.
QStringList memoryOf(const RecordSet& set)
{
    QStringList rows;
    for (int r = 0; r < set.recordCount(); ++r) {
        QStringList cells;
        for (int f = 0; f < int(set.fields().size()); ++f)
            cells << set.value(r, f).toString() + QLatin1Char(':') +
                         QString::fromUtf8(set.value(r, f).typeName());
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

class ChangeHistoryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        drive.createAccounts();
        // Values in every storage class a file from elsewhere may hold: an integer amount, a date
        // that is no date, a number in the description, a blob, no value.
        drive.exec(kFile,
                   QStringLiteral("INSERT INTO versamenti VALUES ('2002-03-13', 'Stipendio', 1000);"
                                  "INSERT INTO versamenti VALUES ('2002-01-05', NULL, 150.5);"
                                  "INSERT INTO versamenti VALUES ('marzo', 42, 20.25);"
                                  "INSERT INTO versamenti VALUES ('2002-02-20', x'00ff41', NULL);"
                                  "INSERT INTO versamenti VALUES ('2002-04-01', 'Caffè', 3);"));
        deposits.setDatabaseName(kFile);
        deposits.setRecordSource(QStringLiteral("versamenti"));
        deposits.setChangeListener(
            [this](platform::RecordChange&& change) { history.record(std::move(change)); });
        ASSERT_TRUE(deposits.refresh().ok());
    }

    RecordSet& set() { return *deposits.recordset(); }
    void otherProgram(const QString& sql) const { drive.exec(kFile, sql); }
    // A fresh read of the file, to compare memory with.
    QStringList memoryAfterReread() const
    {
        DataSource fresh;
        fresh.setDatabaseName(kFile);
        fresh.setRecordSource(QStringLiteral("versamenti"));
        EXPECT_TRUE(fresh.refresh().ok());
        return memoryOf(*fresh.recordset());
    }

    testsupport::DriveRoot drive;
    DataSource deposits;
    ChangeHistory history;
};

TEST_F(ChangeHistoryTest, EditsInsertsAndDeletesUndoneAndRedoneGiveTheSameRows)
{
    QList<QStringList> states{dump()};
    ASSERT_TRUE(set().updateRecord(0, {set().value(0, 0), QStringLiteral("Paga"), 1200.0}).ok());
    states << dump();
    ASSERT_TRUE(set().addRecord({QDate(2002, 5, 2), QStringLiteral("AZIONE AIUTO"), 15.49}).ok());
    states << dump();
    ASSERT_TRUE(set().deleteRecords({1, 3, 4}).ok());
    states << dump();
    ASSERT_TRUE(set().updateRecord(1, {QStringLiteral("marzo"), QStringLiteral("43"), 20.25}).ok());
    states << dump();
    ASSERT_TRUE(set().deleteRecord(0).ok());
    states << dump();

    for (int back = int(states.size()) - 2; back >= 0; --back) {
        SCOPED_TRACE(back);
        ASSERT_TRUE(history.undo(set()).ok());
        EXPECT_EQ(dump(), states[back]);
        EXPECT_EQ(memoryOf(set()), memoryAfterReread());
    }
    EXPECT_FALSE(history.canUndo());
    for (int forward = 1; forward < int(states.size()); ++forward) {
        SCOPED_TRACE(forward);
        ASSERT_TRUE(history.redo(set()).ok());
        EXPECT_EQ(dump(), states[forward]);
        EXPECT_EQ(memoryOf(set()), memoryAfterReread());
    }
    EXPECT_FALSE(history.canRedo());

    // A new change after an undo drops what was taken back.
    ASSERT_TRUE(history.undo(set()).ok());
    ASSERT_TRUE(set().addRecord({QDate(2002, 6, 1), QStringLiteral("Nuovo"), 1.0}).ok());
    EXPECT_FALSE(history.canRedo());
}

// As after an account switch and back, or a header sort: the record set is another one.
TEST_F(ChangeHistoryTest, DeletedRowsComeBackInTableOrderIntoARecordSetReadAgain)
{
    const QStringList before = dump();
    ASSERT_TRUE(set().deleteRecords({0, 2, 3}).ok());
    ASSERT_TRUE(deposits.refresh().ok());
    ASSERT_TRUE(history.undo(set()).ok());
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(memoryOf(set()), memoryAfterReread());
    EXPECT_FALSE(set().changedElsewhere());
}

TEST_F(ChangeHistoryTest, ManyDeletedRowsComeBackWithTheirRowidsInOneTransaction)
{
    QString sql;
    for (int i = 0; i < 600; ++i)
        sql += QStringLiteral("INSERT INTO versamenti VALUES ('2003-01-%1', 'riga %2', %3);")
                   .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                   .arg(i)
                   .arg(i * 1.25);
    otherProgram(sql);
    ASSERT_TRUE(deposits.refresh().ok());
    const QStringList before = dump();
    const QStringList shown = memoryOf(set());
    std::vector<int> rows;
    for (int r = 0; r < set().recordCount(); r += 3)
        rows.push_back(r);
    ASSERT_TRUE(set().deleteRecords(rows).ok());
    EXPECT_EQ(set().recordCount(), int(before.size() - rows.size()));

    ASSERT_TRUE(history.undo(set()).ok());
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(memoryOf(set()), shown);
}

// Rows of the fixture's and of the edges of what each field holds, deleted while memory holds
// the file: the change keeps what memory tells exactly and reads the rest from the file.
struct KeptRows {
    const char* name;
    const char* outside; // run before the read
    const char* select;  // the dump of every field
};

class DeletedWhileMemoryHoldsTheFileTest : public ChangeHistoryTest,
                                           public testing::WithParamInterface<KeptRows>
{
};

TEST_P(DeletedWhileMemoryHoldsTheFileTest, ComeBackAsTheFileStoredThemAndGoAgain)
{
    otherProgram(QString::fromUtf8(GetParam().outside));
    ASSERT_TRUE(deposits.refresh().ok());
    ASSERT_TRUE(set().holdsTheFile());
    const QStringList before = dump(GetParam().select);
    const QStringList shown = memoryOf(set());
    std::vector<int> every(std::size_t(set().recordCount()));
    std::iota(every.begin(), every.end(), 0);

    ASSERT_TRUE(set().deleteRecords(every).ok());
    EXPECT_TRUE(dump(GetParam().select).isEmpty());
    ASSERT_TRUE(history.undo(set()).ok());
    EXPECT_EQ(dump(GetParam().select), before);
    EXPECT_EQ(memoryOf(set()), shown);
    // The redo checks each row against what the change kept: a value kept in another storage
    // class than the file's would be refused as changed by another program.
    ASSERT_TRUE(history.redo(set()).ok());
    EXPECT_EQ(set().recordCount(), 0);
    ASSERT_TRUE(history.undo(set()).ok());
    EXPECT_EQ(dump(GetParam().select), before);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, DeletedWhileMemoryHoldsTheFileTest,
    testing::Values(
        KeptRows{"AsTheLedgerDeclaresThem",
                 "INSERT INTO versamenti VALUES ('0001-01-01', 'primo giorno', -0.0);"
                 "INSERT INTO versamenti VALUES ('9999-12-31', '', 0.1);"
                 "INSERT INTO versamenti VALUES ('2000-02-29', 'bisestile', 1e15);"
                 "INSERT INTO versamenti VALUES (NULL, 7.5, -12345678.91);",
                 "SELECT rowid, quote(datavers), quote(causalevers), quote(importovers) "
                 "FROM versamenti ORDER BY rowid"},
        // An amount field of numeric affinity holds integers and reals alike: memory keeps a
        // number, not which of the two the file has.
        KeptRows{"AnAmountOfNumericAffinity",
                 "ALTER TABLE versamenti ADD COLUMN quota NUMERIC;"
                 "UPDATE versamenti SET quota = CASE rowid WHEN 1 THEN 3 WHEN 2 THEN 2.5 "
                 "WHEN 3 THEN 1e20 WHEN 4 THEN 'sette' END;",
                 "SELECT rowid, quote(datavers), quote(causalevers), quote(importovers), "
                 "quote(quota) FROM versamenti ORDER BY rowid"}),
    [](const testing::TestParamInfo<KeptRows>& info) { return std::string(info.param.name); });

// Memory follows a change taken back or written again as it follows the record set's own writes:
// a header sort after an undo is made in memory; a trigger's rows are not in memory.
TEST_F(ChangeHistoryTest, AChangeTakenBackKeepsMemoryAsTheFileUnlessATriggerWrote)
{
    ASSERT_TRUE(set().deleteRecords({0, 2, 3}).ok());
    ASSERT_TRUE(history.undo(set()).ok());
    EXPECT_TRUE(set().holdsTheFile());
    ASSERT_TRUE(history.redo(set()).ok());
    EXPECT_TRUE(set().holdsTheFile());
    EXPECT_EQ(memoryOf(set()), memoryAfterReread());

    otherProgram(QStringLiteral("CREATE TRIGGER ritocca AFTER INSERT ON versamenti BEGIN "
                                "UPDATE versamenti SET causalevers = 'ritoccato' WHERE rowid = "
                                "2; END"));
    ASSERT_TRUE(deposits.refresh().ok());
    ASSERT_TRUE(history.undo(set()).ok());
    EXPECT_FALSE(set().holdsTheFile());
}

struct OutsideChange {
    const char* name;
    // The change of ours, made on the rows read, then what another program does.
    std::function<platform::Status(RecordSet&)> ours;
    const char* outside;
    const char* undoMessage;
};

class UndoOverlappedTest : public ChangeHistoryTest,
                           public testing::WithParamInterface<OutsideChange>
{
};

TEST_P(UndoOverlappedTest, IsRefusedAndWritesNothing)
{
    ASSERT_TRUE(GetParam().ours(set()).ok());
    otherProgram(QString::fromUtf8(GetParam().outside));
    const QStringList outside = dump();

    const auto undone = history.undo(set());

    ASSERT_FALSE(undone.ok());
    EXPECT_EQ(undone.error().userMessage, QString::fromUtf8(GetParam().undoMessage));
    EXPECT_EQ(dump(), outside);
    EXPECT_TRUE(history.canUndo()) << "the change stays, to meet again";
}

const char* const kOneRow = "Impossibile annullare la modifica: nel frattempo la riga è stata "
                            "cambiata da un altro programma. Il file dei dati non è stato "
                            "modificato.";
const char* const kManyRows = "Impossibile annullare la modifica: nel frattempo una delle righe "
                              "è stata cambiata da un altro programma. Il file dei dati non è "
                              "stato modificato.";

platform::Status deleteTwoRows(RecordSet& set)
{
    return set.deleteRecords({2, 4});
}

INSTANTIATE_TEST_SUITE_P(
    Changes, UndoOverlappedTest,
    testing::Values(
        OutsideChange{"EditedRowChangedAgain",
                      [](RecordSet& s) {
                          return s.updateRecord(0, {s.value(0, 0), s.value(0, 1), 1100.0});
                      },
                      "UPDATE versamenti SET causalevers = 'Paga' WHERE rowid = 1", kOneRow},
        OutsideChange{"EditedRowDeleted",
                      [](RecordSet& s) {
                          return s.updateRecord(0, {s.value(0, 0), s.value(0, 1), 1100.0});
                      },
                      "DELETE FROM versamenti WHERE rowid = 1", kOneRow},
        OutsideChange{"NewRowEdited",
                      [](RecordSet& s) -> platform::Status {
                          if (auto added =
                                  s.addRecord({QDate(2002, 5, 2), QStringLiteral("Nuovo"), 9.0});
                              !added)
                              return added.error();
                          return {};
                      },
                      "UPDATE versamenti SET importovers = 10 WHERE rowid = 6", kOneRow},
        OutsideChange{"DeletedRowidTakenByAnotherRow", deleteTwoRows,
                      "INSERT INTO versamenti (rowid, datavers) VALUES (5, '2002-07-07')",
                      kManyRows},
        // A trigger acts before the insert's own check of the rowid, here making room for the
        // row put back: the rows are looked for first.
        OutsideChange{"DeletedRowidTakenWhileATriggerMakesRoom", deleteTwoRows,
                      "INSERT INTO versamenti (rowid, datavers) VALUES (5, '2002-07-07');"
                      "CREATE TRIGGER fa_posto BEFORE INSERT ON versamenti BEGIN DELETE FROM "
                      "versamenti WHERE rowid = new.rowid; END",
                      kManyRows},
        // The insert refused for another reason than its rowid: no conflict with another row.
        OutsideChange{"DeletedRowRefusedByAUniqueIndex", deleteTwoRows,
                      "CREATE UNIQUE INDEX una_causale ON versamenti (causalevers);"
                      "INSERT INTO versamenti (rowid, causalevers) VALUES (9, 'Caffè')",
                      "Impossibile annullare la modifica nel file dei dati."}),
    [](const testing::TestParamInfo<OutsideChange>& info) { return std::string(info.param.name); });

// A table whose declaration lets an insert replace a row: a row put back is looked for first, or
// its insert would take the place of the one another program put at its rowid.
TEST_F(ChangeHistoryTest, RowPutBackIntoATableThatReplacesIsRefusedWhereItsRowidIsTaken)
{
    otherProgram(
        QStringLiteral("CREATE TABLE voci (n INTEGER PRIMARY KEY ON CONFLICT REPLACE, "
                       "voce TEXT); INSERT INTO voci VALUES (1, 'a'), (2, 'b'), (3, 'c')"));
    DataSource voci;
    ChangeHistory changes;
    voci.setDatabaseName(kFile);
    voci.setRecordSource(QStringLiteral("voci"));
    voci.setChangeListener(
        [&changes](platform::RecordChange&& change) { changes.record(std::move(change)); });
    ASSERT_TRUE(voci.refresh().ok());
    ASSERT_TRUE(voci.recordset()->deleteRecords({0, 2}).ok());
    otherProgram(QStringLiteral("INSERT INTO voci VALUES (3, 'altro')"));
    const char* const select = "SELECT n, quote(voce) FROM voci ORDER BY n";
    const QStringList outside = dump(select);

    const auto undone = changes.undo(*voci.recordset());

    ASSERT_FALSE(undone.ok());
    EXPECT_EQ(undone.error().userMessage, QString::fromUtf8(kManyRows));
    EXPECT_EQ(dump(select), outside);
}

TEST_F(ChangeHistoryTest, DeleteOfManyRowsFailingPartWayLeavesTheFileAsItWas)
{
    otherProgram(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON versamenti WHEN "
                                "old.datavers = 'marzo' BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    const QStringList before = dump();
    const QStringList shown = memoryOf(set());

    const auto deleted = set().deleteRecords({0, 1, 2, 3});

    ASSERT_FALSE(deleted.ok());
    EXPECT_TRUE(deleted.error().userMessage.startsWith(QStringLiteral(
        "Impossibile eliminare le righe dal file dei dati: nessuna riga è stata eliminata.")))
        << deleted.error().userMessage.toStdString();
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(memoryOf(set()), shown);
    EXPECT_FALSE(history.canUndo());
}

// What another program did to the file, met by the check of a delete of several rows.
struct DeleteMeeting {
    const char* name;
    const char* outside;
    const char* message;
    // The rows read again after it: the delete meets it with memory holding the file.
    bool readAgain = false;
};

class ManyRowDeleteRefusedTest : public ChangeHistoryTest,
                                 public testing::WithParamInterface<DeleteMeeting>
{
};

TEST_P(ManyRowDeleteRefusedTest, DeletesNoneAndKeepsTheRowsShown)
{
    const QStringList shown = memoryOf(set());
    otherProgram(QString::fromUtf8(GetParam().outside));
    const QStringList outside = dump();
    if (GetParam().readAgain) {
        ASSERT_TRUE(deposits.refresh().ok());
        ASSERT_EQ(memoryOf(set()), shown);
        ASSERT_TRUE(set().holdsTheFile());
    }

    const auto deleted = set().deleteRecords({0, 2, 4});

    ASSERT_FALSE(deleted.ok());
    EXPECT_EQ(deleted.error().userMessage, QString::fromUtf8(GetParam().message));
    EXPECT_EQ(dump(), outside);
    EXPECT_EQ(memoryOf(set()), shown);
    EXPECT_FALSE(history.canUndo());
}

const char* const kDeleteConflict = "Una delle righe è stata modificata da un altro programma "
                                    "dopo la lettura: nessuna riga è stata eliminata.";

INSTANTIATE_TEST_SUITE_P(
    Outside, ManyRowDeleteRefusedTest,
    testing::Values(
        DeleteMeeting{"LastRowChanged", "UPDATE versamenti SET importovers = 4 WHERE rowid = 5",
                      kDeleteConflict},
        // The same bytes, another storage class: not the row the grid showed.
        DeleteMeeting{"SameBytesNowABlob",
                      "UPDATE versamenti SET causalevers = CAST('Stipendio' AS BLOB) "
                      "WHERE rowid = 1",
                      kDeleteConflict},
        // Dropped without an error, so the one delete statement removes fewer rows than it met.
        DeleteMeeting{"OneRowKeptByATrigger",
                      "CREATE TRIGGER keep BEFORE DELETE ON versamenti WHEN old.rowid = 3 "
                      "BEGIN SELECT RAISE(IGNORE); END",
                      "Impossibile eliminare le righe dal file dei dati: nessuna riga è stata "
                      "eliminata."},
        // No row is read for the check then: the delete itself must tell.
        DeleteMeeting{"OneRowKeptByATriggerWithMemoryAsTheFile",
                      "CREATE TRIGGER keep BEFORE DELETE ON versamenti WHEN old.rowid = 3 "
                      "BEGIN SELECT RAISE(IGNORE); END",
                      "Impossibile eliminare le righe dal file dei dati: nessuna riga è stata "
                      "eliminata.",
                      true},
        DeleteMeeting{"OneRowRefusedByATriggerWithMemoryAsTheFile",
                      "CREATE TRIGGER keep BEFORE DELETE ON versamenti WHEN old.rowid = 5 "
                      "BEGIN SELECT RAISE(ABORT, 'tenuta'); END",
                      "Impossibile eliminare le righe dal file dei dati: nessuna riga è stata "
                      "eliminata.",
                      true}),
    [](const testing::TestParamInfo<DeleteMeeting>& info) { return std::string(info.param.name); });

TEST_F(ChangeHistoryTest, ManyRowDeleteWithOneRowGoneAlreadyDeletesTheOthersAndUndoesThoseAlone)
{
    otherProgram(QStringLiteral("DELETE FROM versamenti WHERE rowid = 3"));
    const QStringList outside = dump();

    ASSERT_TRUE(set().deleteRecords({0, 2, 4}).ok());
    EXPECT_EQ(set().recordCount(), 2);
    EXPECT_EQ(memoryOf(set()), memoryAfterReread());

    ASSERT_TRUE(history.undo(set()).ok());
    EXPECT_EQ(dump(), outside);
    EXPECT_EQ(memoryOf(set()), memoryAfterReread());
}

} // namespace
