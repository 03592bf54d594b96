// The first account's ledgers read while the login waits for the password: the window takes them
// only while they are still the file's. Another program's commit, the file replaced by another,
// a file that is not a ledger or an account other than the one the window shows first each
// leave the window to read the file itself, as it does without a prefetch.
#include "mainwindow/accountprefetch.h"
#include "mainwindow/mainwindow.h"
#include "platform/controls/label.h"
#include "platform/data/database.h"
#include "platform/data/datasource.h"
#include "platform/data/recordset.h"
#include "platform/grid/datagrid.h"
#include "support/mainwindowfixture.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTableView>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace
{

const QString kFile = QStringLiteral("C:\\Quilvarasto\\04827.mdb");

struct AfterPrefetch {
    const char* name;
    // What happens to the account files between the read and the window.
    std::function<void(testsupport::MainWindowFixture&)> change;
    QString askedFile;
    bool taken;
};

void replaceWithCopyHoldingOneMoreRow(testsupport::MainWindowFixture& f)
{
    const QString copy = f.drive.file(QStringLiteral("Quilvarasto/copia.mdb"));
    ASSERT_TRUE(QFile::copy(f.drive.file(QStringLiteral("Quilvarasto/51736.mdb")), copy));
    f.drive.exec(QStringLiteral("C:\\Quilvarasto\\copia.mdb"),
                 QStringLiteral("INSERT INTO versamenti VALUES ('2024-02-01', 'Copia', 7);"
                                "INSERT INTO versamenti VALUES ('2024-02-02', 'Copia', 8);"
                                "INSERT INTO versamenti VALUES ('2024-02-03', 'Copia', 9)"));
    const QString target = f.drive.file(QStringLiteral("Quilvarasto/04827.mdb"));
    ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(target).constData()),
              0);
}

const AfterPrefetch kAfterPrefetch[] = {
    {"Unchanged", [](testsupport::MainWindowFixture&) {}, kFile, true},
    {"AnotherProgramCommits",
     [](testsupport::MainWindowFixture& f) {
         f.addRow("04827.mdb", "versamenti", "2024-01-09", "Dopo la lettura", "5");
     },
     kFile, false},
    {"FileReplaced", replaceWithCopyHoldingOneMoreRow, kFile, false},
    {"AnotherAccountAskedFor", [](testsupport::MainWindowFixture&) {},
     QStringLiteral("C:\\Quilvarasto\\51736.mdb"), false},
};

class PrefetchTaken : public testing::TestWithParam<AfterPrefetch>
{
};

TEST_P(PrefetchTaken, OnlyWhileTheRowsAreStillTheFilesOfTheAccountAskedFor)
{
    testsupport::MainWindowFixture f;
    f.addRow("04827.mdb", "versamenti", "2024-01-05", "Stipendio", "1000");
    f.addRow("04827.mdb", "prelievi", "2024-01-06", "Affitto", "400");
    mainwindow::AccountPrefetch prefetch;
    prefetch.wait();
    GetParam().change(f);
    auto reading = prefetch.take(GetParam().askedFile);
    ASSERT_EQ(reading.has_value(), GetParam().taken);
    if (reading) {
        EXPECT_EQ(reading->deposits.recordset()->recordCount(), 1);
        EXPECT_EQ(reading->withdrawals.recordset()->recordCount(), 1);
    }
    // Given once.
    EXPECT_FALSE(prefetch.take(GetParam().askedFile).has_value());
}

INSTANTIATE_TEST_SUITE_P(Changes, PrefetchTaken, ::testing::ValuesIn(kAfterPrefetch),
                         [](const auto& info) { return std::string(info.param.name); });

// What the window shows, with the prefetch made while the login waited: the rows of the file as
// it is when the window opens.
struct WindowCase {
    const char* name;
    std::function<void(testsupport::MainWindowFixture&)> change;
    int deposits;
    QString depositsTotal;
};

const WindowCase kWindowCases[] = {
    {"AsRead", [](testsupport::MainWindowFixture&) {}, 1, QStringLiteral("1.000,00")},
    {"ARowWrittenElsewhereMeanwhile",
     [](testsupport::MainWindowFixture& f) {
         f.addRow("04827.mdb", "versamenti", "2024-01-09", "Dopo la lettura", "5");
     },
     2, QStringLiteral("1.005,00")},
    {"TheFileReplacedMeanwhile", replaceWithCopyHoldingOneMoreRow, 3, QStringLiteral("24,00")},
};

