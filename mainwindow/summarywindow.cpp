/*
 * Sums the ledgers of the chosen accounts into one summary and shows it as tables, notes, chart,
 * print and CSV. Every change of choice ends in refresh(), which runs refreshOnce() until no
 * further change is waiting. A pass digests the account in view from the grids, takes the other
 * accounts from a store filled from their files, settles the year and then builds summary_. The
 * tables, the chart, the preview and the CSV all draw on that summary_, so they agree until the
 * next pass. The digests are handed about as pointers into members, so those members must not
 * change while a pass uses them.
 */
#include "mainwindow/summarywindow.h"

#include "ledger/accounttable.h"
#include "mainwindow/categorysummarywindow.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/summarychart.h"
#include "mainwindow/waitprogress.h"
#include "platform/controls/messagebox.h"
#include "platform/core/displayformat.h"
#include "platform/core/filenames.h"
#include "platform/data/datasource.h"
#include "platform/report/reportpreview.h"
#include "printing/summarytable.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <set>

namespace mainwindow
{

namespace
{

const QColor kRed(192, 0, 0);

bool sameFile(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The caption of the account whose file is in view, as the window's accounts name it.
QString captionOfFile(const QVector<ledger::AccountEntry>& accounts, const QString& file,
                      double numeroConto)
{
    // The first account with this file gives the caption; when none has it, the caption is made
    // from the account number alone.
    for (const ledger::AccountEntry& account : accounts) {
        if (sameFile(file, account.databaseFile()))
            return ledger::reportCaption(account);
    }
    return ledger::accountCaption(numeroConto).simplified();
}

QTableWidgetItem* cell(const QString& text, bool right)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft));
    return item;
}

// "1 conto", "2 conti".
QString counted(qsizetype count, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

} // namespace

// Month keys go into a set per year, so a month with rows in several accounts counts once. On a
// day of January 2024, with rows in that month and in 2023, the set of 2024 holds one key and 2023
// is given; without any earlier year the answer is 2024.
int openingYear(const std::vector<const ledger::AccountDigest*>& accounts, const QDate& today)
{
    const int now = today.year();
    std::map<int, std::set<int>> monthsByYear; // the months holding rows, by year
    for (const ledger::AccountDigest* account : accounts) {
        for (const auto& [key, flows] : account->months) {
            if (flows.rows > 0)
                monthsByYear[ledger::Summary::yearOfKey(key)].insert(key);
        }
    }
    const auto thisYear = monthsByYear.find(now);
    if (thisYear != monthsByYear.end() && thisYear->second.size() > 1)
        return now;
    // lower_bound finds the first year that is not before today's, so the entry just ahead of it
    // is the latest earlier year. When it is the beginning of the map, there is no earlier year.
    const auto after = monthsByYear.lower_bound(now);
    if (after != monthsByYear.begin())
        return std::prev(after)->first;
    return now;
}

