/*
 * Sums an account's ledgers, or those of all the accounts together, into one summary and shows it
 * as a chart, two tables and a block of notes. Everything goes through refresh: it digests the
 * rows the main window holds, gathers the digests of the chosen accounts, rebuilds the year list,
 * sums into summary_ and redraws from that. Print preview and CSV also read summary_, so they
 * match the last refresh, not a fresh sum. The constructor sums nothing; the first refresh comes
 * with the show event. The digests handed from step to step are pointers into inView_ and others_,
 * so neither may be cleared while they are in use.
 */
#include "mainwindow/summarywindow.h"

#include "ledger/accounttable.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/summarychart.h"
#include "platform/controls/messagebox.h"
#include "platform/core/displayformat.h"
#include "platform/core/filenames.h"
#include "platform/data/datasource.h"
#include "platform/report/reportpreview.h"
#include "printing/summarytable.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace mainwindow
{

namespace
{

const QColor kRed(192, 0, 0);

// Compares the text of the paths without regard to case. Two different spellings of one path, such
// as relative and absolute, count as two files.
bool sameFile(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The caption of the account whose file is in view, as the window's accounts name it.
QString captionOfFile(const QVector<ledger::AccountEntry>& accounts, const QString& file,
                      double numeroConto)
{
    for (const ledger::AccountEntry& account : accounts) {
        if (sameFile(file, account.databaseFile()))
            return ledger::reportCaption(account);
    }
    // A file that matches no entry is still named, from its account number.
    return ledger::accountCaption(numeroConto).simplified();
}

// The table is for display only: no editing and no selection. The parent owns it, and rows are 6
// pixels taller than the font so that text is not cramped.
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

// The item belongs to no one until the caller passes it to setItem, which gives it to the table.
QTableWidgetItem* cell(const QString& text, bool right)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft));
    return item;
}

// The year the window opens on: this year when it holds rows, else the latest one before it,
// else the latest of all (a date typed far in the future), else this year.
std::optional<int> defaultYear(const std::vector<int>& years)
{
    // The years must come in ascending order, since the last match wins. In 2025, the years 2023,
    // 2024 and 2031 give 2024; 2031 alone gives 2031; no years at all give 2025. The result
    // therefore holds a value in every case.
    const int now = QDate::currentDate().year();
    std::optional<int> chosen;
    for (const int year : years) {
        if (year <= now)
            chosen = year;
    }
    if (!chosen && !years.empty())
        chosen = years.back();
    return chosen.value_or(now);
}

} // namespace

