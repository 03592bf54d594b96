#include "mainwindow/ledgerfind.h"

#include "mainwindow/finddialog.h"
#include "mainwindow/mainwindow.h"
#include "platform/data/datasource.h"
#include "platform/grid/datagrid.h"

#include <QShortcut>

namespace mainwindow
{

namespace
{

const QString kNoMatch = QStringLiteral("Nessun risultato");
const QString kWrappedToFirst = QStringLiteral("Ricerca ripresa dall'inizio");
const QString kWrappedToLast = QStringLiteral("Ricerca ripresa dalla fine");
const QString kNoAmount = QStringLiteral("Scrivere un importo, come 15,49 o 1.500");
const QString kNoDate = QStringLiteral("Scrivere una data gg/mm/aaaa o un mese mm/aaaa");

// The grid column bound to a field, else the current one.
int columnOf(platform::DataGrid* grid, const QString& field)
{
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (grid->columns(c).dataField().compare(field, Qt::CaseInsensitive) == 0)
            return c;
    }
    return grid->col();
}

} // namespace

LedgerFind::LedgerFind(MainWindow& window) : QObject(&window), window_(window)
{
    dialog_ = new FindDialog(&window);
    connect(dialog_, &FindDialog::findRequested, this,
            [this](platform::FindDirection direction) { find(grid_, direction); });
    // Back to the grid searched, on its current row, once the window closes.
    connect(dialog_, &QDialog::finished, this, [this] {
        window_.activateWindow();
        if (grid_)
            grid_->setFocus();
    });
    for (const LedgerPane* pane : window.controls().panes())
        addKeys(pane->grid);
}

void LedgerFind::addKeys(platform::DataGrid* grid)
{
    // Keys of the grid and of its cell editor; the other grid has its own.
    // The description is what "Guida" lists for the key.
    const auto add = [this, grid](QKeySequence keys, const char* what, auto action) {
        auto* shortcut = new QShortcut(keys, grid);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        shortcut->setWhatsThis(QString::fromUtf8(what));
        connect(shortcut, &QShortcut::activated, this, action);
    };
    add(QKeySequence::Find, "In una griglia: apre \"Cerca\" sul suo registro",
        [this, grid] { open(grid); });
    add(QKeySequence(Qt::Key_F3), "In una griglia o in \"Cerca\": il movimento seguente trovato",
        [this, grid] { find(grid, platform::FindDirection::Forward); });
    add(QKeySequence(Qt::SHIFT | Qt::Key_F3),
        "In una griglia o in \"Cerca\": il movimento precedente trovato",
        [this, grid] { find(grid, platform::FindDirection::Backward); });
}

void LedgerFind::open(platform::DataGrid* grid)
{
    if (!grid)
        return;
    if (grid != grid_ || !dialog_->isVisible()) {
        grid_ = grid;
        dialog_->setLedgerName(grid->caption());
        dialog_->showNote(QString());
        // Over the other ledger's grid: the rows of the one searched stay in view wherever the
        // match scrolls them, and no control of the window moves.
        dialog_->adjustSize();
        const platform::DataGrid* other = window_.controls().paneBeside(grid).grid;
        dialog_->move(other->mapToGlobal(QPoint(other->width() - dialog_->width() - 16,
                                                (other->height() - dialog_->height()) / 2)));
    }
    dialog_->openForTyping();
}

void LedgerFind::find(platform::DataGrid* grid, platform::FindDirection direction)
{
    if (!grid)
        return;
    if (dialog_->text().trimmed().isEmpty()) {
        open(grid);
        return;
    }
    if (grid != grid_) {
        grid_ = grid;
        dialog_->setLedgerName(grid->caption());
    }
    const platform::RecordFinder finder(dialog_->text(), dialog_->target());
    if (!finder.canMatch()) {
        tell(dialog_->target() == platform::FindTarget::Amount ? kNoAmount
             : dialog_->target() == platform::FindTarget::Date ? kNoDate
                                                               : kNoMatch);
        return;
    }
    // Where the user stands: writing the row in edit ends with the grid on its new-row line.
    const int from = grid->row();
    if (!window_.commitPendingEdit(grid))
        return;
    const platform::DataSource* source = grid->dataSource();
    const platform::RecordSet* records = source ? source->recordset() : nullptr;
    const auto hit = records ? finder.find(*records, from, direction) : std::nullopt;
    if (!hit) {
        tell(kNoMatch);
        return;
    }
    grid->setCurrentCell(hit->row, columnOf(grid, records->fields()[hit->field].name));
    tell(!hit->wrapped                                   ? QString()
         : direction == platform::FindDirection::Forward ? kWrappedToFirst
                                                         : kWrappedToLast);
}

// A note is shown in the search window; after F3 in the grid with the window closed, the window
// comes back to show it.
void LedgerFind::tell(const QString& note)
{
    dialog_->showNote(note);
    if (!note.isEmpty() && !dialog_->isVisible())
        dialog_->show();
}

} // namespace mainwindow
