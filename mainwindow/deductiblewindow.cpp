/*
 * Shows one year's deductible movements over all accounts and hands the same list to the print
 * preview and to CSV. Everything passes through refresh(), which reads the controls, has sums_
 * summarize that scope, refills the year list and stores the result in movements_. Printing and
 * saving compute no new sums: they build their table again from movements_, so they give what the
 * last refresh found. The window must therefore have been refreshed before either is used, which
 * showing it does.
 */
#include "mainwindow/deductiblewindow.h"

#include "mainwindow/categoryscope.h"
#include "mainwindow/categorytables.h"
#include "mainwindow/mainwindow.h"
#include "platform/controls/messagebox.h"
#include "platform/core/filenames.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportpreview.h"
#include "printing/categorytable.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace mainwindow
{

// Only builds and connects the widgets. The year list and the table stay empty until showEvent()
// calls refresh().
DeductibleWindow::DeductibleWindow(MainWindow& window)
    : QWidget(&window, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      window_(window), sums_(window)
{
    setObjectName(QStringLiteral("frmSpeseDetraibili"));
    setWindowTitle(QStringLiteral("Spese detraibili"));
    setAccessibleName(windowTitle());
    yearChoice = new QComboBox(this);
    yearChoice->setObjectName(QStringLiteral("cboAnno"));
    yearChoice->setAccessibleName(QStringLiteral("Anno"));
    hiddenBox = new QCheckBox(QStringLiteral("Includi i conti nascosti"), this);
    hiddenBox->setObjectName(QStringLiteral("chkNascosti"));
    printButton = new QPushButton(QStringLiteral("Stampa..."), this);
    printButton->setObjectName(QStringLiteral("cmdStampa"));
    csvButton = new QPushButton(QStringLiteral("Salva CSV..."), this);
    csvButton->setObjectName(QStringLiteral("cmdSalvaCsv"));
    table = newCategoryTable(this, "tabSpeseDetraibili",
                             {QStringLiteral("Data"), QStringLiteral("Descrizione"),
                              QStringLiteral("Importo"), QStringLiteral("Conto")},
                             QStringLiteral("Spese detraibili"));
    notes = new QLabel(this);
    notes->setObjectName(QStringLiteral("lblNote"));
    notes->setWordWrap(true);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Anno:"), this));
    top->addWidget(yearChoice);
    top->addWidget(hiddenBox);
    top->addStretch(1);
    top->addWidget(printButton);
    top->addWidget(csvButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(table, 1);
    layout->addWidget(notes);
    auto* close = new QAction(this);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(close, &QAction::triggered, this, &QWidget::close);
    // The action must belong to the window for its Escape shortcut to work here, as no menu or
    // button holds it.
    addAction(close);
    // activated comes only from the user's choice, not from setCurrentIndex(), so refilling the
    // list inside refresh() does not start another refresh.
    connect(yearChoice, &QComboBox::activated, this, [this] { refresh(); });
    connect(hiddenBox, &QCheckBox::toggled, this, [this] { refresh(); });
    connect(printButton, &QPushButton::clicked, this, &DeductibleWindow::showPrintPreview);
    connect(csvButton, &QPushButton::clicked, this, &DeductibleWindow::chooseAndSaveCsv);
    resize(820, 640);
}

// Defined here because unique_ptr needs the complete ReportPreview to delete it, and the header
// only declares that class. As a member, preview_ goes before the QWidget base deletes its
// children, so the parent given to it does not delete it twice.
DeductibleWindow::~DeductibleWindow() = default;

void DeductibleWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Summarizes again at every show, so movements changed while the window was closed are taken
    // in.
    refresh();
}

// Last year at first: the year whose expenses a tax return lists.
void DeductibleWindow::fillYears(const std::vector<int>& years)
{
    // Passing false leaves out "Tutti gli anni", so every entry holds a year and refresh() can
    // read it with toInt().
    fillYearChoice(yearChoice, years, false, QDate::currentDate().year() - 1);
}

void DeductibleWindow::refresh()
{
    CategoryScope scope;
    scope.allAccounts = true;
    scope.withHidden = hiddenBox->isChecked();
    // On the first refresh the list is still empty, so the year is the one fillYears() will
    // choose.
    scope.year =
        yearChoice->count() ? yearChoice->currentData().toInt() : QDate::currentDate().year() - 1;
    CategoryResult result = sums_.summarize(scope);
    fillYears(result.summary->years());
    // The years are known only after a summary, and refilling the list can move the choice. If
    // 2019 was chosen and is no longer among the years, the list falls back to last year; the sums
    // are then made again so that the table matches the year displayed.
    if (yearChoice->currentData().toInt() != *scope.year) {
        scope.year = yearChoice->currentData().toInt();
        result = sums_.summarize(scope);
    }
    movements_ = result.summary->deductible();
    const printing::CategoryTextTable t = printing::deductibleTable(movements_);
    std::vector<QStringList> rows = t.rows;
    // The totals become the last row of the table on screen only; movements_ holds no such row.
    rows.push_back(t.totals);
    fillCategoryTable(table, rows, t.rightAligned);
    // The notes of the summary come first, then the hint for an empty year, then the line on sums,
    // which is always present.
    QStringList lines = result.notes;
    if (movements_.isEmpty())
        lines << QStringLiteral("Nessuna spesa detraibile nel %1: le regole con \"detraibile\" "
                                "si scrivono in \"Categorie…\" (F7).")
                     .arg(*scope.year);
    lines << QStringLiteral("Solo le somme: nessuna imposta è calcolata.");
    notes->setText(lines.join(QLatin1Char('\n')));
}

QString DeductibleWindow::title() const
{
    return QStringLiteral("Spese detraibili %1").arg(yearChoice->currentText());
}

void DeductibleWindow::showPrintPreview()
{
    // The preview is created on first use and then reused; each call gives it a new document.
    if (!preview_)
        preview_ = std::make_unique<platform::ReportPreview>(this);
    preview_->setDocument(std::make_shared<const platform::ReportDocument>(
        printing::categoryDocument(printing::deductibleTable(movements_), title(),
                                   {QStringLiteral("Solo le somme: nessuna imposta è calcolata.")},
                                   QDate::currentDate())));
    preview_->resize(760, 860);
    preview_->show();
    preview_->raise();
}

platform::Status DeductibleWindow::saveCsv(const QString& hostFile) const
{
    return printing::saveCategoryCsv(printing::deductibleTable(movements_), hostFile);
}

void DeductibleWindow::chooseAndSaveCsv()
{
    saveCsvAs(this, title(), [this](const QString& file) { return saveCsv(file); });
}

} // namespace mainwindow