SummaryWindow::SummaryWindow(MainWindow& window)
    : QWidget(&window, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      window_(window)
{
    setObjectName(QStringLiteral("frmRiepilogo"));
    setWindowTitle(QStringLiteral("Riepilogo"));
    // Comes before the connections, which need the widgets to exist. Filling the account box also
    // changes its current index, and at this point nothing is listening, so no refresh runs on a
    // half-built window.
    buildLayout();
    auto* close = new QAction(this);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
    // The two boxes use different signals on purpose. The account box reacts to a change made by
    // code as well; the year box reacts only to the user, because refresh itself refills it and
    // would otherwise call itself again.
    connect(accountChoice, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    connect(yearChoice, &QComboBox::activated, this, [this] { refresh(); });
    connect(printButton, &QPushButton::clicked, this, &SummaryWindow::showPrintPreview);
    connect(csvButton, &QPushButton::clicked, this, &SummaryWindow::chooseAndSaveCsv);
    resize(920, 760);
}

// Defined here, where ReportPreview is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
SummaryWindow::~SummaryWindow() = default;

void SummaryWindow::buildLayout()
{
    accountChoice = new QComboBox(this);
    accountChoice->setObjectName(QStringLiteral("cboConto"));
    // The positions carry meaning: entry 0 is the account in view, whose text refresh fills in,
    // and entry 1 is all the accounts. Other methods test for index 1, so a new entry must not
    // shift these two.
    accountChoice->addItems({QString(), QStringLiteral("Tutti i conti")});
    yearChoice = new QComboBox(this);
    yearChoice->setObjectName(QStringLiteral("cboAnno"));
    printButton = new QPushButton(QStringLiteral("Stampa..."), this);
    printButton->setObjectName(QStringLiteral("cmdStampa"));
    csvButton = new QPushButton(QStringLiteral("Salva CSV..."), this);
    csvButton->setObjectName(QStringLiteral("cmdSalvaCsv"));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Conto:"), this));
    top->addWidget(accountChoice);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("Anno:"), this));
    top->addWidget(yearChoice);
    top->addStretch(1);
    top->addWidget(printButton);
    top->addWidget(csvButton);

    table = newTable(this, "tabRiepilogo");
    largestTable = newTable(this, "tabPrelieviMaggiori");
    notes = new QLabel(this);
    notes->setObjectName(QStringLiteral("lblNote"));
    notes->setWordWrap(true);
    chart = new SummaryChart(this);
    chart->setMinimumHeight(260);

    auto* largestBox = new QWidget(this);
    auto* largestLayout = new QVBoxLayout(largestBox);
    largestLayout->setContentsMargins(0, 0, 0, 0);
    largestLayout->addWidget(new QLabel(QStringLiteral("Prelievi maggiori del periodo"), this));
    largestLayout->addWidget(largestTable);
    auto* lower = new QSplitter(Qt::Horizontal, this);
    lower->addWidget(table);
    lower->addWidget(largestBox);
    lower->setStretchFactor(0, 3);
    lower->setStretchFactor(1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(chart, 1);
    layout->addWidget(notes);
    layout->addWidget(lower, 1);
}

void SummaryWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

QString SummaryWindow::accountName() const
{
    return accountChoice->currentIndex() == 1 ? QStringLiteral("Tutti i conti")
                                              : accountChoice->itemText(0);
}

// The order of steps matters: stale digests go first, then the account in view is digested, then
// the others are gathered, then the year box is filled, because the sum reads its year from that
// box.
void SummaryWindow::refresh()
{
    const QString file = window_.controls().deposits.source->databaseName();
    // The account left may have been edited since its file was read: every other account is
    // read afresh when next needed.
    if (file.compare(fileInView_, Qt::CaseInsensitive) != 0) {
        others_.clear();
        unreadable_.clear();
        fileInView_ = file;
    }
    const QString caption = captionOfFile(window_.accountsShown(), file, window_.state.numeroConto);
    accountChoice->setItemText(0, caption);
    auto digest =
        ledger::digestLedgers(window_.controls().deposits.source->recordset(),
                              window_.controls().withdrawals.source->recordset(), caption);
    // Emptied first so that a failed digest leaves no figures of an earlier state; chosenDigests
    // then leaves this account out and the error goes into the notes.
    inView_.reset();
    if (digest)
        inView_ = std::move(digest.value());
    const auto digests = chosenDigests();
    fillYears(digests);
    // The entry for all years carries an invalid QVariant, which becomes nullopt here; the other
    // entries carry their year as an int.
    summary_ =
        ledger::summarize(digests, yearChoice->currentData().isValid()
                                       ? std::optional<int>(yearChoice->currentData().toInt())
                                       : std::nullopt);
    QStringList lines;
    if (!digest)
        lines << digest.error().userMessage;
    if (summary_.year)
        lines << QStringLiteral("Saldo all'inizio dell'anno: € %1")
                     .arg(printing::euroText(summary_.openingBalance));
    if (const QString said = printing::summaryNotes(summary_); !said.isEmpty())
        lines << said;
    // Read only after chosenDigests has run, since that call adds the notes on files it could not
    // read.
    if (accountChoice->currentIndex() == 1)
        lines << unreadable_;
    notes->setText(lines.join(QLatin1Char('\n')));
    showTable();
    chart->setSummary(summary_);
    showLargest();
}

// The pointers stay good while further files are read, because inserting into a std::map does not
// move its existing elements. They end when refresh clears others_ or resets inView_, so they must
// not be kept beyond one refresh.
std::vector<const ledger::AccountDigest*> SummaryWindow::chosenDigests()
{
    std::vector<const ledger::AccountDigest*> digests;
    if (inView_)
        digests.push_back(&*inView_);
    if (accountChoice->currentIndex() != 1)
        return digests;
    // The accounts the window shows, as it has them: the setting is not read again at each edit.
    for (const ledger::AccountEntry& account : window_.accountsShown()) {
        const QString file = account.databaseFile();
        // This account is already in the list from the rows in memory; reading its file too would
        // count it twice.
        if (sameFile(fileInView_, file))
            continue;
        auto it = others_.find(file);
        if (it == others_.end()) {
            auto read = ledger::digestAccountFile(file, ledger::reportCaption(account));
            if (!read) {
                unreadable_ << QStringLiteral("%1 non è compreso: %2")
                                   .arg(ledger::reportCaption(account), read.error().userMessage);
                // Not read again until the account in view changes: the note stays.
                others_.emplace(file, ledger::AccountDigest{});
                continue;
            }
            it = others_.emplace(file, std::move(read.value())).first;
        }
        digests.push_back(&it->second);
    }
    return digests;
}

void SummaryWindow::fillYears(const std::vector<const ledger::AccountDigest*>& digests)
{
    std::vector<int> years = ledger::yearsWithRows(digests);
    // On the first call the box is empty and -1 stands for no choice yet: no entry matches it, so
    // the default year is taken. An invalid value, by contrast, means the user chose all years.
    const QVariant kept = yearChoice->count() ? yearChoice->currentData() : QVariant(-1);
    const int now = QDate::currentDate().year();
    // Worked out before the current year is added below, so that only years with rows count. With
    // rows in 2022 and 2023 and today in 2025, the window opens on 2023 although 2025 is listed
    // too.
    const std::optional<int> opening = defaultYear(years);
    // The current year is always offered, even without rows. upper_bound keeps the order
    // ascending: 2023 and 2027 become 2023, 2025, 2027.
    if (std::find(years.begin(), years.end(), now) == years.end())
        years.insert(std::upper_bound(years.begin(), years.end(), now), now);
    const QSignalBlocker quiet(yearChoice);
    yearChoice->clear();
    yearChoice->addItem(QStringLiteral("Tutti gli anni"), QVariant());
    // Newest year first, padded to four digits, so year 5 reads 0005. The number itself is stored
    // as data, and findData searches by it.
    for (auto it = years.rbegin(); it != years.rend(); ++it)
        yearChoice->addItem(QStringLiteral("%1").arg(*it, 4, 10, QLatin1Char('0')), *it);
    // The year chosen stays while it is there (a year whose rows are gone is there no more).
    int index = kept.isValid() ? yearChoice->findData(kept) : 0;
    // This search succeeds: the default is either a year with rows or the current year, and both
    // are in the list by now.
    if (index < 0)
        index = yearChoice->findData(*opening);
    yearChoice->setCurrentIndex(index);
}

void SummaryWindow::showTable()
{
    const printing::SummaryTable t = printing::summaryTable(summary_);
    table->clear();
    table->setColumnCount(int(t.captions.size()));
    table->setHorizontalHeaderLabels(t.captions);
    // Two rows follow the summary lines: the totals and their lire. With 12 lines the table has 14
    // rows, totals at index 12 and lire at 13.
    table->setRowCount(int(t.rows.size()) + 2);
    const auto putRow = [&](int row, const QStringList& texts, bool red, bool bold) {
        for (int c = 0; c < texts.size(); ++c) {
            QTableWidgetItem* item = cell(texts[c], c > 0);
            if (bold) {
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
            }
            // Only the last cell of a flagged row turns red; the rest of the row keeps its
            // colours.
            if (red && c == texts.size() - 1) {
                item->setBackground(kRed);
                item->setForeground(Qt::white);
            }
            table->setItem(row, c, item);
        }
    };
    for (std::size_t r = 0; r < t.rows.size(); ++r)
        putRow(int(r), t.rows[r], t.redBalance[r], false);
    putRow(int(t.rows.size()), t.totals, t.redClosingBalance, true);
    putRow(int(t.rows.size()) + 1, t.lire, t.redClosingBalance, false);
    // Done once all cells are in, as the widths depend on their texts and on the bold totals.
    table->resizeColumnsToContents();
}

void SummaryWindow::showLargest()
{
    // The account column appears only when several accounts are mixed; the same flag decides below
    // whether its cells are filled.
    const bool all = accountChoice->currentIndex() == 1;
    largestTable->clear();
    QStringList captions{QStringLiteral("Data"), QStringLiteral("Causale"),
                         QStringLiteral("Importo")};
    if (all)
        captions << QStringLiteral("Conto");
    largestTable->setColumnCount(int(captions.size()));
    largestTable->setHorizontalHeaderLabels(captions);
    largestTable->setRowCount(int(summary_.largest.size()));
    for (std::size_t r = 0; r < summary_.largest.size(); ++r) {
        const ledger::Withdrawal& w = summary_.largest[r];
        const int row = int(r);
        largestTable->setItem(
            row, 0,
            cell(w.date.isValid() ? platform::shortDate(w.date) : QStringLiteral("senza data"),
                 false));
        largestTable->setItem(row, 1, cell(w.description, false));
        largestTable->setItem(row, 2, cell(printing::euroText(w.amount), true));
        if (all)
            largestTable->setItem(row, 3, cell(w.account, false));
    }
    largestTable->resizeColumnsToContents();
}

void SummaryWindow::showPrintPreview()
{
    // Created on first use and then reused. The window is also its Qt parent, but the unique_ptr
    // deletes it first and a deleted child leaves its parent's list, so it is not deleted twice.
    if (!preview_)
        preview_ = std::make_unique<platform::ReportPreview>(this);
    // Each call builds a new document from summary_. A preview already open keeps its old figures
    // through a refresh until this method runs again.
    preview_->setDocument(std::make_shared<const platform::ReportDocument>(
        printing::summaryDocument(summary_, accountName(), QDate::currentDate())));
    preview_->resize(760, 860);
    preview_->show();
    preview_->raise();
}

// Asks nothing and shows nothing: a failure goes back in the status, and the caller decides how to
// report it.
platform::Status SummaryWindow::saveCsv(const QString& hostFile) const
{
    return printing::saveSummaryCsv(summary_, hostFile);
}

void SummaryWindow::chooseAndSaveCsv()
{
    // The proposed name ends in the year, such as 2024, or in "tutti" when all years are summed.
    const QString title = QStringLiteral("Riepilogo %1 %2")
                              .arg(accountName(), summary_.year ? QString::number(*summary_.year)
                                                                : QStringLiteral("tutti"));
    QFileDialog dialog(this, QStringLiteral("Salva CSV"),
                       platform::documentsFolder() + QLatin1Char('/') +
                           platform::fileNameFromText(title) + QStringLiteral(".csv"),
                       QStringLiteral("File CSV (*.csv)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets one: "conti" is saved as "conti.csv".
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    if (const platform::Status saved = saveCsv(dialog.selectedFiles().constFirst()); !saved)
        platform::showError(this, saved.error());
}

} // namespace mainwindow
