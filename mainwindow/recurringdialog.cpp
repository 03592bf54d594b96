/*
 * Shows the plan of recurring movements in a table and lets the user add, change or remove one.
 * The plan is read from its file into plan_, and the table is drawn from that with one row for
 * each movement, in the same order, so a row number is also an index into the plan. Each change is
 * made on a copy, written to the file, and taken over in memory and on screen only if the write
 * succeeds; planChanged then tells whoever depends on the plan. While the file cannot be read,
 * changes are blocked, so that it is not replaced by an empty plan.
 */
#include "mainwindow/recurringdialog.h"

#include "ledger/accounttable.h"
#include "platform/controls/messagebox.h"
#include "platform/core/displayformat.h"
#include "recurring/duedates.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace mainwindow
{

namespace
{

// For display only: 123456 cents are formatted as 1234.56 with two decimals, while the plan keeps
// whole cents.
QString euro(std::int64_t cents)
{
    return platform::formatNumber(double(cents) / 100.0, QStringLiteral("#,##0.00"));
}

QString dayText(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// The account as the window names it, or its file when the setting does not know it.
QString accountCaption(const QString& file)
{
    // The file name is matched without regard to case.
    for (const ledger::AccountEntry& account : ledger::accounts())
        if (account.fileName.compare(file, Qt::CaseInsensitive) == 0)
            return ledger::reportCaption(account);
    return file;
}

} // namespace

// Starts with the system's date and the usual editor; setToday and setEditor can replace them
// afterwards.
RecurringDialog::RecurringDialog(QWidget* parent)
    : QDialog(parent), today_([] { return QDate::currentDate(); }), ask_(&editRecurring)
{
    setObjectName(QStringLiteral("frmRicorrenti"));
    setWindowTitle(QStringLiteral("Ricorrenti"));
    // The eight columns have to match the cells showPlan builds, in number and order. Column 3,
    // the description, takes the spare width; column 4, the amount, is aligned right.
    table = new QTableWidget(0, 8, this);
    table->setHorizontalHeaderLabels({QStringLiteral("Prossima"), QStringLiteral("Conto"),
                                      QStringLiteral("Registro"), QStringLiteral("Descrizione"),
                                      QStringLiteral("Importo"), QStringLiteral("Frequenza"),
                                      QStringLiteral("Dal"), QStringLiteral("Al")});
    table->setAccessibleName(QStringLiteral("Movimenti ricorrenti"));
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are not edited in place: a double click opens the editor instead, so each change
    // passes through write().
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    notes = new QLabel(this);
    notes->setWordWrap(true);
    addButton = new QPushButton(QStringLiteral("Aggiungi…"), this);
    changeButton = new QPushButton(QStringLiteral("Modifica…"), this);
    removeButton = new QPushButton(QStringLiteral("Elimina"), this);
    closeButton = new QPushButton(QStringLiteral("Chiudi"), this);
    connect(addButton, &QPushButton::clicked, this, [this] {
        // A new movement is offered from today, on today's day of the month: on 15 March the
        // editor starts with day 15.
        recurring::RecurringMovement start;
        start.from = today_();
        start.day = start.from.day();
        addFrom(start);
    });
    connect(changeButton, &QPushButton::clicked, this, &RecurringDialog::changeSelected);
    connect(table, &QTableWidget::cellDoubleClicked, this, &RecurringDialog::changeSelected);
    connect(removeButton, &QPushButton::clicked, this, &RecurringDialog::removeSelected);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addButton);
    buttons->addWidget(changeButton);
    buttons->addWidget(removeButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table);
    layout->addWidget(notes);
    layout->addLayout(buttons);
    resize(860, 360);
    // Last, because it fills the table, the notes and the state of the buttons, which must all
    // exist by now.
    refresh();
}

void RecurringDialog::setToday(std::function<QDate()> today)
{
    today_ = std::move(today);
    // Only the next dates depend on the day, so the rows are drawn again without reading the file.
    showPlan();
}

void RecurringDialog::refresh()
{
    auto read = recurring::readPlan();
    // A file that cannot be read leaves an empty plan and readable_ false. The two go together:
    // the flag tells this case from a plan that really has no movements, which may be added to.
    readable_ = bool(read);
    plan_ = read ? read.value() : QVector<recurring::RecurringMovement>{};
    notes->setText(read ? QStringLiteral("Il piano è nel file %1 della cartella dei dati.")
                              .arg(QLatin1String(recurring::kPlanName))
                        : read.error().userMessage +
                              QStringLiteral(" Correggere il file: finché non si legge, qui "
                                             "non si può cambiare nulla."));
    showPlan();
}

void RecurringDialog::showPlan()
{
    // Row r shows plan_[r]. Changing and removing count on that, so the table must not be sorted
    // on its own.
    table->setRowCount(int(plan_.size()));
    const QDate today = today_();
    for (int r = 0; r < plan_.size(); ++r) {
        const recurring::RecurringMovement& m = plan_[r];
        // Empty when the movement has no date left from today on; the row then says "finito" but
        // stays in the list.
        const auto next = recurring::nextDateDue(m, today);
        const QStringList cells{
            next ? dayText(*next) : QStringLiteral("finito"),
            accountCaption(m.accountFile),
            QLatin1String(m.ledger == ledger::Ledger::Deposits ? "versamenti" : "prelievi"),
            m.description,
            euro(m.cents),
            QStringLiteral("%1 %2").arg(recurring::frequencyWord(m.frequency)).arg(m.day),
            dayText(m.from),
            m.until ? dayText(*m.until) : QString()};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes the one that was in that cell, so
            // drawing again leaks nothing.
            table->setItem(r, c, item);
        }
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    for (QPushButton* b : {addButton, changeButton, removeButton})
        b->setEnabled(readable_);
}

bool RecurringDialog::write(const QVector<recurring::RecurringMovement>& plan)
{
    // The file comes first: if it cannot be written, plan_ and the table go on showing what it
    // still holds, and the caller gets false.
    if (const platform::Status written = recurring::writePlan(plan); !written) {
        platform::showError(this, written.error());
        return false;
    }
    plan_ = plan;
    showPlan();
    // Sent once plan_ is up to date, so a listener that asks for the plan finds the new one.
    emit planChanged();
    return true;
}

void RecurringDialog::addFrom(const recurring::RecurringMovement& start)
{
    // Read again before adding, as the caller may come straight from a grid's menu and the whole
    // file is rewritten: working on an old plan would drop what was changed meanwhile.
    refresh();
    if (!readable_) {
        // The dialog is brought up instead of the editor, since its notes give the reason.
        show();
        return;
    }
    const auto asked = ask_(this, start);
    if (!asked)
        return;
    QVector<recurring::RecurringMovement> plan = plan_;
    plan.push_back(*asked);
    // The new movement is the last one: with four in the plan, row 3 is selected.
    if (write(plan))
        table->selectRow(int(plan.size()) - 1);
}

void RecurringDialog::changeSelected()
{
    const int row = table->currentRow();
    // Checked here as well as on the button, because a double click also leads here. Without a
    // current row the index is -1.
    if (!readable_ || row < 0 || row >= plan_.size())
        return;
    const auto asked = ask_(this, plan_[row]);
    // A cancelled editor or an unchanged movement ends here, without a write and without
    // planChanged.
    if (!asked || *asked == plan_[row])
        return;
    QVector<recurring::RecurringMovement> plan = plan_;
    plan[row] = *asked;
    if (write(plan))
        table->selectRow(row);
}

void RecurringDialog::removeSelected()
{
    const int row = table->currentRow();
    if (!readable_ || row < 0 || row >= plan_.size())
        return;
    // A reference into plan_, good for the question only: a successful write replaces plan_, so it
    // must not be used after that.
    const recurring::RecurringMovement& m = plan_[row];
    if (!platform::askYesNo(
            this,
            QStringLiteral("Togliere dal piano «%1» di %2?").arg(m.description, euro(m.cents))))
        return;
    QVector<recurring::RecurringMovement> plan = plan_;
    plan.removeAt(row);
    write(plan);
}

} // namespace mainwindow
