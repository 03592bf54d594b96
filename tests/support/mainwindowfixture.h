#pragma once

#include "mainwindow/mainwindow.h"
#include "support/driveroot.h"
#include "support/messagerecorder.h"

#include <QString>
#include <memory>

namespace testsupport
{

// A drive with the three account files, a few rows put in by SQL, and the main window on it.
class MainWindowFixture
{
public:
    MainWindowFixture();
    ~MainWindowFixture();

    // Adds a row to a table of an account file ("04827.mdb") by SQL, before the window opens or
    // before an account selection re-reads it. amount is SQL text: "12.5", "NULL".
    void addRow(const char* file, const char* table, const char* isoDate, const char* text,
                const char* amount);
    // The rows of a table as "date|text|amount" lines in rowid order, read from the file.
    QStringList rowsInFile(const char* file, const char* table) const;

    mainwindow::MainWindow& open();
    mainwindow::MainWindow& window() { return *window_; }

    DriveRoot drive;
    MessageRecorder messages;

private:
    std::unique_ptr<mainwindow::MainWindow> window_;
};

// Clicks the cell (row, column) of a grid's view.
void clickCell(class platform::DataGrid* grid, int row, int column);
// Clicks the header of a column.
void clickHeader(platform::DataGrid* grid, int column);

} // namespace testsupport
