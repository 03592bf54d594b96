// An account whose file cannot be shown: the switch to it changes nothing in the window, the
// error is shown once with the file and its cause, and what is typed next goes into the file of
// the account still in view. At the first selection, with no account in view yet, nothing is
// written anywhere until a readable account is chosen.
#include "mainwindow/mainwindow.h"
#include "platform/controls/label.h"
#include "platform/controls/optionbutton.h"
#include "platform/data/datasource.h"
#include "platform/grid/datagrid.h"
#include "support/accountfiles.h"
#include "support/mainwindowfixture.h"

#include <QFile>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{

using testsupport::MainWindowFixture;

// One way of spoiling an account file, with the words the error must contain for it. Each row runs
// through both tests below: once with the window already open on another account, once with the
// spoiled file as the first one selected.
struct Unreadable {
    const char* name;
    std::function<void(const QString& host)> make;
    // What the message says besides the file's name.
    const char* cause;
    // Set where the bytes stay good and only the access is taken away. It makes the fixture read
    // the bytes before the change, and skip the row under root.
    bool needsPermissions = false;
};

// googletest finds this overload by argument type and prints the row by its name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const Unreadable& row, std::ostream* out)
{
    *out << row.name;
}

const Unreadable kUnreadable[] = {
    {"NotADatabase",
     [](const QString& host) { testsupport::writeBytes(host, "Data;Causale;Importo\n"); },
     "non è un database"},
    {"NoReadPermission",
     [](const QString& host) { QFile::setPermissions(host, QFileDevice::WriteOwner); },
     "mancano i permessi di lettura", true},
    {"ZeroLength", [](const QString& host) { testsupport::writeBytes(host, {}); }, "è vuoto"},
    {"SqliteWithoutTheLedgers",
     [](const QString& host) {
         // The old file has to go first: the table would otherwise be added beside the existing
         // ledgers and the account would still be readable.
         QFile::remove(host);
         testsupport::runSql(host, "CREATE TABLE rubrica (nome TEXT)");
     },
     "non contiene i registri \"versamenti\", \"prelievi\""},
    {"LedgerWithoutItsAmountField",
     [](const QString& host) {
         // Only the amount field is left out of the new table, yet the message expected below
         // lists all three fields the ledger needs.
         testsupport::runSql(host, "DROP TABLE prelievi; CREATE TABLE prelievi (dataprel DATE, "
                                   "causaleprel TEXT)");
     },
     "il registro \"prelievi\" non ha i campi dataprel, causaleprel, importoprel"},
};

// Spoils one account file, then checks the message and that the file was left alone. The spoil
// step has to come before the unchanged check, which compares against the bytes and folder entries
// noted there.
class UnreadableAccount : public testing::TestWithParam<Unreadable>
{
protected:
    void SetUp() override
    {
        if (GetParam().needsPermissions && geteuid() == 0)
            GTEST_SKIP() << "running as root, which reads a file of any permissions";
    }
    // Makes the file unreadable and notes its bytes, read before the permissions change.
    void spoil(const char* file)
    {
        const QString host = f.drive.file(QStringLiteral("Quilvarasto/") + QLatin1String(file));
        // A change of content is made before the bytes are noted, so the reference is the spoiled
        // content and not the good file that was there before.
        if (!GetParam().needsPermissions)
            GetParam().make(host);
        spoiledBytes = testsupport::readBytes(host);
        spoiledFolder = testsupport::folderEntries(f.drive.file(QStringLiteral("Quilvarasto")));
        if (GetParam().needsPermissions)
            GetParam().make(host);
    }
    void expectSpoiledUnchanged(const char* file)
    {
        const QString host = f.drive.file(QStringLiteral("Quilvarasto/") + QLatin1String(file));
        // Gives the permissions back, since the bytes could not be read otherwise. From this call
        // on the file of the "NoReadPermission" row is readable again, so checks that need it
        // unreadable belong before it.
        QFile::setPermissions(host, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(testsupport::readBytes(host), spoiledBytes);
        // The window's own files of the account in view (its -wal and -shm) may come and go.
        QStringList entries =
            testsupport::folderEntries(f.drive.file(QStringLiteral("Quilvarasto")));
        // The filter matches part of a name, so "04827.mdb" also finds "04827.mdb-wal": a side
        // file left next to the spoiled account would fail here, while those of the other account
        // are ignored.
        EXPECT_EQ(entries.filter(QLatin1String(file)), spoiledFolder.filter(QLatin1String(file)));
    }
    void expectOneMessageNaming(const char* file)
    {
        // The assertion leaves only this helper, not the test that called it; it keeps the text
        // below from being taken out of an empty list.
        ASSERT_EQ(f.messages.count(), 1) << f.messages.texts.join(QLatin1Char('\n')).toStdString();
        const QString text = f.messages.texts.first();
        EXPECT_TRUE(text.contains(QStringLiteral("\"C:\\Quilvarasto\\") + QLatin1String(file) +
                                  QLatin1Char('"')))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(GetParam().cause))) << text.toStdString();
    }
    // Types a deposit into the new-row line and commits it. It needs an account in view, because
    // it goes through the recordset, which is null as long as no account could be shown.
    static void typeDeposit(mainwindow::MainWindow& w, const char* text)
    {
        // Rows count from 0, so the number of records is the index of the line after the last one:
        // 1 with one deposit in the file, 0 with none.
        const int newRow = w.controls().deposits.source->recordset()->recordCount();
        w.controls().deposits.grid->setCurrentCell(newRow, 0);
        w.controls().deposits.grid->columns(0).setText(QVariant(QStringLiteral("05/03/2002")));
        w.controls().deposits.grid->columns(1).setText(QVariant(QString::fromUtf8(text)));
        w.controls().deposits.grid->columns(2).setText(QVariant(QStringLiteral("5")));
        EXPECT_TRUE(w.commitPendingEdits());
    }

    MainWindowFixture f;
    QByteArray spoiledBytes;
    QStringList spoiledFolder;
};

