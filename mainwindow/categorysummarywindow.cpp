/*
 * Shows the sums by category in a table and a donut, and below them the months and movements of
 * the category chosen. refresh reads the choices at the top, has CategorySums sum them into
 * summary_, fills the upper half and ends in showCategory, which a change of row also calls by
 * itself. The table's row number serves as the index of the category throughout. Printing and the
 * CSV file use the same summary_, so they need a refresh to have run; showEvent sees to the first.
 */
#include "mainwindow/categorysummarywindow.h"

#include "ledger/monthlysummary.h"
#include "mainwindow/categorydonut.h"
#include "mainwindow/categoryscope.h"
#include "mainwindow/categorytables.h"
#include "mainwindow/mainwindow.h"
#include "platform/controls/messagebox.h"
#include "platform/core/filenames.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportpreview.h"
#include "printing/categorytable.h"
#include "printing/summarytable.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace mainwindow
{

// A child of the main window, and so deleted with it, yet a window of its own through the
// Qt::Window flag. The widgets are built before the connections that use them.
CategorySummaryWindow::CategorySummaryWindow(MainWindow& window)
    : QWidget(&window, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      window_(window), sums_(window)
{
    setObjectName(QStringLiteral("frmRiepilogoCategorie"));
    setWindowTitle(QStringLiteral("Riepilogo per categoria"));
    setAccessibleName(windowTitle());
    buildLayout();
    auto* close = new QAction(this);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
    connect(accountChoice, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    // activated comes only from the user's choice. refresh fills this box itself, and with
    // currentIndexChanged that would start another refresh from inside the first.
    connect(yearChoice, &QComboBox::activated, this, [this] { refresh(); });
    connect(hiddenBox, &QCheckBox::toggled, this, [this] { refresh(); });
    connect(table, &QTableWidget::currentCellChanged, this, [this] { showCategory(); });
    connect(movementsTable, &QTableWidget::cellDoubleClicked, this,
            &CategorySummaryWindow::showChosenMovement);
    // The Enter keys pressed in the movements table pass through eventFilter, which makes them do
    // the same as a double click.
    movementsTable->installEventFilter(this);
    connect(printButton, &QPushButton::clicked, this, &CategorySummaryWindow::showPrintPreview);
    connect(csvButton, &QPushButton::clicked, this, &CategorySummaryWindow::chooseAndSaveCsv);
    resize(1000, 780);
}

// Defined here, where ReportPreview is a complete type, as deleting preview_ requires. The preview
// is also a child of this window, but members go before QWidget deletes the children, so it is
// deleted once.
CategorySummaryWindow::~CategorySummaryWindow() = default;

void CategorySummaryWindow::buildLayout()
{
    accountChoice = new QComboBox(this);
    accountChoice->setObjectName(QStringLiteral("cboConto"));
    accountChoice->setAccessibleName(QStringLiteral("Conto"));
    // The order counts: refresh and showCategory take index 1 to mean all accounts.
    accountChoice->addItems({QStringLiteral("Conto in vista"), QStringLiteral("Tutti i conti")});
    yearChoice = new QComboBox(this);
    yearChoice->setObjectName(QStringLiteral("cboAnno"));
    yearChoice->setAccessibleName(QStringLiteral("Anno"));
    hiddenBox = new QCheckBox(QStringLiteral("Includi i conti nascosti"), this);
    hiddenBox->setObjectName(QStringLiteral("chkNascosti"));
    printButton = new QPushButton(QStringLiteral("Stampa..."), this);
    printButton->setObjectName(QStringLiteral("cmdStampa"));
    csvButton = new QPushButton(QStringLiteral("Salva CSV..."), this);
    csvButton->setObjectName(QStringLiteral("cmdSalvaCsv"));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Conto:"), this));
    top->addWidget(accountChoice);
    top->addWidget(hiddenBox);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("Anno:"), this));
    top->addWidget(yearChoice);
    top->addStretch(1);
    top->addWidget(printButton);
    top->addWidget(csvButton);
    table = newCategoryTable(this, "tabCategorie",
                             {QStringLiteral("Categoria"), QStringLiteral("Versamenti"),
                              QStringLiteral("Prelievi"), QStringLiteral("Quota dei prelievi"),
                              QStringLiteral("Movimenti")},
                             QStringLiteral("Categorie"));
    donut = new CategoryDonut(this);
    donut->setMinimumHeight(240);
    monthsTable = newCategoryTable(
        this, "tabMesiCategoria",
        {QStringLiteral("Mese"), QStringLiteral("Versamenti"), QStringLiteral("Prelievi")},
        QStringLiteral("I mesi della categoria"));
    movementsTable = newCategoryTable(this, "tabMovimentiCategoria",
                                      {QStringLiteral("Data"), QStringLiteral("Descrizione"),
                                       QStringLiteral("Registro"), QStringLiteral("Importo"),
                                       QStringLiteral("Conto")},
                                      QStringLiteral("I movimenti della categoria"));
    movementsTotal = new QLabel(this);
    movementsTotal->setObjectName(QStringLiteral("lblTotaleCategoria"));
    notes = new QLabel(this);
    notes->setObjectName(QStringLiteral("lblNote"));
    notes->setWordWrap(true);
    auto* upper = new QSplitter(Qt::Horizontal, this);
    upper->addWidget(table);
    upper->addWidget(donut);
    donut->setMinimumWidth(380);
    upper->setStretchFactor(0, 1);
    upper->setStretchFactor(1, 1);
    // The total shares a box with its table, so it stays under it when the splitter is moved.
    auto* movementsBox = new QWidget(this);
    auto* movementsLayout = new QVBoxLayout(movementsBox);
    movementsLayout->setContentsMargins(0, 0, 0, 0);
    movementsLayout->addWidget(movementsTable, 1);
    movementsLayout->addWidget(movementsTotal);
    auto* lower = new QSplitter(Qt::Horizontal, this);
    lower->addWidget(monthsTable);
    lower->addWidget(movementsBox);
    lower->setStretchFactor(1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(upper, 1);
    layout->addWidget(notes);
    layout->addWidget(lower, 1);
}

// Changes of the figures are not followed while the window is hidden, so each showing sums again.
void CategorySummaryWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

bool CategorySummaryWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == movementsTable && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return is the main key and Enter the one on the number pad. Returning true keeps the
        // table from handling the key as well.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            showChosenMovement();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CategorySummaryWindow::fillYears(const std::vector<int>& years, int opening)
{
    fillYearChoice(yearChoice, years, true, opening);
}

// Safe to call repeatedly: the sums of what has not changed are kept in sums_, and showCategory
// skips a list that is already right.
void CategorySummaryWindow::refresh()
{
    CategoryScope scope;
    scope.allAccounts = accountChoice->currentIndex() == 1;
    scope.withHidden = hiddenBox->isChecked();
    hiddenBox->setEnabled(scope.allAccounts);
    // Three cases: a box still empty, at the first opening, gives the current year; an entry
    // without data means every year; any other gives its own year.
    scope.year = yearChoice->count() ? (yearChoice->currentData().isValid()
                                            ? std::optional<int>(yearChoice->currentData().toInt())
                                            : std::nullopt)
                                     : std::optional<int>(QDate::currentDate().year());
    // Read before the table is filled again, which can lose the current row. Passing it as the
    // category to collect gives showCategory its movements without a second summing.
    const int category = table->currentRow();
    if (category >= 0)
        scope.collect = category;
    CategoryResult result = sums_.summarize(scope);
    fillYears(result.summary->years(), result.summary->openingYear(QDate::currentDate()));
    // At the first opening the year is chosen from the movements: summed again for it.
    if (const QVariant year = yearChoice->currentData();
        year.isValid() && year.toInt() != scope.year) {
        // If the first sums were made for 2025 and the box settles on 2023, they are made again
        // for 2023. The box is not filled a second time, so this happens at most once per refresh.
        scope.year = year.toInt();
        result = sums_.summarize(scope);
    }
    summary_ = std::move(result.summary);
    accountName_ = result.accountName;
    // With all accounts chosen accountName_ is "Tutti i conti", which would be wrong on the first
    // entry, so a general text stands there. Changing an item's text leaves the index alone and
    // starts no refresh.
    accountChoice->setItemText(0,
                               scope.allAccounts ? QStringLiteral("Conto in vista") : accountName_);
    notes->setText(result.notes.join(QLatin1Char('\n')));
    showTable();
    donut->setSummary(*summary_);
    // The row is restored by number, not by name: after the rules are reordered the same row may
    // stand for another category. Signals are blocked so that showCategory runs once, from the
    // call below.
    if (category >= 0 && category < table->rowCount()) {
        const QSignalBlocker quiet(table);
        table->selectRow(category);
    }
    showCategory();
}

// The totals go in as one more row after the categories. With 8 categories they are row 8, an
// index that figures() does not have. Signals are blocked because filling moves the current cell
// and would call showCategory on a half-filled table.
void CategorySummaryWindow::showTable()
{
    const QSignalBlocker quiet(table);
    const printing::CategoryTextTable t = printing::categoryTable(*summary_);
    std::vector<QStringList> rows = t.rows;
    rows.push_back(t.totals);
    fillCategoryTable(table, rows, t.rightAligned);
}

void CategorySummaryWindow::showCategory()
{
    const int category = table->currentRow();
    const auto& figures = summary_->figures();
    // True with no row chosen and on the totals row. Setting shownCategory_ to -1 makes the next
    // category chosen be listed again, even if it is the one shown before.
    if (category < 0 || category >= figures.size()) {
        shownCategory_ = -1;
        movements_.clear();
        monthsTable->setRowCount(0);
        movementsTable->setRowCount(0);
        movementsTotal->clear();
        return;
    }
    // Listed again only when the category chosen or its movements changed: the list of a large
    // category is most of what a refresh would cost.
    if (category == shownCategory_ && summary_->collectedStamp() == shownStamp_)
        return;
    movements_ = summary_->movements();
    // The movements are kept for the category chosen when the sums were made; another one chosen
    // is summed again with its movements, and those sums are the window's from then on.
    if (movements_.isEmpty() || movements_.front().category != figures[category].category) {
        CategoryScope scope;
        scope.allAccounts = accountChoice->currentIndex() == 1;
        scope.withHidden = hiddenBox->isChecked();
        // Unlike in refresh, the box is already filled here, so an entry without data can only
        // mean every year.
        scope.year = yearChoice->currentData().isValid()
                         ? std::optional<int>(yearChoice->currentData().toInt())
                         : std::nullopt;
        scope.collect = category;
        summary_ = sums_.summarize(scope).summary;
        movements_ = summary_->movements();
    }
    // The stamp is taken after the possible new summing, so it belongs to the movements now held.
    // From here the figures are read from summary_ again, because the reference above points into
    // the sums that may have been replaced.
    shownCategory_ = category;
    shownStamp_ = summary_->collectedStamp();
    // Rules changed meanwhile may have fewer categories: nothing chosen then.
    if (category < summary_->figures().size())
        showMonthsAndMovements(summary_->figures()[category]);
}

// Expects movements_ to be set already for the same category as the figures, as showCategory does:
// the count and total come from the one, the months and the name from the other.
void CategorySummaryWindow::showMonthsAndMovements(const categories::CategoryFigures& figures)
{
    std::vector<QStringList> months;
    // The arrays count the months from 0 and monthName from 1, so m = 0 pairs the first figures
    // with monthName(1).
    for (int m = 0; m < 12; ++m)
        months.push_back({ledger::monthName(m + 1),
                          printing::euroText(figures.depositsByMonth[m].value()),
                          printing::euroText(figures.withdrawalsByMonth[m].value())});
    fillCategoryTable(monthsTable, months, {false, true, true});
    const printing::CategoryTextTable t = printing::categoryMovementsTable(movements_);
    fillCategoryTable(movementsTable, t.rows, t.rightAligned);
    const QString count = movements_.size() == 1
                              ? QStringLiteral("1 movimento")
                              : QStringLiteral("%1 movimenti").arg(movements_.size());
    // Column 3 is the amount. value() gives an empty text instead of failing if the totals row is
    // shorter.
    movementsTotal->setText(
        QStringLiteral("%1: %2, totale € %3").arg(figures.category, count, t.totals.value(3)));
}

// Relies on the table listing movements_ in the same order, one row each, so the row number finds
// the movement.
void CategorySummaryWindow::showChosenMovement()
{
    const int row = movementsTable->currentRow();
    if (row < 0 || row >= movements_.size())
        return;
    // A copy: the account switch makes this window sum again, replacing the list.
    const categories::CategoryMovement movement = movements_[row];
    if (!showMovementInWindow(window_, movement))
        platform::showMessage(this,
                              QStringLiteral("Il movimento non è fra quelli dei conti "
                                             "mostrati nella finestra principale, o è "
                                             "cambiato nel frattempo."),
                              windowTitle());
}

// Names both the printed document and the CSV file's dialog. The account is the one of the last
// refresh; the year is read from the box, whose choice by the user refreshes at once.
QString CategorySummaryWindow::title() const
{
    return QStringLiteral("Riepilogo per categoria %1 - %2")
        .arg(accountName_, printing::categoryPeriodName(
                               yearChoice->currentData().isValid()
                                   ? std::optional<int>(yearChoice->currentData().toInt())
                                   : std::nullopt));
}

void CategorySummaryWindow::showPrintPreview()
{
    // Created at the first use and kept; later calls only give it a new document.
    if (!preview_)
        preview_ = std::make_unique<platform::ReportPreview>(this);
    // The document is built from the sums of this moment. A later refresh of the window does not
    // reach an open preview until the button is pressed again.
    preview_->setDocument(
        std::make_shared<const platform::ReportDocument>(printing::categoryDocument(
            printing::categoryTable(*summary_), title(), {}, QDate::currentDate())));
    preview_->resize(760, 860);
    preview_->show();
    preview_->raise();
}

// Writes without asking anything, and returns the outcome for the caller to report.
platform::Status CategorySummaryWindow::saveCsv(const QString& hostFile) const
{
    return printing::saveCategoryCsv(printing::categoryTable(*summary_), hostFile);
}

void CategorySummaryWindow::chooseAndSaveCsv()
{
    // saveCsv runs when the callback is called, so the file gets the sums as they stand then, not
    // those from when the button was pressed.
    saveCsvAs(this, title(), [this](const QString& file) { return saveCsv(file); });
}

} // namespace mainwindow
