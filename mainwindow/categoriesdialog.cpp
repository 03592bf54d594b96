/*
 * Shows the category rules with the movements and amount each one takes, and the descriptions that
 * no rule takes, for a chosen year across the accounts. Edits share one path: a handler changes a
 * copy of rules_, store() writes the whole list, and refresh() sums again and refills both tables.
 * Row numbers in the rules table are indexes into rules_, so the two must be filled together. Rule
 * order matters because the first match wins, which is why rules can be moved and why new ones are
 * inserted at a definite place.
 */
#include "mainwindow/categoriesdialog.h"

#include "mainwindow/categoryscope.h"
#include "mainwindow/categorytables.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/ruleeditor.h"
#include "platform/controls/messagebox.h"
#include "printing/summarytable.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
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

// The cell has no owner until setItem hands it to a table, which then deletes it.
QTableWidgetItem* item(const QString& text, bool right = false)
{
    auto* cell = new QTableWidgetItem(text);
    cell->setTextAlignment(Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft));
    return cell;
}

// Both leaves the switch for the final return, so there is no default label and a compiler can
// warn when a new ledger value is not handled.
QString ledgerWord(categories::RuleLedger ledger)
{
    switch (ledger) {
    case categories::RuleLedger::Deposits:
        return QStringLiteral("versamenti");
    case categories::RuleLedger::Withdrawals:
        return QStringLiteral("prelievi");
    case categories::RuleLedger::Both:
        break;
    }
    return QStringLiteral("entrambi");
}

QPushButton* button(QWidget* parent, const QString& text, const char* name)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

