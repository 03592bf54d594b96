// Another program writing the account file while this one holds it (the set-up tool, a
// spreadsheet, sqlite3): no write of ours overwrites a row changed elsewhere, an update sets only
// the cells the user changed, and after a write the totals are those of the file.
#include "mainwindow/mainwindow.h"
#include "platform/controls/label.h"
#include "platform/controls/optionbutton.h"
#include "platform/data/datasource.h"
#include "platform/grid/datagrid.h"
#include "support/filerows.h"
#include "support/mainwindowfixture.h"
#include "support/windowtest.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

using platform::DataSource;
using platform::RecordSet;

// Every file check and every outside write goes through this one account file; its two tables,
// versamenti and prelievi, are the two ledgers the tests set against each other.
const QString kFile = QStringLiteral("C:\\Quilvarasto\\04827.mdb");
const QString kUpdateConflict =
    QStringLiteral("La riga è stata modificata da un altro programma dopo la lettura: le modifiche "
                   "non sono state salvate.");
const QString kDeleteConflict =
    QStringLiteral("La riga è stata modificata da un altro programma dopo la lettura: non è stata "
                   "eliminata.");
const QString kRowGone = QStringLiteral("La riga non esiste più nel file dei dati.");

// A query's rows read through a connection of its own, as "a|b|c", NULL for no value.
QStringList stored(const QString& sql)
{
    return testsupport::fileRows(kFile, sql);
}

// typeof() sits beside each value because a text and a blob with the same characters print alike.
// The second row reads "2|text|2002-01-05|null|NULL|real|150.5", so a cell rewritten in another
// storage form shows up as a difference. ORDER BY rowid keeps the positions fixed for whole-list
// comparisons.
QStringList depositsInFile()
{
    return stored(QStringLiteral("SELECT rowid, typeof(datavers), datavers, typeof(causalevers), "
                                 "causalevers, typeof(importovers), importovers FROM versamenti "
                                 "ORDER BY rowid"));
}

// Two data sources read the same file, and a separate connection plays the other program. What the
// record sets hold in memory can therefore fall behind the file at a moment each test chooses.
class OutsideWriteTest : public testing::Test
{
protected:
    void SetUp() override
    {
        drive.createAccounts();
        // The rows get rowids 1, 2 and 3 in the order inserted, so record n in memory is rowid n +
        // 1 in the file. The tests rely on this: set.updateRecord(1, ...) aims at "WHERE rowid =
        // 2". The dates are out of order, so a record set sorted by date would break the pairing.
        drive.exec(kFile,
                   QStringLiteral("INSERT INTO versamenti VALUES ('2002-03-13', 'Stipendio', 1000);"
                                  "INSERT INTO versamenti VALUES ('2002-01-05', NULL, 150.5);"
                                  "INSERT INTO versamenti VALUES ('2002-02-20', 'Rimborso', 20);"
                                  "INSERT INTO prelievi VALUES ('2002-03-14', 'Affitto', 500);"));
        deposits.setDatabaseName(kFile);
        deposits.setRecordSource(QStringLiteral("versamenti"));
        withdrawals.setDatabaseName(kFile);
        withdrawals.setRecordSource(QStringLiteral("prelievi"));
        // Both ledgers are read before the test body starts, so whatever otherProgram() does later
        // comes after the reading. A fatal failure here keeps the body from running on empty
        // record sets.
        ASSERT_TRUE(deposits.refresh().ok());
        ASSERT_TRUE(withdrawals.refresh().ok());
    }

    // The other program: a connection of its own.
    void otherProgram(const QString& sql) const { drive.exec(kFile, sql); }

    // Declared before the data sources, so it is destroyed after them: members go in reverse
    // order, and the sources are gone before the drive that holds their file.
    testsupport::DriveRoot drive;
    DataSource deposits;
    DataSource withdrawals;
};

// An outside change to the row being written: nothing is written, whatever the change.
struct RowChange {
    const char* name;
    const char* sql;
    const char* updateMessage;
    bool deleteGoesThrough; // a row already gone is as the delete asks
};