// The window opens on the first account with 10 deposited and 4 withdrawn, a balance of 6, and
// only then is the second file spoiled. After the refused click every visible value must still be
// that of the first account.
TEST_P(UnreadableAccount, SwitchLeavesTheWindowOnTheAccountInView)
{
    f.addRow("04827.mdb", "versamenti", "2002-03-01", "A", "10");
    f.addRow("04827.mdb", "prelievi", "2002-03-02", "B", "4");
    auto& w = f.open();
    spoil("51736.mdb");
    // Kept to compare by address after the click: the same pointers show that the ledgers in view
    // were not closed and opened again.
    platform::RecordSet* deposits = w.controls().deposits.source->recordset();
    platform::RecordSet* withdrawals = w.controls().withdrawals.source->recordset();

    QTest::mouseClick(w.controls().account2Button, Qt::LeftButton);

    expectOneMessageNaming("51736.mdb");
    EXPECT_TRUE(w.controls().account1Button->value());
    EXPECT_FALSE(w.controls().account2Button->value());
    EXPECT_EQ(w.controls().accountTitle->caption(), QStringLiteral("c/c  4827"));
    EXPECT_EQ(w.state.numeroConto, 4827);
    EXPECT_EQ(w.controls().deposits.source->databaseName(),
              QStringLiteral("C:\\Quilvarasto\\04827.mdb"));
    EXPECT_EQ(w.controls().withdrawals.source->databaseName(),
              QStringLiteral("C:\\Quilvarasto\\04827.mdb"));
    EXPECT_EQ(w.controls().deposits.source->recordset(), deposits);
    EXPECT_EQ(w.controls().withdrawals.source->recordset(), withdrawals);
    EXPECT_EQ(w.controls().deposits.total->caption(), QStringLiteral("10,00"));
    EXPECT_EQ(w.controls().withdrawals.total->caption(), QStringLiteral("4,00"));
    EXPECT_EQ(w.controls().balance->caption(), QStringLiteral("6,00"));

    // The row must land in the first account's file, and the total goes from 10 to 15. This shows
    // that the grid is still bound to it and does not merely look so.
    typeDeposit(w, "DOPO");
    EXPECT_EQ(f.rowsInFile("04827.mdb", "versamenti"),
              (QStringList{"2002-03-01|A|10.0", "2002-03-05|DOPO|5.0"}));
    EXPECT_EQ(w.controls().deposits.total->caption(), QStringLiteral("15,00"));
    EXPECT_EQ(f.messages.count(), 1);
    expectSpoiledUnchanged("51736.mdb");
}

// Here the file is spoiled before the window opens, so the error comes from the selection made at
// opening and there is no earlier account to fall back on. Both buttons stay off and the ledgers
// have no recordset and no columns.
TEST_P(UnreadableAccount, AtTheFirstSelectionShowsEmptyLedgersAndWritesNothing)
{
    spoil("04827.mdb");
    auto& w = f.open();

    expectOneMessageNaming("04827.mdb");
    EXPECT_FALSE(w.controls().account1Button->value());
    EXPECT_FALSE(w.controls().account2Button->value());
    EXPECT_EQ(w.controls().deposits.source->recordset(), nullptr);
    EXPECT_EQ(w.controls().withdrawals.source->recordset(), nullptr);
    EXPECT_EQ(w.controls().deposits.grid->columnCount(), 0);
    EXPECT_EQ(w.controls().deposits.total->caption(), QStringLiteral("0,00"));
    EXPECT_EQ(w.controls().balance->caption(), QStringLiteral("0,00"));
    EXPECT_EQ(w.controls().accountTitle->caption(), QString());
    // Nothing to type into.
    w.controls().deposits.grid->setCurrentCell(0, 0);
    EXPECT_FALSE(w.controls().deposits.grid->hasPendingEdit());
    expectSpoiledUnchanged("04827.mdb");

    // A readable account is shown as usual, and takes the next row.
    QTest::mouseClick(w.controls().account2Button, Qt::LeftButton);
    // Choosing the other account has to recover fully: it binds the ledgers, takes a row and adds
    // no second message. The spoiled file is compared once more afterwards, since the row must not
    // have reached it.
    EXPECT_TRUE(w.controls().account2Button->value());
    EXPECT_EQ(w.controls().accountTitle->caption(), QStringLiteral("c/c  51736"));
    typeDeposit(w, "PRIMA");
    EXPECT_EQ(f.rowsInFile("51736.mdb", "versamenti"), QStringList{"2002-03-05|PRIMA|5.0"});
    EXPECT_EQ(f.messages.count(), 1);
    expectSpoiledUnchanged("04827.mdb");
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableAccount, testing::ValuesIn(kUnreadable),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
