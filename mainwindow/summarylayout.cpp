// The controls of "Riepilogo" and what a screen reader says of them; the totals table kept in
// line with the table of the months above it.

#include "mainwindow/summarychart.h"
#include "mainwindow/summarywindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace mainwindow
{

namespace
{

// Gives the three tables their common behaviour: cells can't be edited or selected, there are no
// row numbers, and the row height follows the font, so a font 16 pixels high gives rows of 22.
QTableWidget* newTable(QWidget* parent, const char* name)
{
    auto* table = new QTableWidget(parent);
    table->setObjectName(QLatin1String(name));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// The totals under the months: no header, no scroll bars, as tall as its two rows, so it never
// scrolls away with the months.
QTableWidget* newTotalsTable(QWidget* parent)
{
    QTableWidget* totals = newTable(parent, "tabTotali");
    totals->horizontalHeader()->setVisible(false);
    // A stretched last section would take its width from the room left, and no longer match the
    // width copied from the months' table.
    totals->horizontalHeader()->setStretchLastSection(false);
    totals->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    totals->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    totals->setFocusPolicy(Qt::TabFocus);
    totals->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Two rows and the frame above and below: with rows of 22 pixels and a frame of 1, the height
    // is 46. A third row would be out of sight, as there is no scroll bar.
    totals->setFixedHeight(2 * totals->verticalHeader()->defaultSectionSize() +
                           2 * totals->frameWidth());
    return totals;
}

// The width a column's cells ask for (public only on the base class).
int contentWidth(const QAbstractItemView* view, int column)
{
    return view->sizeHintForColumn(column);
}

// The buddy makes the letter after "&" in the text a shortcut that moves the focus to the control,
// so Alt+C reaches the account and Alt+A the year.
QLabel* labelFor(QWidget* control, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(control);
    return label;
}

} // namespace

// Creates every control and places it, but connects only what keeps the two tables in line; the
// constructor connects the rest. It must run before describeForScreenReaders() and those
// connections, which use the pointers set here.
void SummaryWindow::buildLayout()
{
    accountChoice = new QComboBox(this);
    accountChoice->setObjectName(QStringLiteral("cboConto"));
    // Item 0 is the account in view, left empty until refreshOnce() writes its caption; item 1 is
    // all the accounts together. The tests on currentIndex() throughout the class rely on this
    // order.
    accountChoice->addItems({QString(), QStringLiteral("Tutti i conti")});
    includeHidden = new QCheckBox(QStringLiteral("Includi i conti nascosti"), this);
    includeHidden->setObjectName(QStringLiteral("chkNascosti"));
    yearChoice = new QComboBox(this);
    yearChoice->setObjectName(QStringLiteral("cboAnno"));
    printButton = new QPushButton(QStringLiteral("Stampa..."), this);
    printButton->setObjectName(QStringLiteral("cmdStampa"));
    csvButton = new QPushButton(QStringLiteral("Salva CSV..."), this);
    csvButton->setObjectName(QStringLiteral("cmdSalvaCsv"));
    categoriesButton = new QPushButton(QStringLiteral("Per categoria…"), this);
    categoriesButton->setObjectName(QStringLiteral("cmdPerCategoria"));
    auto* top = new QHBoxLayout;
    top->addWidget(labelFor(accountChoice, QStringLiteral("&Conto:"), this));
    top->addWidget(accountChoice);
    top->addWidget(includeHidden);
    top->addSpacing(12);
    top->addWidget(labelFor(yearChoice, QStringLiteral("&Anno:"), this));
    top->addWidget(yearChoice);
    top->addStretch(1);
    top->addWidget(categoriesButton);
    top->addWidget(printButton);
    top->addWidget(csvButton);

    table = newTable(this, "tabRiepilogo");
    table->horizontalHeader()->setStretchLastSection(false);
    totalsTable = newTotalsTable(this);
    largestTable = newTable(this, "tabPrelieviMaggiori");
    notes = new QLabel(this);
    notes->setObjectName(QStringLiteral("lblNote"));
    notes->setWordWrap(true);
    notes->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    chart = new SummaryChart(this);
    chart->setMinimumHeight(260);

    auto* monthsBox = new QWidget(this);
    auto* monthsLayout = new QVBoxLayout(monthsBox);
    monthsLayout->setContentsMargins(0, 0, 0, 0);
    monthsLayout->setSpacing(0);
    monthsLayout->addWidget(table);
    monthsLayout->addWidget(totalsTable);
    // A column widened by hand in the months' table passes its new width to the totals. Nothing
    // goes the other way, so the two can't chase each other.
    connect(table->horizontalHeader(), &QHeaderView::sectionResized, totalsTable,
            [this](int column, int, int width) {
                totalsTable->horizontalHeader()->resizeSection(column, width);
            });
    // The totals' scroll bar is hidden but still holds a position, which follows the months' one
    // so that the columns stay under each other when scrolled sideways.
    connect(table->horizontalScrollBar(), &QScrollBar::valueChanged,
            totalsTable->horizontalScrollBar(), &QScrollBar::setValue);

    auto* largestBox = new QWidget(this);
    auto* largestLayout = new QVBoxLayout(largestBox);
    largestLayout->setContentsMargins(0, 0, 0, 0);
    largestLayout->addWidget(
        labelFor(largestTable, QStringLiteral("Prelievi maggiori del periodo"), this));
    largestLayout->addWidget(largestTable);
    auto* lower = new QSplitter(Qt::Horizontal, this);
    lower->setChildrenCollapsible(false);
    lower->addWidget(monthsBox);
    lower->addWidget(largestBox);
    // Width to spare is shared three to two: of 100 pixels more, about 60 go to the months and 40
    // to the largest withdrawals.
    lower->setStretchFactor(0, 3);
    lower->setStretchFactor(1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(chart, 1);
    layout->addWidget(notes);
    layout->addWidget(lower, 1);
}

// Sets the names and descriptions that stay the same for the window's life. The name of the
// months' table depends on the year chosen, so showTable() sets it at each refresh.
void SummaryWindow::describeForScreenReaders()
{
    setAccessibleName(QStringLiteral("Riepilogo"));
    setAccessibleDescription(QStringLiteral(
        "Versamenti, prelievi, differenza e saldo di ogni mese (o di ogni anno) del conto scelto "
        "o di tutti i conti, con un grafico e i prelievi maggiori"));
    accountChoice->setAccessibleName(QStringLiteral("Conto"));
    accountChoice->setAccessibleDescription(
        QStringLiteral("Il conto in vista o tutti i conti insieme"));
    includeHidden->setAccessibleDescription(
        QStringLiteral("Con Tutti i conti, comprende anche i conti nascosti"));
    yearChoice->setAccessibleName(QStringLiteral("Anno"));
    yearChoice->setAccessibleDescription(QStringLiteral("L'anno del riepilogo, o tutti gli anni"));
    table->setAccessibleDescription(
        QStringLiteral("Una riga per mese (o per anno): versamenti, prelievi, differenza e saldo "
                       "alla fine; i totali sono nella tabella sotto"));
    totalsTable->setAccessibleName(QStringLiteral("Totali del periodo"));
    totalsTable->setAccessibleDescription(
        QStringLiteral("Il totale del periodo e le stesse cifre in lire"));
    largestTable->setAccessibleName(QStringLiteral("Prelievi maggiori del periodo"));
    largestTable->setAccessibleDescription(
        QStringLiteral("I prelievi più grandi del periodo, dal più grande"));
    notes->setAccessibleName(QStringLiteral("Note del riepilogo"));
    printButton->setAccessibleDescription(
        QStringLiteral("Mostra il riepilogo nell'anteprima di stampa"));
    csvButton->setAccessibleDescription(QStringLiteral("Salva la tabella in un file CSV"));
}

// One width per column for both tables: the widest of the months, the totals and the caption, so
// that no caption ("Saldo a fine mese") is cut; the months' table asks for room for all of them.
void SummaryWindow::alignTotalsWithTable()
{
    QHeaderView* header = table->horizontalHeader();
    int sum = 0;
    for (int c = 0; c < table->columnCount(); ++c) {
        // If the months ask for 90 pixels, the totals for 110 and the caption for 95, both columns
        // become 118: the widest plus 8 of margin. The cells must be filled before this runs, as
        // the widths come from their contents.
        const int width = std::max({contentWidth(table, c), contentWidth(totalsTable, c),
                                    header->sectionSizeHint(c)}) +
                          8;
        header->resizeSection(c, width);
        // Resizing the months' section already reaches the totals through sectionResized, but that
        // signal goes out only when the width changes. Setting it here too covers a section that
        // had this width already.
        totalsTable->horizontalHeader()->resizeSection(c, width);
        sum += width;
    }
    const int frame = 2 * table->frameWidth();
    // The vertical scroll bar's width is set aside even while it is not shown, so that its
    // appearing doesn't cover the last column: columns of 480, a frame of 2 and a bar of 16 give
    // 498.
    table->setMinimumWidth(sum + frame + table->verticalScrollBar()->sizeHint().width());
    totalsTable->setMinimumWidth(table->minimumWidth());
}

} // namespace mainwindow
