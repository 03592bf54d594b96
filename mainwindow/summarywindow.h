#pragma once

#include "ledger/accounttable.h"
#include "ledger/monthlysummary.h"
#include "platform/core/result.h"
#include "recurring/duemovements.h"

#include <QPointF>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace platform
{
class ReportPreview;
}

namespace mainwindow
{

class MainWindow;
class SummaryChart;

// "Riepilogo": how the months of a year (or the years) went for the account in view, or for all
// the accounts together ("Tutti i conti"): per month the deposits, the withdrawals, their
// difference and the balance at the month's end carried over from every earlier row, the year's
// totals with their lire, a chart of the same and the largest withdrawals of the period.
//
// The account in view is summed from the rows its grids show, in memory; the other accounts are
// read from their files when "Tutti i conti" is chosen (the hidden ones too once "Includi i conti
// nascosti" is ticked, and the notes say which are in), and kept until the account in view
// changes. It opens on the year openingYear() gives; the totals stay in view under the months.
// While shown it follows every change of the main window's figures (a row written or deleted, an
// undo, a re-read, an account switch). It writes nothing into any ledger.
//
// The year the window opens on: today's year when its movements fall in more than one month, else
// the latest earlier year with movements, else today's year; never a year after today's (a date
// typed far ahead), which stays in the list to be chosen.
int openingYear(const std::vector<const ledger::AccountDigest*>& accounts, const QDate& today);

class SummaryWindow : public QWidget
{
    Q_OBJECT
public:
    explicit SummaryWindow(MainWindow& window);
    ~SummaryWindow() override;

    // Sums again from the main window's ledgers and shows the chosen account and year.
    void refresh();
    // The day the window takes as today (the opening year, where the balance line stops); the
    // system's date unless a test sets one.
    void setToday(const QDate& today) { today_ = today; }
    QDate today() const;

    const ledger::Summary& summary() const { return summary_; }
    // The account or accounts shown, as the print names them.
    QString accountName() const;

    // "Stampa...": the table in the ledgers' preview window, to print or save as PDF.
    void showPrintPreview();
    platform::ReportPreview* printPreview() const { return preview_.get(); }
    // What "Salva CSV..." does once a file has been chosen.
    platform::Status saveCsv(const QString& hostFile) const;

    QComboBox* accountChoice = nullptr;
    QComboBox* yearChoice = nullptr;
    QCheckBox* includeHidden = nullptr;
    QTableWidget* table = nullptr;       // a line per month (or year)
    QTableWidget* totalsTable = nullptr; // "Totale" and "In lire", always in view under it
    QTableWidget* largestTable = nullptr;
    QLabel* notes = nullptr;
    SummaryChart* chart = nullptr;
    QPushButton* printButton = nullptr;
    QPushButton* csvButton = nullptr;
    // "Per categoria…": the same period in "Riepilogo per categoria".
    QPushButton* categoriesButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    void refreshOnce();
    // The accounts' files not read yet, read with a word to the user when it takes long.
    void readOthers(const QVector<ledger::AccountEntry>& accounts);
    // The account in view folded from the grids' rows: alone, following the edits since the last
    // refresh (DigestKeeper); with other accounts, folded whole, as their files are.
    platform::Result<ledger::AccountDigest> digestInView(const QString& caption);
    // The digests of the accounts chosen; the others' files read when first needed.
    std::vector<const ledger::AccountDigest*> chosenDigests();
    void fillYears(const std::vector<const ledger::AccountDigest*>& digests);
    void describeForScreenReaders();
    void showTable();
    void alignTotalsWithTable();
    QStringList accountNotes() const;
    void showLargest();
    void chooseAndSaveCsv();
    // The balance foreseen at the months' ends with the planned movements of the accounts
    // summed, as the chart's dashed points (summaryforecast.cpp); none without a plan for them.
    std::vector<QPointF> forecastPoints() const;
    // The rows of the other accounts with movements planned, read once while the account in view
    // stays (as the digests of the others are).
    mutable QString forecastFor_;
    mutable QVector<recurring::RecurringMovement> forecastPlan_;
    mutable std::map<QString, recurring::AccountRows> forecastOthers_;

    MainWindow& window_;
    QString fileInView_;
    std::optional<ledger::AccountDigest> inView_;
    ledger::DigestKeeper keeper_;
    std::map<QString, ledger::AccountDigest> others_; // by file
    QStringList unreadable_;                          // "c/c 51736 P-L: <message>"
    QStringList hiddenIncluded_; // the hidden accounts' captions, when included
    QStringList hiddenLeftOut_;  // and when not
    ledger::Summary summary_;
    QDate today_;
    bool refreshing_ = false;
    bool refreshAgain_ = false;
    std::unique_ptr<platform::ReportPreview> preview_;
};

} // namespace mainwindow
