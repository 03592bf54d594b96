#pragma once

#include "support/mainwindowfixture.h"

#include <QString>
#include <QStringList>
#include <Qt>
#include <gtest/gtest.h>

namespace platform
{
class DataGrid;
}

namespace testsupport
{

// A test of the main window as the user drives it: the account's rows put in by SQL, the window
// shown and active, keys sent where the user's keys go (the widget with the focus) and clicks on
// the grids.
class WindowTest : public testing::Test
{
protected:
    // Two deposits and one withdrawal in 04827.mdb, then the window opened.
    void SetUp() override;
    // The window opened on the drive as the rows stand, shown and active.
    void openWindow();

    // The deposits of 04827.mdb as "date|text|amount" lines, read from the file.
    QStringList deposits() const;

    static void typeKeys(const QString& text);
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {});
    // Clicks the selector (the row header) of a grid's row.
    static void clickSelector(platform::DataGrid* grid, int row,
                              Qt::KeyboardModifiers modifiers = {});
    // What a grid's cell shows.
    static QString shown(platform::DataGrid* grid, int row, int column);

    MainWindowFixture f;
    mainwindow::MainWindow* w = nullptr;
};

} // namespace testsupport
