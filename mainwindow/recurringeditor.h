#pragma once

#include "ledger/accounttable.h"
#include "recurring/recurringplan.h"

#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace mainwindow
{

// "Movimento ricorrente": the account, the ledger, the description, the amount, how often and on
// which day, from which date and, if ticked, up to which. OK only with a movement that can stand
// in the plan (recurring::planProblem); the mistake is said under the fields.
class RecurringEditor : public QDialog
{
    Q_OBJECT
public:
    RecurringEditor(QWidget* parent, const recurring::RecurringMovement& start,
                    const QVector<ledger::AccountEntry>& accounts);

    // The movement the fields give; its amount is 0 while the amount field holds none.
    recurring::RecurringMovement movement() const;

    QComboBox* accountChoice = nullptr;
    QComboBox* ledgerChoice = nullptr;
    QLineEdit* descriptionEdit = nullptr;
    QLineEdit* amountEdit = nullptr;
    QComboBox* frequencyChoice = nullptr;
    QSpinBox* dayBox = nullptr;
    QDateEdit* fromEdit = nullptr;
    QCheckBox* untilBox = nullptr;
    QDateEdit* untilEdit = nullptr;
    QLabel* problemLabel = nullptr;

    void accept() override;
};

// Asks for a movement starting from the one given; nothing when the user gives up. Tests put
// another in its place.
using RecurringAsk = std::function<std::optional<recurring::RecurringMovement>(
    QWidget* parent, const recurring::RecurringMovement& start)>;
std::optional<recurring::RecurringMovement>
editRecurring(QWidget* parent, const recurring::RecurringMovement& start);

} // namespace mainwindow