// SetUp() runs again for each parameter, so each outside statement starts from the same three
// deposits and one withdrawal.
class RowChangedElsewhereTest : public OutsideWriteTest,
                                public testing::WithParamInterface<RowChange>
{
};

TEST_P(RowChangedElsewhereTest, WriteAndDeleteAreRefusedAndTheFileKeepsTheOutsideValue)
{
    RecordSet& set = *deposits.recordset();
    otherProgram(QString::fromUtf8(GetParam().sql));
    // Taken after the outside change and before our own writes, this is the state that both the
    // update and the delete must leave as it is.
    const QStringList outside = depositsInFile();

    // The user changed the amount of the second row, whose description has no value.
    const auto updated = set.updateRecord(1, {set.value(1, 0), set.value(1, 1), 175.0});

    ASSERT_FALSE(updated.ok());
    // The message depends on whether the rowid still exists: a changed row gives the conflict
    // text, a missing one says the row is no longer in the file. A rowid taken over by another row
    // counts as changed, not as missing.
    EXPECT_EQ(updated.error().userMessage, QString::fromUtf8(GetParam().updateMessage));
    // A refused write marks the record set stale, and the mark stays until the source is read
    // again, as the last lines of the test check.
    EXPECT_TRUE(set.isStale());
    EXPECT_EQ(depositsInFile(), outside);
    // Neither the refused 175 nor the outside value gets into memory. With "same_cell" the file
    // holds 160 while the record set still answers 150.5.
    EXPECT_EQ(set.value(1, 2).toDouble(), 150.5) << "memory is left as it was read";

    // No refresh comes in between, so the delete is judged by the same old values as the update. A
    // refused update must not make the record set accept the outside row as its own.
    const auto deleted = set.deleteRecord(1);
    EXPECT_EQ(deleted.ok(), GetParam().deleteGoesThrough);
    if (!deleted.ok()) {
        EXPECT_EQ(deleted.error().userMessage, kDeleteConflict);
    }
    // This holds for the delete that succeeds too: the row was already gone, so there was nothing
    // left to take out and the other rows stay.
    EXPECT_EQ(depositsInFile(), outside);

    ASSERT_TRUE(deposits.refresh().ok());
    // The record set is asked for again after the refresh instead of using the reference taken at
    // the start, which belongs to the earlier reading.
    EXPECT_FALSE(deposits.recordset()->isStale());
}

// The cases differ in what a comparison could miss. In SQL "= NULL" is never true, so a value
// appearing or vanishing needs a test that knows about NULL. The two blob cases keep the same
// characters and change only the storage type. The reused rowid 2 has the old date and amount, and
// only 'altra' in place of NULL tells it apart. The text before each case becomes part of the
// test's name, where googletest takes only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Changes, RowChangedElsewhereTest,
    testing::Values(
        RowChange{"same_cell", "UPDATE versamenti SET importovers = 160 WHERE rowid = 2",
                  "La riga è stata modificata da un altro programma dopo la lettura: le "
                  "modifiche non sono state salvate.",
                  false},
        RowChange{"another_cell_of_the_row",
                  "UPDATE versamenti SET datavers = '2002-01-06' WHERE rowid = 2",
                  "La riga è stata modificata da un altro programma dopo la lettura: le "
                  "modifiche non sono state salvate.",
                  false},
        RowChange{"no_value_given_a_value",
                  "UPDATE versamenti SET causalevers = 'Regalo' WHERE rowid = 2",
                  "La riga è stata modificata da un altro programma dopo la lettura: le "
                  "modifiche non sono state salvate.",
                  false},
        RowChange{"value_made_no_value", "UPDATE versamenti SET importovers = NULL WHERE rowid = 2",
                  "La riga è stata modificata da un altro programma dopo la lettura: le "
                  "modifiche non sono state salvate.",
                  false},
        RowChange{"same_date_stored_as_a_blob",
                  "UPDATE versamenti SET datavers = CAST(datavers AS BLOB) WHERE rowid = 2",
                  "La riga è stata modificata da un altro programma dopo la lettura: le "
                  "modifiche non sono state salvate.",
                  false},
        RowChange{"same_amount_stored_as_a_blob",
                  "UPDATE versamenti SET importovers = CAST('150.5' AS BLOB) WHERE rowid = 2",
                  "La riga è stata modificata da un altro programma dopo la lettura: le "
                  "modifiche non sono state salvate.",
                  false},
        RowChange{"deleted_and_its_rowid_given_to_another_row",
                  "DELETE FROM versamenti WHERE rowid = 2;"
                  "INSERT INTO versamenti (rowid, datavers, causalevers, importovers) "
                  "VALUES (2, '2002-01-05', 'altra', 150.5)",
                  "La riga è stata modificata da un altro programma dopo la lettura: le "
                  "modifiche non sono state salvate.",
                  false},
        RowChange{"deleted", "DELETE FROM versamenti WHERE rowid = 2",
                  "La riga non esiste più nel file dei dati.", true}),
    [](const testing::TestParamInfo<RowChange>& info) { return std::string(info.param.name); });

