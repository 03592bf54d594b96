/*
 * Prepares account files for a test, opens the main window on them and sends mouse clicks to its
 * grids. The constructor creates the files, addRow and rowsInFile reach them by SQL without going
 * through the window, and open creates the window.
 */
#include "support/mainwindowfixture.h"

#include "platform/grid/datagrid.h"
#include "support/filerows.h"

#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace testsupport
{

MainWindowFixture::MainWindowFixture()
{
    drive.createAccounts();
}

// Members are destroyed in reverse order of declaration: the window goes first, while the message
// recorder and the drive still exist.
MainWindowFixture::~MainWindowFixture() = default;

void MainWindowFixture::addRow(const char* file, const char* table, const char* isoDate,
                               const char* text, const char* amount)
{
    // Date and text go between quotes as they are, so a single quote in them would have to be
    // doubled; amount is unquoted so that NULL and numbers keep their SQL meaning.
    drive.exec(QStringLiteral("C:\\Quilvarasto\\") + QLatin1String(file),
               QStringLiteral("INSERT INTO %1 VALUES ('%2', '%3', %4)")
                   .arg(QLatin1String(table), QLatin1String(isoDate), QLatin1String(text),
                        QLatin1String(amount)));
}

QStringList MainWindowFixture::rowsInFile(const char* file, const char* table) const
{
    return fileRows(QStringLiteral("C:\\Quilvarasto\\") + QLatin1String(file),
                    QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table)));
}

mainwindow::MainWindow& MainWindowFixture::open()
{
    // On a second call the new window is built before the previous one is destroyed; references to
    // the previous one end here.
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
    // The middle of the section: a column at 100 that is 60 wide is clicked at x 130.
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

} // namespace testsupport