// Builds and connects the controls but sums nothing: the first figures come with showEvent().
SummaryWindow::SummaryWindow(MainWindow& window)
    : QWidget(&window, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      window_(window)
{
    setObjectName(QStringLiteral("frmRiepilogo"));
    setWindowTitle(QStringLiteral("Riepilogo"));
    buildLayout();
    describeForScreenReaders();
    // A plain QWidget, unlike a QDialog, doesn't close on Escape by itself.
    auto* close = new QAction(this);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
    connect(accountChoice, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    connect(includeHidden, &QCheckBox::toggled, this, [this] { refresh(); });
    // activated goes out only when the user picks a year, so the index that fillYears() sets
    // during a refresh doesn't ask for another one.
    connect(yearChoice, &QComboBox::activated, this, [this] { refresh(); });
    connect(printButton, &QPushButton::clicked, this, &SummaryWindow::showPrintPreview);
    connect(csvButton, &QPushButton::clicked, this, &SummaryWindow::chooseAndSaveCsv);
    connect(categoriesButton, &QPushButton::clicked, this, [this] {
        CategorySummaryWindow* byCategory = window_.categorySummaryWindow();
        byCategory->show();
        byCategory->raise();
        byCategory->activateWindow();
    });
    resize(920, 760);
}

// Defined here, where ReportPreview is a complete type: the header only declares it, and the
// unique_ptr must be able to delete it.
SummaryWindow::~SummaryWindow() = default;

QDate SummaryWindow::today() const
{
    return today_.isValid() ? today_ : QDate::currentDate();
}

// Summing again at each showing brings in what changed while the window was hidden.
void SummaryWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

// For a single account this is the caption the last refresh wrote into item 0, so it is empty
// before the first refresh.
QString SummaryWindow::accountName() const
{
    if (accountChoice->currentIndex() != 1)
        return accountChoice->itemText(0);
    return includeHidden->isChecked() ? QStringLiteral("Tutti i conti, anche i nascosti")
                                      : QStringLiteral("Tutti i conti");
}

void SummaryWindow::refresh()
{
    // The reading of other accounts turns the event loop: a change meanwhile refreshes once
    // this refresh is done.
    if (refreshing_) {
        refreshAgain_ = true;
        return;
    }
    refreshing_ = true;
    do {
        // Lowered before the pass, not after it, so that a change arriving during the pass is
        // still seen by the loop's test. Three changes during one reading raise the same flag and
        // cost one more pass.
        refreshAgain_ = false;
        refreshOnce();
    } while (refreshAgain_);
    refreshing_ = false;
}

// The order matters: chosenDigests() fills the lists of hidden accounts that the check box and the
// notes use, fillYears() needs the digests to settle the year, and summarize() takes that year.
// The table, the chart and the forecast then read summary_.
void SummaryWindow::refreshOnce()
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
    auto digest = digestInView(caption);
    // Emptied first, so that when the grids' rows can't be digested the old figures don't stay in
    // the sum; the error's message then opens the notes.
    inView_.reset();
    if (digest)
        inView_ = std::move(digest.value());
    const auto digests = chosenDigests();
    // Something to include only with all the accounts, and when some are hidden.
    includeHidden->setEnabled(accountChoice->currentIndex() == 1 &&
                              !(hiddenIncluded_.isEmpty() && hiddenLeftOut_.isEmpty()));
    fillYears(digests);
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
    if (accountChoice->currentIndex() == 1)
        lines << accountNotes() << unreadable_;
    notes->setText(lines.join(QLatin1Char('\n')));
    showTable();
    chart->setSummary(summary_, today(), forecastPoints());
    showLargest();
}

platform::Result<ledger::AccountDigest> SummaryWindow::digestInView(const QString& caption)
{
    const platform::RecordSet* deposits = window_.controls().deposits.source->recordset();
    const platform::RecordSet* withdrawals = window_.controls().withdrawals.source->recordset();
    // A sum of months kept as cents, added to another account's months that are not all whole
    // cents, could round apart from the sum of its rows: with other accounts, the rows are
    // folded in order, as their files' are.
    if (accountChoice->currentIndex() == 0)
        return keeper_.digest(deposits, withdrawals, caption);
    return ledger::digestLedgers(deposits, withdrawals, caption);
}

// Which accounts "Tutti i conti" holds, the hidden ones named either way.
QStringList SummaryWindow::accountNotes() const
{
    QStringList said;
    if (!hiddenIncluded_.isEmpty())
        said << QStringLiteral("Compresi i conti nascosti (%1: %2).")
                    .arg(counted(hiddenIncluded_.size(), "conto", "conti"),
                         hiddenIncluded_.join(QStringLiteral(", ")));
    else if (!hiddenLeftOut_.isEmpty())
        said << QStringLiteral("I conti nascosti non sono compresi (%1: %2).")
                    .arg(counted(hiddenLeftOut_.size(), "conto", "conti"),
                         hiddenLeftOut_.join(QStringLiteral(", ")));
    else
        said << QStringLiteral("Non ci sono conti nascosti.");
    return said;
}

// The pointers lead into inView_ and others_. Adding to a std::map doesn't move its elements, so
// they hold until others_ is cleared or inView_ is reset, which happens at the start of a later
// pass. The hidden accounts' lists are rebuilt here too, and stay empty when one account is
// chosen.
std::vector<const ledger::AccountDigest*> SummaryWindow::chosenDigests()
{
    std::vector<const ledger::AccountDigest*> digests;
    hiddenIncluded_.clear();
    hiddenLeftOut_.clear();
    if (inView_)
        digests.push_back(&*inView_);
    if (accountChoice->currentIndex() != 1)
        return digests;
    // The accounts the window shows, as it has them: the setting is not read again at each edit.
    // The hidden ones come from the setting, read again while they are asked for.
    QVector<ledger::AccountEntry> accounts = window_.accountsShown();
    for (const ledger::AccountEntry& account : ledger::accounts()) {
        if (account.visible)
            continue;
        (includeHidden->isChecked() ? hiddenIncluded_ : hiddenLeftOut_)
            << ledger::reportCaption(account);
        if (includeHidden->isChecked())
            accounts.push_back(account);
    }
    // Must come before the loop below, which takes only what others_ already holds.
    readOthers(accounts);
    for (const ledger::AccountEntry& account : accounts) {
        const QString file = account.databaseFile();
        // The account in view is already in the list from the grids' rows; its file would count it
        // twice.
        if (sameFile(fileInView_, file))
            continue;
        if (const auto it = others_.find(file); it != others_.end())
            digests.push_back(&it->second);
    }
    return digests;
}

// Gathers what is missing before reading anything, so that the wait can tell how many files there
// are in all. toRead points into accounts, which must stay unchanged until the last file is read.
// A file already in others_, or listed twice, is not read again.
void SummaryWindow::readOthers(const QVector<ledger::AccountEntry>& accounts)
{
    std::vector<const ledger::AccountEntry*> toRead;
    for (const ledger::AccountEntry& account : accounts) {
        const QString file = account.databaseFile();
        if (!sameFile(fileInView_, file) && others_.find(file) == others_.end() &&
            std::none_of(toRead.begin(), toRead.end(), [&](const ledger::AccountEntry* e) {
                return sameFile(e->databaseFile(), file);
            }))
            toRead.push_back(&account);
    }
    if (toRead.empty())
        return;
    // Large accounts take a while to read: the wait says so once it is long.
    WaitProgress wait(this, QStringLiteral("Riepilogo"));
    for (std::size_t i = 0; i < toRead.size(); ++i) {
        const ledger::AccountEntry& account = *toRead[i];
        const QString file = account.databaseFile();
        const QString caption = ledger::reportCaption(account);
        // Empty until the function given to run() fills it. It is used right after the call, so
        // run() must have called the function by then.
        std::optional<platform::Result<ledger::AccountDigest>> read;
        wait.run(QStringLiteral("Lettura del conto %1…").arg(caption), int(i), int(toRead.size()),
                 [&] { read.emplace(ledger::digestAccountFile(file, caption)); });
        if (!*read) {
            unreadable_
                << QStringLiteral("%1 non è compreso: %2").arg(caption, read->error().userMessage);
            // Not read again until the account in view changes: the note stays, and the
            // account counts as empty.
            others_.emplace(file, ledger::AccountDigest{});
            continue;
        }
        others_.emplace(file, std::move(read->value()));
    }
}

void SummaryWindow::fillYears(const std::vector<const ledger::AccountDigest*>& digests)
{
    std::vector<int> years = ledger::yearsWithRows(digests);
    // Three cases: a valid year is looked for again, an invalid value means "Tutti gli anni" was
    // chosen, and -1 stands for a list never filled, which no entry matches, so the opening year
    // is taken.
    const QVariant kept = yearChoice->count() ? yearChoice->currentData() : QVariant(-1);
    const int now = today().year();
    // Today's year is listed even without rows, as openingYear() may fall back on it. The years
    // must be in ascending order for upper_bound: with 2021 and 2023 listed, 2022 goes between
    // them.
    if (std::find(years.begin(), years.end(), now) == years.end())
        years.insert(std::upper_bound(years.begin(), years.end(), now), now);
    // Emptying and refilling the box changes its current index several times; its signals are held
    // back until the function ends.
    const QSignalBlocker quiet(yearChoice);
    yearChoice->clear();
    yearChoice->addItem(QStringLiteral("Tutti gli anni"), QVariant());
    for (auto it = years.rbegin(); it != years.rend(); ++it)
        yearChoice->addItem(QStringLiteral("%1").arg(*it, 4, 10, QLatin1Char('0')), *it);
    // The year chosen stays while it is there (a year whose rows are gone is there no more).
    int index = kept.isValid() ? yearChoice->findData(kept) : 0;
    if (index < 0)
        index = yearChoice->findData(openingYear(digests, today()));
    yearChoice->setCurrentIndex(index);
}

void SummaryWindow::showTable()
{
    const printing::SummaryTable t = printing::summaryTable(summary_);
    const auto putRow = [](QTableWidget* into, int row, const QStringList& texts, bool red,
                           bool bold) {
        for (int c = 0; c < texts.size(); ++c) {
            QTableWidgetItem* item = cell(texts[c], c > 0);
            if (bold) {
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
            }
            // Only the last column, the balance, is marked in red; the other cells of the row keep
            // their colours.
            if (red && c == texts.size() - 1) {
                item->setBackground(kRed);
                item->setForeground(Qt::white);
            }
            into->setItem(row, c, item);
        }
    };
    // clear() removes cells and captions but keeps the number of columns, which is set again from
    // the captions. putRow() then makes new items, so no bold, italic or red is left from the
    // summary shown before.
    for (QTableWidget* each : {table, totalsTable}) {
        each->clear();
        each->setColumnCount(int(t.captions.size()));
    }
    table->setHorizontalHeaderLabels(t.captions);
    table->setRowCount(int(t.rows.size()));
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        putRow(table, int(r), t.rows[r], t.redBalance[r], false);
        // A month (or year) still to come holds only what was typed ahead: in italics, and said
        // so.
        if (r < summary_.lines.size() && stillToCome(summary_.lines[r], today())) {
            const QString said = summary_.lines[r].month ? QStringLiteral("mese ancora da venire")
                                                         : QStringLiteral("anno ancora da venire");
            for (int c = 0; c < table->columnCount(); ++c) {
                QTableWidgetItem* item = table->item(int(r), c);
                QFont font = item->font();
                font.setItalic(true);
                item->setFont(font);
                item->setToolTip(said.left(1).toUpper() + said.mid(1));
                item->setData(Qt::AccessibleDescriptionRole, said);
            }
        }
    }
    totalsTable->setRowCount(2);
    // Both rows turn red together, since the lire are the same totals in another currency.
    putRow(totalsTable, 0, t.totals, t.redClosingBalance, true);
    putRow(totalsTable, 1, t.lire, t.redClosingBalance, false);
    table->setAccessibleName(summary_.year
                                 ? QStringLiteral("Riepilogo dei mesi del %1").arg(*summary_.year)
                                 : QStringLiteral("Riepilogo degli anni"));
    // Comes last because the widths are measured on the cells just filled.
    alignTotalsWithTable();
}

