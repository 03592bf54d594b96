#pragma once

#include "mainwindow/recurringeditor.h"
#include "recurring/recurringplan.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace mainwindow
{

// "Ricorrenti…" (F9): the plan of the movements that come back, one a line with its next date,
// and the buttons that add, change and remove one. Each change is written to the plan at once,
// whole; a plan that cannot be read is told and left as it is: nothing can be changed until the
// file is mended, so a mistake of the user's hand is never written over.
class RecurringDialog : public QDialog
{
    Q_OBJECT
public:
    explicit RecurringDialog(QWidget* parent);

    // Reads the plan again and lists it.
    void refresh();
    // The day the next dates are counted from; the system's date unless a test sets one.
    void setToday(std::function<QDate()> today);
    // Where a movement is asked for: editRecurring unless a test gives another.
    void setEditor(RecurringAsk ask) { ask_ = std::move(ask); }
    // Adds a movement asked for starting from start ("Aggiungi…" starts from an empty one,
    // "Ripeti…" of the grids from a row).
    void addFrom(const recurring::RecurringMovement& start);

    const QVector<recurring::RecurringMovement>& plan() const { return plan_; }

    QTableWidget* table = nullptr;
    QLabel* notes = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* changeButton = nullptr;
    QPushButton* removeButton = nullptr;
    QPushButton* closeButton = nullptr;

signals:
    // After the plan was written.
    void planChanged();

private:
    void changeSelected();
    void removeSelected();
    bool write(const QVector<recurring::RecurringMovement>& plan);
    void showPlan();

    QVector<recurring::RecurringMovement> plan_;
    bool readable_ = false;
    std::function<QDate()> today_;
    RecurringAsk ask_;
};

} // namespace mainwindow