// The widget has the main window as parent but is a window of its own through Qt::Window. askRule
// starts as editRule, and every handler that needs a rule from the user calls it through that
// member.
CategoriesDialog::CategoriesDialog(MainWindow& window)
    : QWidget(&window, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      askRule(editRule), window_(window), sums_(window)
{
    setObjectName(QStringLiteral("frmCategorie"));
    setWindowTitle(QStringLiteral("Categorie"));
    setAccessibleName(QStringLiteral("Categorie"));
    // Must come before the connections below, which use the widgets it creates.
    buildLayout();
    // A plain QWidget, unlike a QDialog, does not close on Escape by itself.
    auto* close = new QAction(this);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
    // activated is sent only for a choice made by the user, so refresh() can refill the years
    // without calling itself again.
    connect(yearChoice, &QComboBox::activated, this, [this] { refresh(); });
    connect(addButton, &QPushButton::clicked, this, &CategoriesDialog::addRule);
    connect(changeButton, &QPushButton::clicked, this, &CategoriesDialog::changeRule);
    connect(rulesTable, &QTableWidget::cellDoubleClicked, this, &CategoriesDialog::changeRule);
    connect(removeButton, &QPushButton::clicked, this, &CategoriesDialog::removeRule);
    connect(upButton, &QPushButton::clicked, this, [this] { moveRule(-1); });
    connect(downButton, &QPushButton::clicked, this, [this] { moveRule(1); });
    connect(createButton, &QPushButton::clicked, this,
            &CategoriesDialog::createRuleFromUncategorised);
    connect(uncategorisedTable, &QTableWidget::cellDoubleClicked, this,
            &CategoriesDialog::createRuleFromUncategorised);
    connect(summaryButton, &QPushButton::clicked, this, &CategoriesDialog::summaryAsked);
    resize(860, 640);
}

// Creates the widgets and nests the layouts; the tables stay empty until the first refresh().
void CategoriesDialog::buildLayout()
{
    yearChoice = new QComboBox(this);
    yearChoice->setObjectName(QStringLiteral("cboAnno"));
    yearChoice->setAccessibleName(QStringLiteral("Anno"));
    summaryButton = button(this, QStringLiteral("Riepilogo per categoria…"), "cmdRiepilogo");
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Anno:"), this));
    top->addWidget(yearChoice);
    top->addStretch(1);
    top->addWidget(summaryButton);
    rulesTable = newCategoryTable(this, "tabRegole",
                                  {QStringLiteral("Testo"), QStringLiteral("Registro"),
                                   QStringLiteral("Categoria"), QStringLiteral("Detraibile"),
                                   QStringLiteral("Movimenti"), QStringLiteral("Importo")},
                                  QStringLiteral("Regole delle categorie"));
    addButton = button(this, QStringLiteral("Aggiungi…"), "cmdAggiungi");
    changeButton = button(this, QStringLiteral("Modifica…"), "cmdModifica");
    removeButton = button(this, QStringLiteral("Rimuovi"), "cmdRimuovi");
    upButton = button(this, QStringLiteral("Su"), "cmdSu");
    downButton = button(this, QStringLiteral("Giù"), "cmdGiu");
    auto* side = new QVBoxLayout;
    for (QPushButton* b : {addButton, changeButton, removeButton, upButton, downButton})
        side->addWidget(b);
    side->addStretch(1);
    auto* rules = new QHBoxLayout;
    rules->addWidget(rulesTable, 1);
    rules->addLayout(side);
    uncategorisedTable = newCategoryTable(
        this, "tabSenzaCategoria", {QStringLiteral("Descrizione"), QStringLiteral("Movimenti")},
        QStringLiteral("Senza categoria: le descrizioni più frequenti"));
    // The description takes the spare width instead of the last column, which holds only a count.
    uncategorisedTable->horizontalHeader()->setStretchLastSection(false);
    uncategorisedTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    createButton = button(this, QStringLiteral("Crea regola…"), "cmdCreaRegola");
    auto* lower = new QHBoxLayout;
    lower->addWidget(uncategorisedTable, 1);
    auto* lowerSide = new QVBoxLayout;
    lowerSide->addWidget(createButton);
    lowerSide->addStretch(1);
    lower->addLayout(lowerSide);
    notes = new QLabel(this);
    notes->setObjectName(QStringLiteral("lblNote"));
    notes->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(new QLabel(QStringLiteral("Regole, nell'ordine in cui sono provate (vale "
                                                "la prima che prende):"),
                                 this));
    // Spare height is shared 3 to 2 between the rules and the uncategorised descriptions.
    layout->addLayout(rules, 3);
    layout->addWidget(
        new QLabel(QStringLiteral("Senza categoria: le descrizioni più frequenti"), this));
    layout->addLayout(lower, 2);
    layout->addWidget(notes);
}

// Sums again at each showing, so movements changed while the window was closed are counted. The
// first showing also fills the year list.
void CategoriesDialog::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

void CategoriesDialog::fillYears(const std::vector<int>& years, int opening)
{
    fillYearChoice(yearChoice, years, true, opening);
}

// Reads the year from the list, sums the movements, then rebuilds the years, both tables and the
// notes. It is the one place where rules_ is set, so after any write it must run before rows are
// used as indexes again.
void CategoriesDialog::refresh()
{
    // With an empty list, as at the first opening, the current year is tried. An entry that
    // carries no year leaves scope.year as CategoryScope sets it.
    CategoryScope scope;
    scope.allAccounts = true;
    if (yearChoice->count() && yearChoice->currentData().isValid())
        scope.year = yearChoice->currentData().toInt();
    else if (!yearChoice->count())
        scope.year = QDate::currentDate().year();
    CategoryResult result = sums_.summarize(scope);
    fillYears(result.summary->years(), result.summary->openingYear(QDate::currentDate()));
    // At the first opening the year is chosen from the movements: summed again for it.
    if (const QVariant year = yearChoice->currentData();
        year.isValid() && year.toInt() != scope.year) {
        // If the sums were made for 2025 and the list settled on 2024, the first result is
        // dropped, so the figures match the year on screen.
        scope.year = year.toInt();
        result = sums_.summarize(scope);
    }
    // Taken from the matcher that made the sums, so rule r, its figures and table row r belong
    // together.
    rules_ = result.summary->matcher().rules();
    // Read before the row count changes, because shrinking the table can take the current row
    // away.
    const int selected = rulesTable->currentRow();
    rulesTable->setRowCount(int(rules_.size()));
    for (int r = 0; r < rules_.size(); ++r) {
        const categories::CategoryRule& rule = rules_[r];
        const categories::RuleFigures& f = result.summary->ruleFigures()[r];
        rulesTable->setItem(r, 0, item(rule.text));
        rulesTable->setItem(r, 1, item(ledgerWord(rule.ledger)));
        rulesTable->setItem(r, 2, item(rule.category));
        rulesTable->setItem(r, 3, item(rule.deductible ? QStringLiteral("sì") : QString()));
        rulesTable->setItem(r, 4, item(QString::number(f.movements), true));
        rulesTable->setItem(r, 5, item(printing::euroText(f.amount.value()), true));
    }
    rulesTable->resizeColumnsToContents();
    // The old row may no longer exist when the list has become shorter.
    if (selected >= 0 && selected < rules_.size())
        rulesTable->selectRow(selected);
    const auto texts = result.summary->uncategorised(30);
    uncategorisedTable->setRowCount(int(texts.size()));
    for (int r = 0; r < texts.size(); ++r) {
        uncategorisedTable->setItem(r, 0, item(texts[r].description));
        uncategorisedTable->setItem(r, 1, item(QString::number(texts[r].movements), true));
    }
    uncategorisedTable->resizeColumnToContents(0);
    notes->setText(result.notes.join(QLatin1Char('\n')));
}

// Each category once, in the order of its first rule: rules for Casa, Salute, Casa give Casa,
// Salute. The rule editor receives this list.
QStringList CategoriesDialog::knownCategories() const
{
    QStringList known;
    for (const categories::CategoryRule& rule : rules_)
        if (!known.contains(rule.category))
            known << rule.category;
    return known;
}

// Writes the full list, then shows it with row select chosen. On a failed write the error is shown
// and rules_, the table and the listeners are left alone, which works because callers pass a
// changed copy.
bool CategoriesDialog::store(const QVector<categories::CategoryRule>& rules, int select)
{
    if (const auto written = categories::writeCategoryRules(rules); !written) {
        platform::showError(this, written.error());
        return false;
    }
    // Set before refresh(), which keeps the current row, so a moved rule stays selected at its new
    // place.
    rulesTable->setCurrentCell(select, 0);
    refresh();
    // Needed again after refresh(): a rule added at the end has no row until the table has been
    // refilled.
    rulesTable->selectRow(select);
    // Sent last, once the file is written and this window already shows the new rules.
    emit rulesChanged();
    return true;
}

void CategoriesDialog::addRule()
{
    // The new rule goes just below the current one: with row 2 current it becomes row 3. With no
    // current row it goes to the end, where it is tried last.
    const int at =
        rulesTable->currentRow() >= 0 ? rulesTable->currentRow() + 1 : int(rules_.size());
    // The editor opens on an empty, non-deductible rule for withdrawals; no value back means
    // nothing is to be added.
    const auto rule =
        askRule(this, {QString(), categories::RuleLedger::Withdrawals, QString(), false},
                knownCategories());
    if (!rule)
        return;
    QVector<categories::CategoryRule> changed = rules_;
    changed.insert(at, *rule);
    store(changed, at);
}

void CategoriesDialog::changeRule()
{
    // Also reached by a double click, and there may be no current row, in which case nothing
    // happens.
    const int row = rulesTable->currentRow();
    if (row < 0 || row >= rules_.size())
        return;
    const auto rule = askRule(this, rules_[row], knownCategories());
    // A rule confirmed without changes is not written, so no sums are repeated and rulesChanged is
    // not sent.
    if (!rule || *rule == rules_[row])
        return;
    QVector<categories::CategoryRule> changed = rules_;
    changed[row] = *rule;
    store(changed, row);
}

void CategoriesDialog::removeRule()
{
    const int row = rulesTable->currentRow();
    if (row < 0 || row >= rules_.size())
        return;
    if (!platform::askYesNo(this, QStringLiteral("Togliere la regola «%1» (%2)?")
                                      .arg(rules_[row].text, rules_[row].category)))
        return;
    QVector<categories::CategoryRule> changed = rules_;
    changed.removeAt(row);
    // Selects the rule that moved up into the gap, or the new last one: removing row 4 of five
    // rules selects row 3. Removing the only rule gives -1, no row.
    store(changed, std::min(row, int(changed.size()) - 1));
}

// Step is -1 for up and 1 for down. Swapping neighbours changes which of them is tried first, so
// movements that both match can pass to the other category.
void CategoriesDialog::moveRule(int step)
{
    const int row = rulesTable->currentRow();
    // Without a current row, row is -1 and a step down gives 0, which looks like a valid target;
    // row therefore has to be tested as well as to.
    const int to = row + step;
    if (row < 0 || to < 0 || to >= rules_.size())
        return;
    QVector<categories::CategoryRule> changed = rules_;
    changed.swapItemsAt(row, to);
    store(changed, to);
}

// Opens the editor with the chosen description as the rule's text and both ledgers selected,
// leaving the category to the user.
void CategoriesDialog::createRuleFromUncategorised()
{
    const int row = uncategorisedTable->currentRow();
    if (row < 0)
        return;
    // The cell holds the description exactly as refresh() put it there, and refresh() fills column
    // 0 of each row, so the item exists.
    const QString text = uncategorisedTable->item(row, 0)->text();
    const auto rule =
        askRule(this, {text, categories::RuleLedger::Both, QString(), false}, knownCategories());
    if (!rule)
        return;
    QVector<categories::CategoryRule> changed = rules_;
    // Before the others: the user's new rule is the particular one.
    changed.prepend(*rule);
    store(changed, 0);
}

} // namespace mainwindow
