#pragma once

#include "categories/categorysummary.h"
#include "mainwindow/categoryscope.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QChartView;

namespace platform
{
class ReportPreview;
}

namespace printing
{
struct CategoryTextTable;
}

namespace mainwindow
{

class MainWindow;
class CategoryDonut;

// "Riepilogo per categoria": for the account in view or all accounts, a year or every year, each
// category's deposits and withdrawals, its share of the withdrawals and a donut of them; the
// category chosen shows its twelve months and its movements with their total, and Enter or a
// double click on a movement brings that row into view in the main window (switching account if
// needed). "Stampa..." and "Salva CSV..." as for the monthly summary. It writes no ledger.
class CategorySummaryWindow : public QWidget
{
    Q_OBJECT
public:
    explicit CategorySummaryWindow(MainWindow& window);
    ~CategorySummaryWindow() override;

    void refresh();
    const categories::CategorySummary* summary() const { return summary_.get(); }
    const QVector<categories::CategoryMovement>& movements() const { return movements_; }
    // The movement of the row chosen in the movements table into view in the main window.
    void showChosenMovement();
    void showPrintPreview();
    platform::ReportPreview* printPreview() const { return preview_.get(); }
    platform::Status saveCsv(const QString& hostFile) const;

    QComboBox* accountChoice = nullptr;
    QComboBox* yearChoice = nullptr;
    QCheckBox* hiddenBox = nullptr;
    QTableWidget* table = nullptr;
    QTableWidget* monthsTable = nullptr;
    QTableWidget* movementsTable = nullptr;
    QLabel* movementsTotal = nullptr;
    QLabel* notes = nullptr;
    CategoryDonut* donut = nullptr;
    QPushButton* printButton = nullptr;
    QPushButton* csvButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void fillYears(const std::vector<int>& years, int opening);
    void showTable();
    void showCategory();
    void showMonthsAndMovements(const categories::CategoryFigures& figures);
    QString title() const;
    void chooseAndSaveCsv();

    MainWindow& window_;
    CategorySums sums_;
    std::shared_ptr<const categories::CategorySummary> summary_;
    QVector<categories::CategoryMovement> movements_;
    // The category whose months and movements are listed, and its summary's collectedStamp().
    int shownCategory_ = -1;
    std::uint64_t shownStamp_ = 0;
    QString accountName_;
    std::unique_ptr<platform::ReportPreview> preview_;
};

} // namespace mainwindow
