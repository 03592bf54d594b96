#include "support/mainwindowfixture.h"

#include "platform/core/programpath.h"
#include "platform/grid/datagrid.h"

#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testsupport
{

MainWindowFixture::MainWindowFixture()
{
    drive.createAccounts();
}

MainWindowFixture::~MainWindowFixture() = default;

void MainWindowFixture::addRow(const char* file, const char* table, const char* isoDate,
                               const char* text, const char* amount)
{
    drive.exec(QStringLiteral("C:\\Quilvarasto\\") + QLatin1String(file),
               QStringLiteral("INSERT INTO %1 VALUES ('%2', '%3', %4)")
                   .arg(QLatin1String(table), QLatin1String(isoDate), QLatin1String(text),
                        QLatin1String(amount)));
}

QStringList MainWindowFixture::rowsInFile(const char* file, const char* table) const
{
    QStringList rows;
    sqlite3* db = nullptr;
    const QByteArray host =
        platform::hostPath(QStringLiteral("C:\\Quilvarasto\\") + QLatin1String(file)).toUtf8();
    EXPECT_EQ(sqlite3_open_v2(host.constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    const QByteArray sql =
        QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table)).toUtf8();
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr), SQLITE_OK);
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList cells;
        for (int i = 0; i < 3; ++i) {
            const unsigned char* t = sqlite3_column_text(st, i);
            cells << (t ? QString::fromUtf8(reinterpret_cast<const char*>(t))
                        : QStringLiteral("NULL"));
        }
        rows << cells.join(QLatin1Char('|'));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

mainwindow::MainWindow& MainWindowFixture::open()
{
    window_ = std::make_unique<mainwindow::MainWindow>();
    window_->show();
    return *window_;
}

void clickCell(platform::DataGrid* grid, int row, int column)
{
    QTableView* view = grid->view();
    const QRect r = view->visualRect(view->model()->index(row, column));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
}

void clickHeader(platform::DataGrid* grid, int column)
{
    QHeaderView* header = grid->view()->horizontalHeader();
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

} // namespace testsupport
