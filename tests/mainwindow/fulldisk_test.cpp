// The window on a disk that fills up while it is open: a typed row that cannot be written says so
// in Italian and stays in the grid, typed, for another try once there is room; the file keeps
// every row it had, whole.
#include "mainwindow/mainwindow.h"
#include "platform/controls/label.h"
#include "platform/grid/datagrid.h"
#include "support/diskwithoutroom.h"
#include "support/filerows.h"
#include "support/mainwindowfixture.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

using platform::DataGrid;

const QString kFile = QStringLiteral("C:\\Quilvarasto\\04827.mdb");

struct TypedRow {
    const char* name;
    int row;        // the grid row typed into; 2 is the new-row line
    const char* in; // the cells typed, from the first column on
    const char* stored;
};

const TypedRow kTypedRows[] = {
    {"NewRow", 2, "13/3/2002\tBONIFICO\t5", "2002-03-13|BONIFICO|5.0"},
    {"ChangedRow", 1, "5/3/2002\tAFFITTO\t300", "2002-03-05|AFFITTO|300.0"},
};

class FullDisk : public testing::TestWithParam<TypedRow>
{
protected:
    void SetUp() override
    {
        f.addRow("04827.mdb", "versamenti", "2002-03-01", "STIPENDIO", "1000");
        f.addRow("04827.mdb", "versamenti", "2002-03-05", "AFFITTO", "250.5");
        w = &f.open();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }

    // The cells of a row typed one after the other, Tab between them; the cursor stays in the
    // last one.
    static void type(const char* cells)
    {
        const QStringList texts = QString::fromUtf8(cells).split(QLatin1Char('\t'));
        for (qsizetype i = 0; i < texts.size(); ++i) {
            if (i > 0)
                press(Qt::Key_Tab);
            // Key by key to the focus: the first key opens the cell's editor.
            for (const QChar c : texts[i])
                QTest::keyClicks(QApplication::focusWidget(), QString(c));
        }
    }
    static void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    QStringList deposits() const { return f.rowsInFile("04827.mdb", "versamenti"); }

    testsupport::MainWindowFixture f;
    mainwindow::MainWindow* w = nullptr;
};

TEST_P(FullDisk, RowThatFoundNoRoomStayedTypedAndWasWrittenOnceThereWasRoom)
{
    DataGrid* grid = w->controls().deposits.grid;
    const QStringList before = deposits();
    testsupport::clickCell(grid, GetParam().row, 0);
    {
        testsupport::DiskWithoutRoom disk;
        type(GetParam().in);
        press(Qt::Key_Up);

        ASSERT_EQ(f.messages.count(), 1);
        EXPECT_TRUE(f.messages.texts[0].contains(QStringLiteral("il disco è pieno: liberare "
                                                                "spazio sul disco e riprovare")))
            << f.messages.texts[0].toStdString();
        // The typed row waits where it was typed; the file holds what it held.
        EXPECT_TRUE(grid->hasPendingEdit());
        EXPECT_EQ(grid->row(), GetParam().row);
        EXPECT_EQ(deposits(), before);
        EXPECT_EQ(w->controls().deposits.total->caption(), QStringLiteral("1.250,50"));
        // A second try on the full disk is refused the same way and loses nothing either.
        press(Qt::Key_Up);
        EXPECT_EQ(f.messages.count(), 2);
        EXPECT_TRUE(grid->hasPendingEdit());
    }
    press(Qt::Key_Up);

    EXPECT_EQ(f.messages.count(), 2) << f.messages.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(grid->hasPendingEdit());
    EXPECT_TRUE(deposits().contains(QString::fromUtf8(GetParam().stored)))
        << deposits().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(testsupport::fileRows(kFile, "PRAGMA integrity_check"), QStringList{"ok"});
}

INSTANTIATE_TEST_SUITE_P(Rows, FullDisk, testing::ValuesIn(kTypedRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
