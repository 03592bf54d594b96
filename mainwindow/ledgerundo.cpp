// Taking back the last change of a ledger (Ctrl+Z in its grid) and writing it again (Ctrl+Y or
// Ctrl+Shift+Z). Every change the grids write to a ledger is kept, since the login, per account
// file and ledger, so an account switch and back finds its history as it was. A statement
// import is one joint step of both ledgers' histories: taken back and written again in both at
// once, and only while it is the next step of both.

#include "mainwindow/mainwindow.h"
#include "platform/core/displayformat.h"
#include "platform/data/datasource.h"
#include "platform/data/recordset.h"
#include "platform/grid/datagrid.h"

#include <QApplication>
#include <QShortcut>

namespace mainwindow
{

void MainWindow::keepLedgerHistories()
{
    for (const LedgerPane* pane : controls_.panes()) {
        pane->source->setChangeListener([this, pane](platform::RecordChange&& change) {
            recordLedgerChange(pane->source->databaseName(), pane->table, std::move(change));
        });
    }
    for (const LedgerPane* pane : controls_.panes()) {
        platform::DataGrid* grid = pane->grid;
        // Keys of the grid outside its cell editor: in the editor they take back the typing.
        const auto add = [this, grid](QKeySequence keys, platform::ChangeDirection direction) {
            auto* shortcut = new QShortcut(keys, grid);
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            // What "Guida" lists for the key.
            shortcut->setWhatsThis(
                direction == platform::ChangeDirection::Undo
                    ? QStringLiteral("In una griglia: annulla l'ultima modifica del suo registro")
                    : QStringLiteral("In una griglia: rifà la modifica annullata"));
            connect(shortcut, &QShortcut::activated, this,
                    [this, grid, direction] { takeBackLedgerChange(grid, direction); });
        };
        add(QKeySequence(Qt::CTRL | Qt::Key_Z), platform::ChangeDirection::Undo);
        add(QKeySequence(Qt::CTRL | Qt::Key_Y), platform::ChangeDirection::Redo);
        add(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), platform::ChangeDirection::Redo);
    }
}

platform::ChangeHistory& MainWindow::historyOf(const LedgerPane& pane)
{
    return ledgerHistories_[pane.source->databaseName() + QLatin1Char('\n') +
                            QString::fromUtf8(pane.table)];
}

void MainWindow::recordLedgerChange(const QString& file, const char* table,
                                    platform::RecordChange&& change)
{
    const auto historyOfTable = [this, &file](const char* name) -> platform::ChangeHistory& {
        return ledgerHistories_[file + QLatin1Char('\n') + QString::fromUtf8(name)];
    };
    const bool deposits = qstrcmp(table, controls_.deposits.table) == 0;
    platform::ChangeHistory& history = historyOfTable(table);
    // A new change drops what was taken back here; a joint step among it can no longer be
    // written again in the other ledger either.
    platform::ChangeHistory& beside =
        historyOfTable(deposits ? controls_.withdrawals.table : controls_.deposits.table);
    for (const std::uint64_t step : history.jointStepsUndone())
        beside.forgetRedoOf(step);
    history.record(std::move(change), jointStep_);
}

void MainWindow::takeBackLedgerChange(platform::DataGrid* grid, platform::ChangeDirection direction)
{
    LedgerPane& pane = controls_.paneOf(grid);
    platform::RecordSet* rows = pane.source->recordset();
    if (!rows)
        return;
    const bool undo = direction == platform::ChangeDirection::Undo;
    // A row in edit is the latest change, not yet written: Ctrl+Z drops it, as Esc does, and
    // nothing is written again over it.
    if (grid->hasPendingEdit()) {
        if (undo)
            grid->cancelPendingEdit();
        else
            QApplication::beep();
        return;
    }
    platform::ChangeHistory& history = historyOf(pane);
    if (undo ? history.nextUndoStep() : history.nextRedoStep()) {
        takeBackJointStep(pane, direction);
        return;
    }
    if (undo ? !history.canUndo() : !history.canRedo()) {
        QApplication::beep();
        return;
    }
    const platform::Status status = undo ? history.undo(*rows) : history.redo(*rows);
    if (!status) {
        // Nothing was written; what another program wrote meanwhile is shown.
        rereadIfChangedElsewhere(grid);
        report(status.error());
        return;
    }
    grid->refreshRows();
    if (!rereadIfChangedElsewhere(grid))
        recompute(pane);
}

