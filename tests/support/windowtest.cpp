/*
 * Fills an account file, opens the main window on it and drives it with keys and clicks. SetUp
 * adds the rows before openWindow, so that they are in the file when the window is created. Keys
 * need the window to be active, because focus() looks for their target at the moment of each
 * press.
 */
#include "support/windowtest.h"

#include "platform/grid/datagrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

namespace testsupport
{

namespace
{

// Keys go where the user's keys go: to the widget with the focus.
QWidget* focus()
{
    QWidget* widget = QApplication::focusWidget();
    EXPECT_NE(widget, nullptr);
    return widget;
}

} // namespace

void WindowTest::SetUp()
{
    f.addRow("04827.mdb", "versamenti", "2002-03-01", "STIPENDIO", "1000");
    f.addRow("04827.mdb", "versamenti", "2002-03-05", "AFFITTO", "250.5");
    f.addRow("04827.mdb", "prelievi", "2002-03-02", "SPESA", "40");
    openWindow();
}

void WindowTest::openWindow()
{
    w = &f.open();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

QStringList WindowTest::deposits() const
{
    return f.rowsInFile("04827.mdb", "versamenti");
}

void WindowTest::typeKeys(const QString& text)
{
    // The focus is looked up again for each character, since a key can move it, as when it opens a
    // cell editor.
    for (const QChar c : text)
        QTest::keyClicks(focus(), QString(c));
}

void WindowTest::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(focus(), key, modifiers);
}

void WindowTest::clickSelector(platform::DataGrid* grid, int row, Qt::KeyboardModifiers modifiers)
{
    QHeaderView* selectors = grid->view()->verticalHeader();
    // The middle of the row's section within the viewport: a row at 60 that is 20 high is clicked
    // at y 70.
    const int y = selectors->sectionViewportPosition(row) + selectors->sectionSize(row) / 2;
    QTest::mouseClick(selectors->viewport(), Qt::LeftButton, modifiers,
                      QPoint(selectors->width() / 2, y));
}

QString WindowTest::shown(platform::DataGrid* grid, int row, int column)
{
    // Reads the model's display text, not the painted cell.
    return grid->view()->model()->index(row, column).data().toString();
}

} // namespace testsupport