TEST_F(OutsideWriteTest, OutsideChangeOfAnotherRowOrLedgerLetsTheWriteThrough)
{
    RecordSet& set = *deposits.recordset();
    // Three outside changes that leave the first two deposits alone: another row of the same
    // table, the other ledger, and a new row that this record set has never read.
    otherProgram(QStringLiteral("UPDATE versamenti SET importovers = 30 WHERE rowid = 3;"
                                "UPDATE prelievi SET importoprel = 600;"
                                "INSERT INTO versamenti VALUES ('2002-04-01', 'Nuovo', 5);"));
    // changedElsewhere() speaks of the file as a whole, isStale() of a refused write. Here the
    // first is true while the second stays false, and the write goes through.
    EXPECT_TRUE(set.changedElsewhere());

    // The date and the amount are passed back as they were read, so only the description differs
    // from memory and only that cell is written.
    ASSERT_TRUE(
        set.updateRecord(0, {set.value(0, 0), QStringLiteral("Stipendio marzo"), set.value(0, 2)})
            .ok());
    EXPECT_FALSE(set.isStale());
    // Row 3 keeps the outside 30.0 although memory still holds 20, and row 4 is there although
    // memory does not know it: the write touched one row and nothing around it.
    EXPECT_EQ(depositsInFile(), (QStringList{"1|text|2002-03-13|text|Stipendio marzo|real|1000.0",
                                             "2|text|2002-01-05|null|NULL|real|150.5",
                                             "3|text|2002-02-20|text|Rimborso|real|30.0",
                                             "4|text|2002-04-01|text|Nuovo|real|5.0"}));
    // Record 1 is rowid 2, which nobody else changed, so its delete matches. Four rows in the file
    // less this one leave three.
    EXPECT_TRUE(set.deleteRecord(1).ok());
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM versamenti")), QStringList{"3"});
}

// Only the cells the user changed are written: the others keep the form they have in the file,
// here a date and a description another program stored as blobs.
TEST_F(OutsideWriteTest, UnchangedCellsKeepTheirStoredForm)
{
    otherProgram(QStringLiteral("INSERT INTO versamenti VALUES (CAST('2002-05-01' AS BLOB), "
                                "CAST('Bonifico' AS BLOB), 7);"));
    // The blob row has to be read before it can be edited. It gets rowid 4 and so becomes record
    // 3.
    ASSERT_TRUE(deposits.refresh().ok());
    RecordSet& set = *deposits.recordset();
    const QString row4 = QStringLiteral("SELECT typeof(datavers), datavers, typeof(causalevers), "
                                        "causalevers, importovers FROM versamenti WHERE rowid = 4");

    // value(3, 0) and value(3, 1) come back just as memory holds them and count as unchanged. Only
    // 7 becomes 8.0, and both blobs stay blobs.
    ASSERT_TRUE(set.updateRecord(3, {set.value(3, 0), set.value(3, 1), 8.0}).ok());
    EXPECT_EQ(stored(row4), QStringList{"blob|2002-05-01|blob|Bonifico|8.0"});
    // Memory agrees with the file: a second write of the same row is not taken for a conflict.
    ASSERT_TRUE(set.updateRecord(3, {QDate(2002, 5, 2), set.value(3, 1), set.value(3, 2)}).ok());
    // The changed date is stored afresh as text, while the description, passed back unchanged, is
    // still a blob. Storage form is kept cell by cell, not for the whole row.
    EXPECT_EQ(stored(row4), QStringList{"text|2002-05-02|blob|Bonifico|8.0"});
    // Nothing changed: nothing written, not even over a row changed elsewhere.
    otherProgram(QStringLiteral("UPDATE versamenti SET causalevers = 'altro' WHERE rowid = 4"));
    // Memory still has 'Bonifico' for the description. Writing the full row would put it back over
    // the outside 'altro', but with no cell different from memory the call succeeds and leaves the
    // file alone.
    EXPECT_TRUE(set.updateRecord(3, {set.value(3, 0), set.value(3, 1), set.value(3, 2)}).ok());
    EXPECT_EQ(stored(row4), QStringList{"text|2002-05-02|text|altro|8.0"});
}