namespace
{

// A row of a change as the message names it: "del 12/01/2026 «BAR» di 3,50", from the first three
// fields (date, description, amount) as the file holds them.
QString rowWords(const platform::RecordChange::Row& row)
{
    const std::optional<platform::StoredRow>& stored = row.after ? row.after : row.before;
    if (!stored || stored->size() < 3)
        return QString();
    const auto text = [](const platform::StoredValue& value) {
        return QString::fromUtf8(value.bytes);
    };
    const platform::StoredValue& date = (*stored)[0];
    const QDate day = QDate::fromString(text(date), Qt::ISODate);
    const platform::StoredValue& amount = (*stored)[2];
    QString words = day.isValid() ? QStringLiteral("del %1").arg(platform::shortDate(day))
                                  : QStringLiteral("senza data");
    words += QStringLiteral(" «%1»").arg(text((*stored)[1]));
    if (amount.type == platform::StoredValue::Type::Real ||
        amount.type == platform::StoredValue::Type::Integer) {
        const double value =
            amount.type == platform::StoredValue::Type::Real ? amount.real : double(amount.integer);
        words +=
            QStringLiteral(" di %1").arg(platform::formatNumber(value, QStringLiteral("#,##0.00")));
    }
    return words;
}

// What a change did to its first row, as the message says it.
QString changeWords(const platform::RecordChange& change)
{
    if (change.rows.empty())
        return QStringLiteral("un'altra modifica");
    const platform::RecordChange::Row& row = change.rows.front();
    const QString done = !row.before  ? QStringLiteral("l'aggiunta della riga")
                         : !row.after ? QStringLiteral("la cancellazione della riga")
                                      : QStringLiteral("la modifica della riga");
    QString words = done + QLatin1Char(' ') + rowWords(row);
    if (change.rows.size() > 1)
        words += QStringLiteral(" (e di altre %1)").arg(change.rows.size() - 1);
    return words;
}

} // namespace

void MainWindow::takeBackJointStep(LedgerPane& pane, platform::ChangeDirection direction)
{
    const bool undo = direction == platform::ChangeDirection::Undo;
    LedgerPane& other = &pane == &controls_.deposits ? controls_.withdrawals : controls_.deposits;
    // A row in edit in the other grid is written first: it is a change of its own, after the
    // import.
    if (!commitPendingEdit(other.grid))
        return;
    platform::ChangeHistory& mine = historyOf(pane);
    platform::ChangeHistory& theirs = historyOf(other);
    const std::uint64_t step = undo ? mine.nextUndoStep() : mine.nextRedoStep();
    if ((undo ? theirs.nextUndoStep() : theirs.nextRedoStep()) != step) {
        const platform::RecordChange* between = undo ? theirs.nextUndo() : theirs.nextRedo();
        const QString ledgerName = &other == &controls_.deposits ? QStringLiteral("versamenti")
                                                                 : QStringLiteral("prelievi");
        const QString what = between ? changeWords(*between) : QStringLiteral("un'altra modifica");
        const auto named = jointStepNames_.find(step);
        const QString done = named != jointStepNames_.end()
                                 ? named->second
                                 : QStringLiteral("l'importazione dell'estratto conto");
        report(platform::Error{
            undo ? QStringLiteral("Impossibile annullare %3: dopo di essa c'è stata nei %1 %2. "
                                  "Annullare prima quella (Ctrl+Z nella griglia dei %1).")
                       .arg(ledgerName, what, done)
                 : QStringLiteral("Impossibile ripetere %3: prima va ripetuta nei %1 %2 (Ctrl+Y "
                                  "nella griglia dei %1).")
                       .arg(ledgerName, what, done),
            QStringLiteral("joint step %1 is not the next change of both ledgers").arg(step)});
        return;
    }
    platform::RecordSet* rows = pane.source->recordset();
    platform::RecordSet* otherRows = other.source->recordset();
    if (!rows || !otherRows)
        return;
    const platform::Status status =
        platform::ChangeHistory::applyTogether({{&mine, rows}, {&theirs, otherRows}}, direction);
    if (!status) {
        rereadIfChangedElsewhere(pane.grid);
        report(status.error());
        return;
    }
    pane.grid->refreshRows();
    other.grid->refreshRows();
    if (!rereadIfChangedElsewhere(pane.grid))
        fullRecomputation();
}

} // namespace mainwindow