class PrefetchShown : public testing::TestWithParam<WindowCase>
{
};

TEST_P(PrefetchShown, TheWindowShowsTheFileAsItIsWhenItOpens)
{
    testsupport::MainWindowFixture f;
    f.addRow("04827.mdb", "versamenti", "2024-01-05", "Stipendio", "1000");
    mainwindow::AccountPrefetch prefetch;
    prefetch.wait();
    GetParam().change(f);
    mainwindow::MainWindow window(nullptr, &prefetch);
    window.show();
    EXPECT_EQ(f.messages.texts, QStringList());
    EXPECT_EQ(window.accountInView(), 0);
    EXPECT_EQ(window.controls().deposits.source->recordset()->recordCount(), GetParam().deposits);
    EXPECT_EQ(window.controls().deposits.total->caption(), GetParam().depositsTotal);
    EXPECT_EQ(window.controls().deposits.grid->view()->model()->rowCount(),
              GetParam().deposits + 1);
}

INSTANTIATE_TEST_SUITE_P(Changes, PrefetchShown, ::testing::ValuesIn(kWindowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The window opened on the rows of the prefetch looks as the window that read them itself: the
// same button pressed, the same rows, totals and caption, pixel for pixel.
TEST(Prefetch, TheWindowOnTheReadRowsLooksAsTheWindowThatReadThem)
{
    testsupport::MainWindowFixture f;
    f.addRow("04827.mdb", "versamenti", "2024-01-05", "Stipendio", "1000");
    f.addRow("04827.mdb", "prelievi", "2024-01-06", "Affitto", "400");
    const auto picture = [](mainwindow::AccountPrefetch* prefetch) {
        mainwindow::MainWindow window(nullptr, prefetch);
        window.show();
        QCoreApplication::processEvents();
        return window.grab().toImage();
    };
    const QImage readByTheWindow = picture(nullptr);
    mainwindow::AccountPrefetch prefetch;
    const QImage taken = picture(&prefetch);
    EXPECT_FALSE(prefetch.take(kFile).has_value()) << "the window did not take the rows";
    ASSERT_EQ(taken.size(), readByTheWindow.size());
    EXPECT_TRUE(taken == readByTheWindow);
}

// A file not yet in the log mode the window keeps its files in would be switched to it by a read:
// before the password is accepted it is left alone, byte for byte, and the window reads it.
TEST(Prefetch, AFileInRollbackModeIsLeftAloneUntilTheWindowReadsIt)
{
    testsupport::MainWindowFixture f;
    f.addRow("04827.mdb", "versamenti", "2024-01-05", "Stipendio", "1000");
    f.drive.exec(kFile, QStringLiteral("PRAGMA journal_mode=DELETE"));
    QFile file(f.drive.file(QStringLiteral("Quilvarasto/04827.mdb")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    {
        mainwindow::AccountPrefetch prefetch;
        prefetch.wait();
        EXPECT_FALSE(prefetch.take(kFile).has_value());
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();
    EXPECT_FALSE(QFile::exists(f.drive.file(QStringLiteral("Quilvarasto/04827.mdb-wal"))));
    mainwindow::AccountPrefetch prefetch;
    mainwindow::MainWindow window(nullptr, &prefetch);
    EXPECT_EQ(window.controls().deposits.source->recordset()->recordCount(), 1);
}

// A first account that is not a ledger: the window's own message, once, and no rows, as
// without the prefetch.
TEST(Prefetch, AFileThatIsNotALedgerIsReportedByTheWindowAsWithoutIt)
{
    QStringList withoutPrefetch;
    for (const bool prefetched : {false, true}) {
        testsupport::MainWindowFixture f;
        f.drive.exec(kFile, QStringLiteral("DROP TABLE versamenti"));
        std::optional<mainwindow::AccountPrefetch> prefetch;
        if (prefetched)
            prefetch.emplace();
        mainwindow::MainWindow window(nullptr, prefetch ? &*prefetch : nullptr);
        ASSERT_EQ(f.messages.count(), 1);
        if (!prefetched)
            withoutPrefetch = f.messages.texts;
        else
            EXPECT_EQ(f.messages.texts, withoutPrefetch);
        EXPECT_EQ(window.accountInView(), -1);
    }
}

} // namespace