// The window re-reads only when someone else wrote: the program's own writes, through either
// data source of the file, never count.
TEST_F(OutsideWriteTest, ChangedElsewhereSeesOnlyAnotherProgramsCommits)
{
    RecordSet& set = *deposits.recordset();
    RecordSet& prelievi = *withdrawals.recordset();
    // An update, an insert and a delete, shared between the two sources, cover each kind of write.
    // Neither source may take the other's commits for an outside one, or the window would read
    // again after its own work.
    ASSERT_TRUE(set.updateRecord(0, {QDate(2002, 3, 13), QStringLiteral("a"), 1.0}).ok());
    ASSERT_TRUE(prelievi.addRecord({QDate(2002, 4, 2), QStringLiteral("b"), 2.0}).ok());
    ASSERT_TRUE(set.deleteRecord(2).ok());
    EXPECT_FALSE(set.changedElsewhere());
    EXPECT_FALSE(prelievi.changedElsewhere());

    // Only prelievi is touched, yet both record sets notice. The check is made for the file and
    // not for the table, so an outside write to one ledger also calls for a fresh look at the
    // other.
    otherProgram(QStringLiteral("INSERT INTO prelievi VALUES ('2002-04-03', 'c', 3)"));
    EXPECT_TRUE(set.changedElsewhere());
    EXPECT_TRUE(prelievi.changedElsewhere());
    // Reading again sets a new starting point: the outside commit is now part of what was read and
    // no longer counts as news.
    ASSERT_TRUE(deposits.refresh().ok());
    EXPECT_FALSE(deposits.recordset()->changedElsewhere());
}

// --- the window ---

class OutsideWriteWindowTest : public testsupport::WindowTest
{
protected:
    // The same second connection as in the fixture above, here on the drive the window fixture
    // owns, so the window under test has the file open while the statement runs.
    void otherProgram(const QString& sql) const { f.drive.exec(kFile, sql); }
};

