/*
 * Edits the list of accounts through a table and side buttons, and asks for the number and caption
 * of a new one in a second dialog. Each change is made on a copy of accounts_. The copy replaces
 * the member only once the change has succeeded; then the table is refilled and accountsChanged
 * goes out. The row is the index into accounts_, so table and vector must keep the same order and
 * length. Caption, visibility and order changes share commit, while an addition has its own path
 * through checkNewAccount and addNewAccount.
 */
#include "mainwindow/accountsdialog.h"

#include "ledger/accountsetting.h"
#include "mainwindow/newaccount.h"
#include "platform/controls/messagebox.h"
#include "platform/core/displayformat.h"
#include "platform/core/programpath.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace mainwindow
{

namespace
{

const QString kTitle = QStringLiteral("Conti");

// Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press one
// of these and change an account.
QPushButton* sideButton(QWidget* parent, QVBoxLayout* column, const char* name, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    column->addWidget(button);
    return button;
}

// Leaving out the editable flag keeps text from being changed in place, where it would bypass
// commit. A double click is thus free to open the caption question. The table takes ownership of
// the item when it is set.
QTableWidgetItem* cell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

} // namespace

AccountsDialog::AccountsDialog(QWidget* parent) : QDialog(parent), accounts_(ledger::accounts())
{
    setObjectName(QStringLiteral("AccountsDialog"));
    setWindowTitle(kTitle);
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("I conti nell'ordine dei pulsanti della finestra: i "
                                            "primi tre conti mostrati hanno un pulsante, gli "
                                            "altri si scelgono con «Altri conti…»."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* middle = new QHBoxLayout;
    table = new QTableWidget(0, 4, this);
    table->setObjectName(QStringLiteral("accounts"));
    table->setHorizontalHeaderLabels({QStringLiteral("Numero"), QStringLiteral("Pulsante"),
                                      QStringLiteral("File"), QStringLiteral("Mostrato")});
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setMinimumWidth(470);
    middle->addWidget(table);
    auto* column = new QVBoxLayout;
    addButton = sideButton(this, column, "addButton", QStringLiteral("&Aggiungi…"));
    captionButton = sideButton(this, column, "captionButton", QStringLiteral("Cambia &scritta…"));
    shownButton = sideButton(this, column, "shownButton", QStringLiteral("&Nascondi"));
    upButton = sideButton(this, column, "upButton", QStringLiteral("S&u"));
    downButton = sideButton(this, column, "downButton", QStringLiteral("&Giù"));
    column->addStretch();
    middle->addLayout(column);
    layout->addLayout(middle);

    auto* note = new QLabel(
        QStringLiteral("Nessun conto si cancella: un conto nascosto tiene il suo file, e anche "
                       "togliendo un conto dal file dei conti (%1) il suo file resta nella "
                       "cartella dei dati.")
            .arg(QLatin1String(ledger::kAccountSettingName)),
        this);
    note->setObjectName(QStringLiteral("note"));
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new QDialogButtonBox(this);
    closeButton = buttons->addButton(QStringLiteral("Chiudi"), QDialogButtonBox::RejectRole);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    layout->addWidget(buttons);

    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(addButton, &QPushButton::clicked, this, &AccountsDialog::askNewAccount);
    connect(captionButton, &QPushButton::clicked, this, &AccountsDialog::askCaption);
    // The lambdas read the current row at the click, not now, so they act on the selection of that
    // moment. With nothing selected the row is -1, which toggleShown and move refuse.
    connect(shownButton, &QPushButton::clicked, this, [this] { toggleShown(table->currentRow()); });
    connect(upButton, &QPushButton::clicked, this, [this] { move(table->currentRow(), -1); });
    connect(downButton, &QPushButton::clicked, this, [this] { move(table->currentRow(), 1); });
    connect(table, &QTableWidget::currentCellChanged, this, &AccountsDialog::updateButtons);
    connect(table, &QTableWidget::cellDoubleClicked, this, &AccountsDialog::askCaption);
    fillTable(0);
    resize(660, 360);
}

// Rebuilds the rows from accounts_ and selects the given one. Call it after accounts_ has its new
// value, since the cells and the button states are both read from there.
void AccountsDialog::fillTable(int current)
{
    // Without the blocker, currentCellChanged could run updateButtons while the rows are still
    // being filled. It lasts until the method returns, so setCurrentCell is silent too and
    // updateButtons has to be called by hand at the end.
    const QSignalBlocker quiet(table);
    table->setRowCount(int(accounts_.size()));
    for (int row = 0; row < accounts_.size(); ++row) {
        const ledger::AccountEntry& a = accounts_[row];
        table->setItem(row, 0, cell(platform::plainNumber(a.number())));
        table->setItem(row, 1, cell(a.caption));
        table->setItem(row, 2, cell(a.fileName));
        table->setItem(row, 3, cell(a.visible ? QStringLiteral("sì") : QStringLiteral("no")));
    }
    table->resizeColumnsToContents();
    table->setCurrentCell(std::clamp(current, 0, int(accounts_.size()) - 1), 0);
    updateButtons();
}

// Sets the buttons by the current row; no row disables the four that act on one. Of three
// accounts, row 0 can only go down and row 2 only up, as 2 + 1 < 3 is false.
void AccountsDialog::updateButtons()
{
    const int row = table->currentRow();
    const bool any = row >= 0 && row < accounts_.size();
    captionButton->setEnabled(any);
    shownButton->setEnabled(any);
    // The text names what a click will do, not the present state: a hidden account offers to be
    // shown.
    shownButton->setText(any && !accounts_[row].visible ? QStringLiteral("&Mostra")
                                                        : QStringLiteral("&Nascondi"));
    upButton->setEnabled(any && row > 0);
    downButton->setEnabled(any && row + 1 < accounts_.size());
}

// The setting is written first, so a failed write leaves accounts_ and the table as they were. The
// signal comes last, because a receiver such as MainWindow::followAccounts reads the accounts
// again at once and must find the change in place.
bool AccountsDialog::commit(const QVector<ledger::AccountEntry>& after, int current)
{
    if (const auto written = ledger::writeAccountSetting(after); !written) {
        platform::showError(this, written.error());
        return false;
    }
    accounts_ = after;
    fillTable(current);
    emit accountsChanged();
    return true;
}

// Checks the input, asks about a file already there, then adds. It does not use commit:
// addNewAccount works on the copy and reports its own error, and only its success lets the copy
// replace accounts_.
bool AccountsDialog::addAccount(const QString& number, const QString& caption)
{
    const auto checked = checkNewAccount(accounts_, number, caption);
    if (!checked) {
        platform::showError(this, checked.error());
        return false;
    }
    // The question appears only when the check found a file. Answering no gives false without a
    // further message, before anything has been added.
    if (checked.value().fileThere &&
        !platform::askYesNo(this,
                            QStringLiteral("Nella cartella dei dati c'è già il file %1: è %2.\n\n"
                                           "Usarlo come file del nuovo conto? Il file resta "
                                           "com'è, nulla viene scritto in esso.")
                                .arg(checked.value().entry.fileName, checked.value().fileHolds),
                            kTitle))
        return false;
    QVector<ledger::AccountEntry> after = accounts_;
    if (const auto added = addNewAccount(after, checked.value()); !added) {
        platform::showError(this, added.error());
        return false;
    }
    accounts_ = after;
    fillTable(int(accounts_.size()) - 1);
    emit accountsChanged();
    return true;
}

// Blanks at the ends are dropped, and the text is not judged here: a refusal comes from the write
// in commit. A row out of range is refused without a message.
bool AccountsDialog::changeCaption(int row, const QString& caption)
{
    if (row < 0 || row >= accounts_.size())
        return false;
    QVector<ledger::AccountEntry> after = accounts_;
    after[row].caption = caption.trimmed();
    return commit(after, row);
}

// The account keeps its row, but the buttons may shift: with four accounts shown, hiding the
// second brings the fourth among the first three.
bool AccountsDialog::toggleShown(int row)
{
    if (row < 0 || row >= accounts_.size())
        return false;
    QVector<ledger::AccountEntry> after = accounts_;
    after[row].visible = !after[row].visible;
    return commit(after, row);
}

// Swaps the row with the one at distance by; a target beyond either end is refused without a
// message. Hidden accounts count as rows, so passing one may leave the window's buttons unchanged.
bool AccountsDialog::move(int row, int by)
{
    const int to = row + by;
    if (row < 0 || row >= accounts_.size() || to < 0 || to >= accounts_.size())
        return false;
    QVector<ledger::AccountEntry> after = accounts_;
    after.swapItemsAt(row, to);
    // Selecting the target row keeps the selection on the moved account, so repeated clicks carry
    // it further: from row 2, by -1 selects row 1.
    return commit(after, to);
}

// The dialog lives until the end of this method, so its fields can still be read after exec has
// closed it.
void AccountsDialog::askNewAccount()
{
    NewAccountDialog ask(this);
    if (ask.exec() == QDialog::Accepted)
        addAccount(ask.number->text(), ask.caption->text());
}

void AccountsDialog::askCaption()
{
    const int row = table->currentRow();
    if (row < 0 || row >= accounts_.size())
        return;
    // An empty text comes back both from a cancelled question and from a field left empty; only ok
    // tells them apart, so a cancel changes nothing.
    bool ok = false;
    const QString caption =
        QInputDialog::getText(this, kTitle,
                              QStringLiteral("Scritta del pulsante del conto %1:")
                                  .arg(platform::plainNumber(accounts_[row].number())),
                              QLineEdit::Normal, accounts_[row].caption, &ok);
    if (ok)
        changeCaption(row, caption);
}

// Only collects the two texts; accepting it adds nothing. The caller reads the fields and passes
// them to addAccount, which does the checking.
NewAccountDialog::NewAccountDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NewAccountDialog"));
    setWindowTitle(QStringLiteral("Nuovo conto"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    number = new QLineEdit(this);
    number->setObjectName(QStringLiteral("number"));
    // Limits typing to five digits. An empty field matches too, so the dialog can be accepted
    // without a number, and that case is left to checkNewAccount.
    number->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), this));
    caption = new QLineEdit(this);
    caption->setObjectName(QStringLiteral("caption"));
    form->addRow(QStringLiteral("&Numero del conto:"), number);
    form->addRow(QStringLiteral("&Scritta del pulsante:"), caption);
    layout->addLayout(form);
    auto* hint = new QLabel(QStringLiteral("Il file del conto, nella cartella dei dati, prende il "
                                           "nome dal numero (12345.mdb), e così i suoi due "
                                           "modelli di stampa."),
                            this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto* buttons = new QDialogButtonBox(this);
    addButton = buttons->addButton(QStringLiteral("&Aggiungi"), QDialogButtonBox::AcceptRole);
    addButton->setObjectName(QStringLiteral("addButton"));
    addButton->setDefault(true);
    buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The caption follows the number until the user types one of their own.
    connect(caption, &QLineEdit::textEdited, this, [this] { captionTyped_ = true; });
    // The setText below does not emit textEdited, so a caption filled in here never counts as
    // typed. Entering 123 gives "c/c 123", and clearing the number clears the caption. Once the
    // user edits the caption, even to empty it, the number no longer touches it.
    connect(number, &QLineEdit::textChanged, this, [this](const QString& digits) {
        if (!captionTyped_)
            caption->setText(digits.isEmpty() ? QString() : QStringLiteral("c/c ") + digits);
    });
    setMinimumWidth(380);
}

} // namespace mainwindow
