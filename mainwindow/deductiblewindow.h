#pragma once

#include "categories/categorysummary.h"
#include "mainwindow/categoryscope.h"
#include "platform/core/result.h"

#include <QWidget>
#include <memory>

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

// "Spese detraibili": for a year, the movements of every account that a rule marked "detraibile"
// took, grouped by category with their totals: the list a taxpayer takes to the tax return. Shown,
// printed or saved as PDF through the preview, or saved as CSV. Sums only: no tax is computed.
class DeductibleWindow : public QWidget
{
    Q_OBJECT
public:
    explicit DeductibleWindow(MainWindow& window);
    ~DeductibleWindow() override;

    void refresh();
    const QVector<categories::CategoryMovement>& movements() const { return movements_; }
    void showPrintPreview();
    platform::ReportPreview* printPreview() const { return preview_.get(); }
    platform::Status saveCsv(const QString& hostFile) const;

    QComboBox* yearChoice = nullptr;
    QCheckBox* hiddenBox = nullptr;
    QTableWidget* table = nullptr;
    QLabel* notes = nullptr;
    QPushButton* printButton = nullptr;
    QPushButton* csvButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillYears(const std::vector<int>& years);
    QString title() const;
    void chooseAndSaveCsv();

    MainWindow& window_;
    CategorySums sums_;
    QVector<categories::CategoryMovement> movements_;
    std::unique_ptr<platform::ReportPreview> preview_;
};

} // namespace mainwindow