TEST_F(OutsideWriteWindowTest, EditOfARowChangedElsewhereIsRefusedWithTheTypedValues)
{
    // The amount is still in the editor when the outside write lands. The order matters: typing
    // after the statement would test an edit begun over a file already changed.
    testsupport::clickCell(w->controls().deposits.grid, 0, 2);
    typeKeys(QStringLiteral("1234,5"));
    // Both ledgers change, so a re-read of the deposits alone would leave the withdrawals total
    // and the balance wrong.
    otherProgram(QStringLiteral("UPDATE versamenti SET causalevers = 'STIPENDIO MARZO', "
                                "importovers = 1100 WHERE rowid = 1;"
                                "INSERT INTO prelievi VALUES ('2002-03-09', 'BOLLETTA', 60);"));
    // Leaving the row is what writes it, so the conflict comes up at this key and not while
    // typing.
    press(Qt::Key_Down);

    ASSERT_EQ(f.messages.count(), 1);
    // The typed values are listed because the re-read wipes them from the grid. The amount appears
    // as typed, "1234,5", and the description as it was read, "STIPENDIO", not the outside
    // "STIPENDIO MARZO".
    EXPECT_EQ(f.messages.texts[0],
              kUpdateConflict +
                  QStringLiteral("\n\nLe righe sono state rilette dal file.\nValori inseriti, da "
                                 "ricopiare se servono:\nData: 01/03/2002\nCausale: "
                                 "STIPENDIO\nImporto: 1234,5"));
    EXPECT_EQ(deposits().value(0), QStringLiteral("2002-03-01|STIPENDIO MARZO|1100.0"));
    // The grids show the file's rows, in their layout, and the totals are the file's.
    EXPECT_FALSE(w->controls().deposits.grid->hasPendingEdit());
    EXPECT_EQ(shown(w->controls().deposits.grid, 0, 1), QStringLiteral("STIPENDIO MARZO"));
    EXPECT_EQ(shown(w->controls().deposits.grid, 0, 2), QStringLiteral("1.100,00"));
    // A re-read must not reset the columns to the names in the table: the caption is still
    // "Importo", not importovers.
    EXPECT_EQ(w->controls().deposits.grid->columns(2).caption(), QStringLiteral("Importo"));
    EXPECT_EQ(w->controls().withdrawals.source->recordset()->recordCount(), 2);
    // Deposits are 1100 + 250,50 = 1.350,50 and withdrawals 40 + 60 = 100,00, which leaves
    // 1.250,50. Each figure includes an outside change.
    EXPECT_EQ(w->controls().deposits.total->caption(), QStringLiteral("1.350,50"));
    EXPECT_EQ(w->controls().withdrawals.total->caption(), QStringLiteral("100,00"));
    EXPECT_EQ(w->controls().balance->caption(), QStringLiteral("1.250,50"));

    // Typed again, the amount goes in over the file's row.
    testsupport::clickCell(w->controls().deposits.grid, 0, 2);
    typeKeys(QStringLiteral("1234,5"));
    press(Qt::Key_Down);
    // Still one message: the re-read brought memory level with the file, so the second try meets
    // no conflict. The total becomes 1234,50 + 250,50 = 1.485,00.
    EXPECT_EQ(f.messages.count(), 1);
    EXPECT_EQ(deposits().value(0), QStringLiteral("2002-03-01|STIPENDIO MARZO|1234.5"));
    EXPECT_EQ(w->controls().deposits.total->caption(), QStringLiteral("1.485,00"));
}

// A switch of account writes the row in edit first: refused there, the switch does not happen.
TEST_F(OutsideWriteWindowTest, RowChangedElsewhereStopsTheAccountSwitchWithTheTypedValues)
{
    testsupport::clickCell(w->controls().withdrawals.grid, 0, 1);
    typeKeys(QStringLiteral("SPESA GRANDE"));
    // Another cell of the row changes, not the one being typed in. The write is refused all the
    // same, because the whole row is compared.
    otherProgram(QStringLiteral("UPDATE prelievi SET importoprel = 45"));
    QTest::mouseClick(w->controls().account2Button, Qt::LeftButton);

    ASSERT_EQ(f.messages.count(), 1);
    EXPECT_TRUE(f.messages.texts[0].startsWith(kUpdateConflict));
    // The amount was not edited, so it is shown as read and in the grid's format, "40,00",
    // although the file already says 45.
    EXPECT_TRUE(f.messages.texts[0].endsWith(
        QStringLiteral("Data: 02/03/2002\nCausale: SPESA GRANDE\nImporto: 40,00")))
        << f.messages.texts[0].toStdString();
    // The first account's button is still the one pressed in, so the buttons agree with the ledger
    // on screen after the refused switch.
    EXPECT_TRUE(w->controls().account1Button->value());
    EXPECT_EQ(f.rowsInFile("04827.mdb", "prelievi"), QStringList{"2002-03-02|SPESA|45.0"});
    EXPECT_EQ(w->controls().withdrawals.total->caption(), QStringLiteral("45,00"));
}

