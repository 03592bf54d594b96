/*
 * Shows the accounts in an editable table and turns the rows back into account entries. The list
 * loaded by the constructor stays in filledIn_, which accounts() uses to recover file names and
 * changed() uses as the baseline. The table alone holds the edits: its rows are read afresh on
 * each call, so the caller gets what the cells hold at that moment.
 */
#include "app/firstrunaccounts.h"

#include "ledger/accountsetting.h"
#include "platform/core/displayformat.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace app
{

FirstRunAccounts::FirstRunAccounts(QWidget* parent) : QWidget(parent), filledIn_(ledger::accounts())
{
    setObjectName(QStringLiteral("accounts"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Conti da creare, nell'ordine dei pulsanti (il "
                                                "file di ogni conto prende il nome dal numero):"),
                                 this));
    auto* row = new QHBoxLayout;
    table = new QTableWidget(0, 3, this);
    table->setObjectName(QStringLiteral("accountTable"));
    table->setHorizontalHeaderLabels({QStringLiteral("Numero"),
                                      QStringLiteral("Scritta del pulsante"),
                                      QStringLiteral("Mostrato")});
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    table->setMaximumHeight(150);
    row->addWidget(table);
    auto* column = new QVBoxLayout;
    addButton = new QPushButton(QStringLiteral("A&ggiungi conto"), this);
    // Push buttons in a QDialog are auto-default; without this, the one with the focus would take
    // the Enter key from the dialog's default button.
    addButton->setAutoDefault(false);
    removeButton = new QPushButton(QStringLiteral("&Togli conto"), this);
    removeButton->setAutoDefault(false);
    column->addWidget(addButton);
    column->addWidget(removeButton);
    column->addStretch();
    row->addLayout(column);
    layout->addLayout(row);
    for (const ledger::AccountEntry& account : filledIn_)
        addRow(ledger::accountNumberDigits(account.fileName), account.caption, account.visible);
    connect(addButton, &QPushButton::clicked, this, [this] {
        addRow(QString(), QString(), true);
        // The new row must become current first, because editItem is given the current item; the
        // number cell then opens for typing at once.
        table->setCurrentCell(table->rowCount() - 1, 0);
        table->editItem(table->currentItem());
    });
    connect(removeButton, &QPushButton::clicked, this, [this] {
        // currentRow() is -1 when there is no current cell, and nothing is removed then.
        if (table->currentRow() >= 0)
            table->removeRow(table->currentRow());
    });
}

void FirstRunAccounts::addRow(const QString& number, const QString& caption, bool shown)
{
    const int row = table->rowCount();
    table->insertRow(row);
    table->setItem(row, 0, new QTableWidgetItem(number));
    table->setItem(row, 1, new QTableWidgetItem(caption));
    auto* check = new QTableWidgetItem;
    // ItemIsEditable is left out, so the cell can be ticked but not typed in.
    check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    check->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    table->setItem(row, 2, check);
}

platform::Result<QVector<ledger::AccountEntry>> FirstRunAccounts::accounts() const
{
    QVector<ledger::AccountEntry> list;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QString digits =
            table->item(row, 0) ? table->item(row, 0)->text().trimmed() : QString();
        ledger::AccountEntry entry;
        entry.caption = table->item(row, 1) ? table->item(row, 1)->text().trimmed() : QString();
        // addRow gives its rows this item, so it is read without a null test.
        entry.visible = table->item(row, 2)->checkState() == Qt::Checked;
        // The name for a new account: a typed 12 gives 12.mdb. The loop below replaces it when a
        // filled-in account already has the number 12, since that account's file may be named
        // differently and must still be found.
        entry.fileName = digits + QStringLiteral(".mdb");
        for (const ledger::AccountEntry& known : filledIn_) {
            if (ledger::accountNumberDigits(known.fileName) == digits)
                entry.fileName = known.fileName;
        }
        list.push_back(entry);
    }
    // The list is checked as a whole once the rows are read. The callback lets a message point to
    // another row, counted from 1: index 0 becomes "riga 1".
    if (const auto problem = ledger::findAccountProblem(
            list, [&](int j) { return QStringLiteral("del conto della riga %1").arg(j + 1); })) {
        // A negative index means that the problem belongs to no single row, so only the table is
        // named.
        const QString where =
            problem->index < 0 ? QStringLiteral("Conti da creare")
                               : QStringLiteral("Conti da creare, riga %1").arg(problem->index + 1);
        return platform::Error{QStringLiteral("%1: %2").arg(where, problem->reason),
                               QStringLiteral("first-run accounts refused")};
    }
    return list;
}

bool FirstRunAccounts::changed() const
{
    const auto list = accounts();
    // A refused list counts as changed. Entries are compared position by position, so the same
    // accounts in another order also count as a change.
    return !list || list.value() != filledIn_;
}

} // namespace app
