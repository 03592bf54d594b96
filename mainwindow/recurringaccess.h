#pragma once

#include "mainwindow/recurringeditor.h"
#include "platform/core/result.h"
#include "platform/data/recordset.h"
#include "recurring/duemovements.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <vector>

class QAction;

namespace mainwindow
{

class DueMovementsDialog;
class MainWindow;
class RecurringDialog;
struct LedgerPane;

// The movements that come back, from the main window:
// - "Movimenti da registrare", at login and at each new day while the window is open (a timer
//   at the next midnight, re-armed each time and never longer than an hour, so a clock moved
//   either way is noticed): the movements of the plan due since the day last seen, for every
//   account of the setting, not yet in their ledger. "Registra" writes the ticked ones, one
//   transaction and one step of the account's history per account (the account in view through
//   the window's grids, any other through data sources of its own, its step kept with the
//   window's histories of that file, so Ctrl+Z takes it back once the account is in view);
// - "Ricorrenti…" (F9, also in the totals' context menu): the plan, changed and written at once;
// - "Ripeti…" in the grids' context menu: a new movement of the plan from the row.
class RecurringAccess : public QObject
{
    Q_OBJECT
public:
    explicit RecurringAccess(MainWindow& window);
    ~RecurringAccess() override;

    // The day taken as today; the system's date unless a test gives another.
    void setToday(std::function<QDate()> today);
    QDate today() const { return today_(); }
    // Where "Ricorrenti…" and "Ripeti…" ask for a movement: editRecurring unless a test gives
    // another.
    void setEditor(RecurringAsk ask);

    // After the window first shows: what is due is proposed and the day is watched.
    void startAtLogin();
    // What the timer runs: a day other than the last one proposes what is due since, unless the
    // dialog is still open; while a row is being typed in a grid it waits a minute and looks
    // again. Re-arms the timer.
    void checkNewDay();
    const QTimer& dayTimer() const { return dayTimer_; }

    // Lists what is due in "Movimenti da registrare"; nothing opens when nothing is due. A plan
    // or a file of what was seen that cannot be read is told, and nothing is proposed.
    void proposeDue();
    DueMovementsDialog* dueDialog() const;

    RecurringDialog* recurringDialog();
    QAction* recurringAction() const { return recurringAction_; }
    QAction* repeatAction(const LedgerPane& pane) const;
    // "Ripeti…" on the current row of a pane's grid.
    void repeatCurrentRow(LedgerPane& pane);

private:
    std::vector<recurring::DueMovement>
    collectDue(const QVector<recurring::RecurringMovement>& plan,
               const recurring::RecurringState& state, const QDate& today);
    std::vector<bool> write(const std::vector<recurring::DueMovement>& chosen);
    platform::Status writeAccount(const QString& programPath,
                                  const std::vector<const recurring::DueMovement*>& movements);
    platform::Status writeInView(const std::vector<const recurring::DueMovement*>& movements);
    platform::Status writeElsewhere(const QString& programPath,
                                    const std::vector<const recurring::DueMovement*>& movements);
    static std::uint64_t jointStepOf(MainWindow& w,
                                     const std::vector<platform::RecordSet::RowsToAdd>& batches);
    void keep(const std::vector<recurring::DueMovement>& left);
    bool skip(const recurring::DueMovement& due);
    bool inView(const QString& programPath) const;

    MainWindow& window_;
    std::function<QDate()> today_;
    RecurringAsk ask_;
    QTimer dayTimer_;
    QDate lastDay_;
    QPointer<DueMovementsDialog> dueDialog_;
    RecurringDialog* recurringDialog_ = nullptr;
    QAction* recurringAction_ = nullptr;
    QAction* repeatDeposits_ = nullptr;
    QAction* repeatWithdrawals_ = nullptr;
    // What was seen when the dialog opened, the day it counted up to, and whether an account of
    // the plan could not be read (the day seen then stays where it was, so its movements come
    // back).
    recurring::RecurringState state_;
    QDate proposedUntil_;
    bool someUnread_ = false;
    QStringList unreadCaptions_;
};

} // namespace mainwindow