TEST_F(OutsideWriteWindowTest, DeleteOfARowChangedElsewhereIsRefusedAndTheLedgerReRead)
{
    clickSelector(w->controls().deposits.grid, 1);
    // Delete works on selected rows, so the selection is checked first. Otherwise a click that
    // missed would look like a fault in the refusal.
    ASSERT_EQ(w->controls().deposits.grid->view()->selectionModel()->selectedRows().size(), 1);
    otherProgram(QStringLiteral("UPDATE versamenti SET importovers = 260 WHERE rowid = 2"));
    press(Qt::Key_Delete);

    ASSERT_EQ(f.messages.count(), 1);
    // Unlike a refused edit, the message ends after the re-read notice: nothing was typed, so
    // there are no values to hand back.
    EXPECT_EQ(f.messages.texts[0],
              kDeleteConflict + QStringLiteral("\n\nLe righe sono state rilette dal file."));
    EXPECT_EQ(deposits().value(1), QStringLiteral("2002-03-05|AFFITTO|260.0"));
    EXPECT_EQ(shown(w->controls().deposits.grid, 1, 2), QStringLiteral("260,00"));
    // The first deposit of 1.000,00 plus the outside 260,00, in place of the 250,50 first read.
    EXPECT_EQ(w->controls().deposits.total->caption(), QStringLiteral("1.260,00"));
}

// The re-read another program's write calls for waits until every selected row is deleted.
TEST_F(OutsideWriteWindowTest, DeleteOfSeveralRowsAfterAnotherProgramsWriteDeletesThemAll)
{
    // The outside write goes to the other ledger, so both selected deposits still match the file
    // and can be deleted, while a re-read is already due. Done between the two deletes, it would
    // replace the record set that the second one works on.
    otherProgram(QStringLiteral("INSERT INTO prelievi VALUES ('2002-03-09', 'BOLLETTA', 60)"));
    clickSelector(w->controls().deposits.grid, 0);
    // Shift extends the selection from row 0 to row 1, so one key press asks for two deletes.
    clickSelector(w->controls().deposits.grid, 1, Qt::ShiftModifier);
    ASSERT_EQ(w->controls().deposits.grid->view()->selectionModel()->selectedRows().size(), 2);
    press(Qt::Key_Delete);

    EXPECT_EQ(f.messages.count(), 0) << f.messages.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(deposits().isEmpty()) << deposits().join(QLatin1Char(' ')).toStdString();
    // The outside withdrawal is now in memory, which shows that the re-read was put off and not
    // skipped. The balance is 0 less 40 + 60, hence -100,00.
    EXPECT_EQ(w->controls().withdrawals.source->recordset()->recordCount(), 2);
    EXPECT_EQ(w->controls().deposits.total->caption(), QStringLiteral("0,00"));
    EXPECT_EQ(w->controls().withdrawals.total->caption(), QStringLiteral("100,00"));
    EXPECT_EQ(w->controls().balance->caption(), QStringLiteral("-100,00"));
}

TEST_F(OutsideWriteWindowTest, TotalsAfterAWriteAreTheFilesWhenAnotherProgramAddedRows)
{
    // Only new rows are added, so the edit meets no conflict. A total kept by adding up our own
    // changes would still miss 99,50 and 300.
    otherProgram(QStringLiteral("INSERT INTO versamenti VALUES ('2002-03-20', 'PREMIO', 99.5);"
                                "INSERT INTO prelievi VALUES ('2002-03-21', 'MUTUO', 300);"));
    testsupport::clickCell(w->controls().deposits.grid, 1, 1);
    typeKeys(QStringLiteral("AFFITTO BOX"));
    press(Qt::Key_Down);

    EXPECT_EQ(f.messages.count(), 0) << f.messages.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(deposits().value(1), QStringLiteral("2002-03-05|AFFITTO BOX|250.5"));
    EXPECT_EQ(w->controls().deposits.source->recordset()->recordCount(), 3);
    EXPECT_EQ(w->controls().withdrawals.source->recordset()->recordCount(), 2);
    // Deposits are 1000 + 250,50 + 99,50 = 1.350,00 and withdrawals 40 + 300 = 340,00, leaving
    // 1.010,00. The edit itself changed only a description, so the whole difference comes from
    // outside.
    EXPECT_EQ(w->controls().deposits.total->caption(), QStringLiteral("1.350,00"));
    EXPECT_EQ(w->controls().withdrawals.total->caption(), QStringLiteral("340,00"));
    EXPECT_EQ(w->controls().balance->caption(), QStringLiteral("1.010,00"));
    // The withdrawals grid was re-read without being touched by the user, and it too must keep its
    // captions.
    EXPECT_EQ(w->controls().withdrawals.grid->columns(1).caption(), QStringLiteral("Causale"));
}

