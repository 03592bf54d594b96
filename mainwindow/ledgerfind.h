#pragma once

#include "platform/data/recordfinder.h"
#include "platform/grid/datagrid.h"

#include <QObject>
#include <QPointer>

namespace mainwindow
{

class FindDialog;
class MainWindow;

// Finding a movement in either ledger grid: Ctrl+F in a grid opens the "Cerca" window on that
// grid's ledger; Enter or F3 (there or in the grid) moves the grid's current row to the next match
// in the order the grid shows, Shift+F3 to the previous one, wrapping round with a note. The rows
// are searched as the record set holds them in memory.
//
// A row still in edit in the grid is written first, as for any other move of the current row; a
// row that does not fit is reported by the window and the search does not move.
class LedgerFind : public QObject
{
    Q_OBJECT
public:
    explicit LedgerFind(MainWindow& window);

    FindDialog* dialog() const { return dialog_; }
    // The grid searched: the one Ctrl+F or F3 was last pressed in.
    platform::DataGrid* grid() const { return grid_; }

    void open(platform::DataGrid* grid);
    // Looks for the dialog's text in grid; with no text yet, opens the dialog instead.
    void find(platform::DataGrid* grid, platform::FindDirection direction);

private:
    void addKeys(platform::DataGrid* grid);
    void tell(const QString& note);

    MainWindow& window_;
    FindDialog* dialog_ = nullptr;
    QPointer<platform::DataGrid> grid_;
};

} // namespace mainwindow