// The "Conto" column is there only with all the accounts, where a withdrawal needs its account
// named; so the table has three columns or four, and cell 3 is set under the same condition.
void SummaryWindow::showLargest()
{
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

// The preview window is made at the first request and used again after. Its document is built from
// summary_ as it stands at the click, and bears the system's date even when setToday() has given
// another.
void SummaryWindow::showPrintPreview()
{
    if (!preview_)
        preview_ = std::make_unique<platform::ReportPreview>(this);
    preview_->setDocument(std::make_shared<const platform::ReportDocument>(
        printing::summaryDocument(summary_, accountName(), QDate::currentDate())));
    preview_->resize(760, 860);
    preview_->show();
    preview_->raise();
}

// Writes the summary last shown, without summing again.
platform::Status SummaryWindow::saveCsv(const QString& hostFile) const
{
    return printing::saveSummaryCsv(summary_, hostFile);
}

void SummaryWindow::chooseAndSaveCsv()
{
    // Both texts go into one arg() call, which fills the places in a single pass: a "%2" inside an
    // account's name would stay as it is. With all the accounts and 2024 the title is "Riepilogo
    // Tutti i conti 2024".
    const QString title = QStringLiteral("Riepilogo %1 %2")
                              .arg(accountName(), summary_.year ? QString::number(*summary_.year)
                                                                : QStringLiteral("tutti"));
    QFileDialog dialog(this, QStringLiteral("Salva CSV"),
                       platform::documentsFolder() + QLatin1Char('/') +
                           platform::fileNameFromText(title) + QStringLiteral(".csv"),
                       QStringLiteral("File CSV (*.csv)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    // Leaving the dialog without a file writes nothing and shows no message.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    if (const platform::Status saved = saveCsv(dialog.selectedFiles().constFirst()); !saved)
        platform::showError(this, saved.error());
}

} // namespace mainwindow