// A row the user is typing in the other grid is not dropped by the re-read another program's
// write causes; that ledger is read again at its own write.
TEST_F(OutsideWriteWindowTest, ReReadKeepsTheRowInEditOfTheOtherGrid)
{
    // This edit is begun first and left open while the other grid does its write, so two rows are
    // in edit when the re-read falls due.
    testsupport::clickCell(w->controls().withdrawals.grid, 0, 1);
    typeKeys(QStringLiteral("SPESA CASA"));
    otherProgram(QStringLiteral("INSERT INTO versamenti VALUES ('2002-03-20', 'PREMIO', 50)"));
    // The deposits grid's new-row line, filled by the calendar as the user would.
    w->controls().deposits.grid->setCurrentCell(2, 1);
    // Moving into the deposits grid must not report anything yet. A message here would come from
    // the move and not from the write below.
    ASSERT_EQ(f.messages.count(), 0) << f.messages.texts.join(QLatin1Char('\n')).toStdString();
    w->controls().deposits.grid->columns(1).setText(QStringLiteral("INTERESSI"));
    w->controls().deposits.grid->columns(2).setText(2.0);
    // Committed by a call and not by a key, so the result can be checked directly. This is the
    // write that finds the outside deposit and starts the re-read.
    ASSERT_TRUE(w->controls().deposits.grid->commitPendingEdit().ok());

    // 1000 + 250,50 + the outside 50 + the new 2 = 1.302,50.
    EXPECT_EQ(w->controls().deposits.total->caption(), QStringLiteral("1.302,50"));
    EXPECT_TRUE(w->controls().withdrawals.grid->hasPendingEdit());
    EXPECT_EQ(shown(w->controls().withdrawals.grid, 0, 1), QStringLiteral("SPESA CASA"));
    // The row kept in edit can still be written: the other program touched only versamenti, so the
    // withdrawal matches what was read.
    ASSERT_TRUE(w->controls().withdrawals.grid->commitPendingEdit().ok());
    EXPECT_EQ(f.rowsInFile("04827.mdb", "prelievi"), QStringList{"2002-03-02|SPESA CASA|40.0"});
}

// When nobody else wrote, a write re-reads nothing: the grid keeps its record set.
TEST_F(OutsideWriteWindowTest, WriteWithNoOtherWriterReReadsNothing)
{
    // These pointers are kept only to be compared, never followed. The same address after the
    // writes means that the source still holds the record set of the first reading.
    const RecordSet* depositsRead = w->controls().deposits.source->recordset();
    const RecordSet* withdrawalsRead = w->controls().withdrawals.source->recordset();
    testsupport::clickCell(w->controls().deposits.grid, 0, 2);
    typeKeys(QStringLiteral("900"));
    press(Qt::Key_Down);
    testsupport::clickCell(w->controls().withdrawals.grid, 0, 2);
    typeKeys(QStringLiteral("45"));
    press(Qt::Key_Down);

    EXPECT_EQ(f.messages.count(), 0);
    EXPECT_EQ(w->controls().deposits.source->recordset(), depositsRead);
    EXPECT_EQ(w->controls().withdrawals.source->recordset(), withdrawalsRead);
    // The balance still follows our own writes without a re-read: 900 + 250,50 - 45 = 1.105,50.
    EXPECT_EQ(w->controls().balance->caption(), QStringLiteral("1.105,50"));
}

} // namespace
