#pragma once

#include "recurring/duemovements.h"

#include <QDialog>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace mainwindow
{

// "Movimenti da registrare": the movements of the plan due and not yet in their ledger, one a
// line (date, description, amount, ledger, account) with a check box, ticked at first. The
// dialog only shows and chooses; what its buttons do is given to it:
// - "Registra" hands the ticked ones to write, which says which of them it wrote, and hands
//   every line left (not ticked, or not written) to keep, then closes;
// - "Salta" hands the selected line to skip, and takes it off the list when that succeeds;
// - "Più tardi" (and closing the window) closes and leaves everything as it was.
class DueMovementsDialog : public QDialog
{
    Q_OBJECT
public:
    struct Actions {
        // The written ones, as flags in the order given.
        std::function<std::vector<bool>(const std::vector<recurring::DueMovement>&)> write;
        // The lines left once "Registra" is over (or once "Salta" took the last one).
        std::function<void(const std::vector<recurring::DueMovement>&)> keep;
        std::function<bool(const recurring::DueMovement&)> skip;
    };
    // captionOf names an account by its file ("04827.mdb").
    DueMovementsDialog(QWidget* parent, std::vector<recurring::DueMovement> due,
                       const std::function<QString(const QString&)>& captionOf, Actions actions);

    const std::vector<recurring::DueMovement>& due() const { return due_; }
    // Ticks or unticks a line, as a click on its box does.
    void setChosen(int row, bool chosen);
    bool isChosen(int row) const;

    QTableWidget* table = nullptr;
    QLabel* intro = nullptr;
    QPushButton* registerButton = nullptr;
    QPushButton* skipButton = nullptr;
    QPushButton* laterButton = nullptr;

private:
    void fill(const std::function<QString(const QString&)>& captionOf);
    void registerChosen();
    void skipSelected();

    std::vector<recurring::DueMovement> due_;
    Actions actions_;
};

} // namespace mainwindow
