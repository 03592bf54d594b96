/*
 * Lists the due movements with a check box each and passes the user's decision to the three
 * functions in Actions. due_ and the table run in parallel: row r of the table is due_[r], so
 * whatever removes or reorders lines must do it in both. "Registra" splits the list into written
 * and left lines and closes; "Salta" removes one line at a time and closes only when none is left.
 * The dialog itself writes nothing to a ledger.
 */
#include "mainwindow/duemovementsdialog.h"

#include "platform/core/displayformat.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace mainwindow
{

// The three functions in actions must be set, since they are called without a test. captionOf is
// used only while the table is filled and is not kept.
DueMovementsDialog::DueMovementsDialog(QWidget* parent, std::vector<recurring::DueMovement> due,
                                       const std::function<QString(const QString&)>& captionOf,
                                       Actions actions)
    : QDialog(parent), due_(std::move(due)), actions_(std::move(actions))
{
    setObjectName(QStringLiteral("frmMovimentiDaRegistrare"));
    setWindowTitle(QStringLiteral("Movimenti da registrare"));
    intro = new QLabel(
        QStringLiteral("Questi movimenti ricorrenti sono dovuti e non sono nei registri. "
                       "«Registra» scrive quelli spuntati; gli altri saranno proposti di nuovo "
                       "al prossimo avvio."),
        this);
    intro->setWordWrap(true);
    table = new QTableWidget(0, 5, this);
    table->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Descrizione"),
                                      QStringLiteral("Importo"), QStringLiteral("Registro"),
                                      QStringLiteral("Conto")});
    table->setAccessibleName(QStringLiteral("Movimenti da registrare"));
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    registerButton = new QPushButton(QStringLiteral("Registra"), this);
    registerButton->setDefault(true);
    skipButton = new QPushButton(QStringLiteral("Salta"), this);
    skipButton->setToolTip(QStringLiteral("Toglie per sempre la data della riga scelta"));
    laterButton = new QPushButton(QStringLiteral("Più tardi"), this);
    connect(registerButton, &QPushButton::clicked, this, &DueMovementsDialog::registerChosen);
    connect(skipButton, &QPushButton::clicked, this, &DueMovementsDialog::skipSelected);
    // reject() closes without calling write, keep or skip.
    connect(laterButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(registerButton);
    buttons->addWidget(skipButton);
    buttons->addStretch();
    buttons->addWidget(laterButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(table);
    layout->addLayout(buttons);
    fill(captionOf);
    resize(720, 320);
}

// Runs once, from the constructor, after the table exists. The check box sits on the date cell,
// column 0, where setChosen() and isChosen() look for it.
void DueMovementsDialog::fill(const std::function<QString(const QString&)>& captionOf)
{
    table->setRowCount(int(due_.size()));
    for (int r = 0; r < int(due_.size()); ++r) {
        const recurring::DueMovement& d = due_[std::size_t(r)];
        auto* date = new QTableWidgetItem(d.date.toString(QStringLiteral("dd/MM/yyyy")));
        date->setFlags(date->flags() | Qt::ItemIsUserCheckable);
        date->setCheckState(Qt::Checked);
        table->setItem(r, 0, date);
        table->setItem(r, 1, new QTableWidgetItem(d.movement.description));
        // Amounts are whole cents: 123450 becomes 1234.50 before it is formatted.
        auto* amount = new QTableWidgetItem(
            platform::formatNumber(double(d.movement.cents) / 100.0, QStringLiteral("#,##0.00")));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(r, 2, amount);
        table->setItem(
            r, 3,
            new QTableWidgetItem(QLatin1String(
                d.movement.ledger == ledger::Ledger::Deposits ? "versamenti" : "prelievi")));
        table->setItem(r, 4, new QTableWidgetItem(captionOf(d.movement.accountFile)));
    }
    table->resizeColumnsToContents();
    // The description takes the spare width; the other columns keep the width of their contents.
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // A row is selected from the start, so "Salta" has a line to act on at once.
    if (!due_.empty())
        table->selectRow(0);
}

void DueMovementsDialog::setChosen(int row, bool chosen)
{
    table->item(row, 0)->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
}

// row must be an existing line, because item() returns null outside the table.
bool DueMovementsDialog::isChosen(int row) const
{
    return table->item(row, 0)->checkState() == Qt::Checked;
}

void DueMovementsDialog::registerChosen()
{
    std::vector<recurring::DueMovement> chosen;
    // rows[i] is the table row of chosen[i], needed to bring the flags of write back to the full
    // list.
    std::vector<int> rows;
    for (int r = 0; r < int(due_.size()); ++r)
        if (isChosen(r)) {
            chosen.push_back(due_[std::size_t(r)]);
            rows.push_back(r);
        }
    // With nothing ticked write is not called, and all the lines go to keep.
    std::vector<bool> written = chosen.empty() ? std::vector<bool>{} : actions_.write(chosen);
    // A shorter answer is filled with false, so a line without a flag counts as not written and is
    // kept.
    written.resize(chosen.size(), false);
    // With three lines, the first and third ticked, rows is {0, 2}. If write answers {true,
    // false}, gone is {true, false, false} and the second and third lines are left.
    std::vector<bool> gone(due_.size(), false);
    for (std::size_t i = 0; i < rows.size(); ++i)
        gone[std::size_t(rows[i])] = written[i];
    std::vector<recurring::DueMovement> left;
    for (std::size_t r = 0; r < due_.size(); ++r)
        if (!gone[r])
            left.push_back(due_[r]);
    // keep is called even when left is empty, and the dialog closes even if some lines were not
    // written.
    actions_.keep(left);
    accept();
}

void DueMovementsDialog::skipSelected()
{
    const int row = table->currentRow();
    if (row < 0 || row >= int(due_.size()))
        return;
    // skip comes before the removal: if it fails, the line stays both in due_ and in the table.
    if (!actions_.skip(due_[std::size_t(row)]))
        return;
    due_.erase(due_.begin() + row);
    table->removeRow(row);
    // Once the last line is gone, keep gets an empty list, as after a "Registra" that wrote
    // everything. While lines remain, keep is not called here.
    if (due_.empty()) {
        actions_.keep({});
        accept();
    }
}

} // namespace mainwindow
