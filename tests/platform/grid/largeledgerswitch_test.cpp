// The data grid bound to a large ledger and then to a small one, as an account switch does: its
// record selectors look and answer as they did before the large ledger, including when the
// switch happens while a click on a record selector is being handled.
#include "platform/data/datasource.h"
#include "platform/grid/datagrid.h"
#include "support/driveroot.h"
#include "support/filerows.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace
{

using platform::DataGrid;
using platform::DataSource;

const QString kSmall = QStringLiteral("C:\\Quilvarasto\\04827.mdb");
const QString kLarge = QStringLiteral("C:\\Quilvarasto\\51736.mdb");
// Far more rows than the small ledger's, as a large account has beside a new one.
constexpr int kLargeRows = 80'000;

class LargeLedgerSwitchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        drive.createAccounts();
        drive.exec(kSmall, QStringLiteral("INSERT INTO versamenti VALUES "
                                          "('2002-03-01', 'STIPENDIO', 1000), "
                                          "('2002-03-05', 'AFFITTO', 250.5), "
                                          "('2002-03-10', 'REGALO', 20)"));
        drive.exec(kLarge, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                          "FROM n WHERE i < %1) INSERT INTO versamenti SELECT "
                                          "date('2002-01-01', '+' || (i / 100) || ' days'), "
                                          "'RIGA ' || i, i / 100.0 FROM n")
                               .arg(kLargeRows));
        source.setRecordSource(QStringLiteral("versamenti"));
        show(kSmall);
        // A window colour of its own, as the main window has: the selectors below the last row
        // show the button face all the same.
        QPalette colours = window.palette();
        colours.setColor(QPalette::Window, QColor(0, 128, 128));
        window.setPalette(colours);
        grid = new DataGrid(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        grid->setDataSource(&source);
        window.resize(420, 260);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void show(const QString& file)
    {
        source.setDatabaseName(file);
        ASSERT_TRUE(source.refresh().ok()) << file.toStdString();
    }

    QTableView* view() const { return grid->view(); }
    QHeaderView* selectors() const { return view()->verticalHeader(); }
    int rows() const { return view()->model()->rowCount(); }

    QPoint selectorPoint(int row) const
    {
        return QPoint(selectors()->width() / 2, selectors()->sectionViewportPosition(row) +
                                                    selectors()->sectionSize(row) / 2);
    }
    void clickSelector(int row)
    {
        QTest::mouseClick(selectors()->viewport(), Qt::LeftButton, {}, selectorPoint(row));
    }

    QImage picture()
    {
        QApplication::processEvents();
        return grid->grab().toImage();
    }

    testsupport::DriveRoot drive;
    DataSource source;
    QWidget window;
    DataGrid* grid = nullptr;
};

TEST_F(LargeLedgerSwitchTest, RecordSelectorsLookAndAnswerAsBeforeTheLargeLedger)
{
    grid->setRowHeight(300);
    const QImage before = picture();
    show(kLarge);
    ASSERT_EQ(rows(), kLargeRows + 1);
    show(kSmall);
    // The marks, the width, the row height and the colours, pixel for pixel.
    EXPECT_EQ(picture(), before);
    EXPECT_EQ(selectors()->count(), rows());

    clickSelector(2);
    EXPECT_EQ(grid->row(), 2);
    EXPECT_TRUE(view()->selectionModel()->isRowSelected(2, QModelIndex()));
    // A divider drag still sets the height of every row.
    QWidget* area = selectors()->viewport();
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(5, 19));
    QTest::mouseMove(area, QPoint(5, 29));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(5, 29));
    EXPECT_EQ(view()->rowHeight(0), 29);
    EXPECT_EQ(view()->rowHeight(3), 29);
    EXPECT_EQ(grid->rowHeight(), 29 * 15);
}

TEST_F(LargeLedgerSwitchTest, SelectorsHiddenOrFixedInSizeStaySo)
{
    grid->setAllowRowSizing(false);
    grid->setRecordSelectors(false);
    const QImage hidden = picture();
    show(kLarge);
    show(kSmall);
    EXPECT_EQ(picture(), hidden);
    EXPECT_FALSE(selectors()->isVisible());

    grid->setRecordSelectors(true);
    QApplication::processEvents();
    ASSERT_TRUE(selectors()->isVisible());
    const int height = view()->rowHeight(0);
    QWidget* area = selectors()->viewport();
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(5, height - 1));
    QTest::mouseMove(area, QPoint(5, height + 12));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(5, height + 12));
    EXPECT_EQ(view()->rowHeight(0), height);
}

// A record selector click that writes the row in edit, whose handler switches to the small
// ledger: the selectors handling the click are replaced under it.
TEST_F(LargeLedgerSwitchTest, ASwitchFromInsideASelectorClickOfTheLargeLedger)
{
    show(kLarge);
    QObject::connect(grid, &DataGrid::afterUpdate, grid, [&] { show(kSmall); });
    grid->setCurrentCell(0, 1);
    grid->columns(1).setText(QStringLiteral("SCRITTA"));
    ASSERT_TRUE(grid->hasPendingEdit());
    clickSelector(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();

    const QStringList written = testsupport::fileRows(
        kLarge, QStringLiteral("SELECT causalevers FROM versamenti WHERE rowid = 1"));
    EXPECT_EQ(written, QStringList{QStringLiteral("SCRITTA")});
    ASSERT_EQ(rows(), 4);
    EXPECT_EQ(selectors()->count(), 4);
    clickSelector(1);
    EXPECT_EQ(grid->row(), 1);
    EXPECT_TRUE(view()->selectionModel()->isRowSelected(1, QModelIndex()));
}

} // namespace
