// The movements that come back, from the main window: the dialog of those due and their write,
// the day watched, "Ricorrenti…" and "Ripeti…".

#include "mainwindow/recurringaccess.h"

#include "ledger/accounttable.h"
#include "ledger/schema.h"
#include "mainwindow/duemovementsdialog.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/recurringdialog.h"
#include "mainwindow/summarywindow.h"
#include "platform/controls/label.h"
#include "platform/data/datasource.h"
#include "platform/data/recordset.h"
#include "platform/grid/datagrid.h"

#include <QAction>
#include <QDateTime>
#include <QLabel>
#include <QTableView>
#include <algorithm>
#include <cmath>
#include <map>

namespace mainwindow
{

namespace
{

// Used both for bare file names and for whole paths. Letter case does not count, so "12.mdb" and
// "12.MDB" are one account, whichever way the plan or the setting spells it.
bool sameFile(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The rows of the movements of one ledger as addRecord takes them: date, description, amount;
// any other field empty.
platform::RecordSet::RowsToAdd
rowsOfLedger(platform::RecordSet* rows, ledger::Ledger ledger,
             const std::vector<const recurring::DueMovement*>& movements)
{
    // The movements of the other ledger are passed over and the order given is kept. A ledger with
    // none comes out with an empty rows list, which batchesOf then drops.
    platform::RecordSet::RowsToAdd batch{rows, {}};
    const int fields = int(rows->fields().size());
    for (const recurring::DueMovement* due : movements) {
        if (due->movement.ledger != ledger)
            continue;
        // One value for each field of the table, since the positions stand for the fields. The
        // first three must be date, description and amount in both ledgers; those not set below
        // stay invalid QVariants.
        QVector<QVariant> values(fields);
        values[0] = due->date;
        values[1] = due->movement.description;
        // Cents become the amount in euro at this point alone: 123456 is stored as 1234.56.
        values[2] = double(due->movement.cents) / 100;
        batch.rows.push_back(std::move(values));
    }
    return batch;
}

// Deposits first, then withdrawals, leaving out a ledger with nothing to add. The number of
// batches thus tells jointStepOf whether one ledger or both are touched. The batches point to the
// record sets given, which must outlive them.
std::vector<platform::RecordSet::RowsToAdd>
batchesOf(platform::RecordSet* deposits, platform::RecordSet* withdrawals,
          const std::vector<const recurring::DueMovement*>& movements)
{
    std::vector<platform::RecordSet::RowsToAdd> batches;
    for (auto batch : {rowsOfLedger(deposits, ledger::Ledger::Deposits, movements),
                       rowsOfLedger(withdrawals, ledger::Ledger::Withdrawals, movements)})
        if (!batch.rows.empty())
            batches.push_back(std::move(batch));
    return batches;
}

} // namespace

// Both ledgers' parts are one step of both histories, named so in a refused undo.
std::uint64_t
RecurringAccess::jointStepOf(MainWindow& w,
                             const std::vector<platform::RecordSet::RowsToAdd>& batches)
{
    // With one ledger touched there is nothing to tie together: 0 is returned, the same value the
    // writers put back in jointStep_ when they are done.
    if (batches.size() < 2)
        return 0;
    // The counter goes up before it is used, so each joint write gets a number of its own and its
    // name is filed under that number.
    const std::uint64_t step = ++w.lastJointStep_;
    w.jointStepNames_[step] = QStringLiteral("la registrazione dei movimenti ricorrenti");
    return step;
}

namespace
{

// The next midnight, a second after it so the date has surely turned, or an hour from now when
// that comes first: a clock set forward or back is noticed within the hour.
int msecsToNextCheck()
{
    // At 23:30 midnight is 1,800,000 ms away and the wait is 1,801,000. At 14:00 the 36,001,000 ms
    // to midnight are cut to 3,600,000, one hour. The lower bound of one second keeps the timer
    // from firing over and over without a pause.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime midnight(now.date().addDays(1), QTime(0, 0));
    const qint64 wait = now.msecsTo(midnight) + 1000;
    return int(std::clamp<qint64>(wait, 1000, 3600 * 1000));
}

} // namespace

// The window's controls must exist already, as the actions are hung on its labels and grid views
// here. Nothing is proposed and the timer does not run until startAtLogin.
RecurringAccess::RecurringAccess(MainWindow& window)
    : QObject(&window), window_(window), today_([] { return QDate::currentDate(); }),
      ask_(&editRecurring)
{
    MainWindowControls& c = window_.controls_;
    recurringAction_ = new QAction(QStringLiteral("Ricorrenti…"), &window_);
    recurringAction_->setObjectName(QStringLiteral("actRicorrenti"));
    recurringAction_->setShortcut(QKeySequence(Qt::Key_F9));
    recurringAction_->setShortcutContext(Qt::WindowShortcut);
    recurringAction_->setWhatsThis(
        QStringLiteral("Ricorrenti…: i movimenti che tornano ogni mese, trimestre, semestre o "
                       "anno, proposti da registrare quando sono dovuti"));
    // The plan is read again at each opening, so a change made to its file meanwhile is shown.
    // Raising and activating serve when the dialog is already open behind the window.
    connect(recurringAction_, &QAction::triggered, this, [this] {
        RecurringDialog* d = recurringDialog();
        d->refresh();
        d->show();
        d->raise();
        d->activateWindow();
    });
    // A QAction's shortcut works only once the action belongs to a widget: this is what makes F9
    // answer in the window, while the labels below get the same action for their menus.
    window_.addAction(recurringAction_);
    for (platform::Label* figure :
         {c.deposits.total, c.deposits.lire, c.withdrawals.total, c.withdrawals.lire, c.balance,
          c.balanceLire, c.deposits.totalCaption, c.withdrawals.totalCaption, c.balanceCaption})
        figure->addAction(recurringAction_);
    for (LedgerPane* pane : c.panes()) {
        auto* repeat = new QAction(QStringLiteral("Ripeti…"), pane->grid->view());
        repeat->setObjectName(QStringLiteral("actRipeti"));
        repeat->setWhatsThis(QStringLiteral(
            "Ripeti…: nel menu di una riga, un movimento ricorrente che parte da quella riga"));
        // Each grid has its own action, bound to its pane. The pointer is kept for as long as the
        // action lives, so it must point to the window's own pane and not to a copy.
        connect(repeat, &QAction::triggered, this, [this, pane] { repeatCurrentRow(*pane); });
        pane->grid->view()->addAction(repeat);
        (pane == &c.deposits ? repeatDeposits_ : repeatWithdrawals_) = repeat;
    }
    // Single shot, as the wait differs each time: each way out of checkNewDay has to start the
    // timer again, or the day is no longer watched.
    dayTimer_.setSingleShot(true);
    connect(&dayTimer_, &QTimer::timeout, this, &RecurringAccess::checkNewDay);
}

RecurringAccess::~RecurringAccess() = default;

// Null when no dialog is open: it deletes itself on closing and the QPointer then clears itself.
DueMovementsDialog* RecurringAccess::dueDialog() const
{
    return dueDialog_;
}

// A plan dialog already made is told at once; one made later gets the function from
// recurringDialog().
void RecurringAccess::setToday(std::function<QDate()> today)
{
    today_ = std::move(today);
    if (recurringDialog_)
        recurringDialog_->setToday(today_);
}

void RecurringAccess::setEditor(RecurringAsk ask)
{
    ask_ = std::move(ask);
    if (recurringDialog_)
        recurringDialog_->setEditor(ask_);
}

// The pane is recognised by its address, so it has to be one of the window's own; whatever is not
// the deposits pane gets the withdrawals action.
QAction* RecurringAccess::repeatAction(const LedgerPane& pane) const
{
    return &pane == &window_.controls_.deposits ? repeatDeposits_ : repeatWithdrawals_;
}

// Made at the first request and then reused, with the window as its parent. Whatever setToday and
// setEditor were given before that is handed over here.
RecurringDialog* RecurringAccess::recurringDialog()
{
    if (!recurringDialog_) {
        recurringDialog_ = new RecurringDialog(&window_);
        recurringDialog_->setToday(today_);
        recurringDialog_->setEditor(ask_);
        // Riepilogo's forecast follows the plan.
        connect(recurringDialog_, &RecurringDialog::planChanged, this, [this] {
            if (window_.summaryWindow_ && window_.summaryWindow_->isVisible())
                window_.summaryWindow_->refresh();
        });
    }
    return recurringDialog_;
}

// The day is noted before anything is proposed, so the first check of the timer does not take the
// login day for a new one. The due dialog does not hold up the timer: it is shown with open(),
// which returns at once.
void RecurringAccess::startAtLogin()
{
    lastDay_ = today();
    proposeDue();
    dayTimer_.start(msecsToNextCheck());
}

void RecurringAccess::checkNewDay()
{
    const QDate day = today();
    // A row being typed is not interrupted, and may be the movement itself: the day is looked
    // at again in a minute.
    const MainWindowControls& c = window_.controls_;
    // lastDay_ is left as it was, so the next look still finds a new day and proposes it once the
    // edit is over.
    if (day != lastDay_ &&
        (c.deposits.grid->hasPendingEdit() || c.withdrawals.grid->hasPendingEdit())) {
        dayTimer_.start(60 * 1000);
        return;
    }
    // Any different day counts, an earlier one too. A dialog still open is left alone and loses
    // nothing: opened on the 3rd, it marks as seen the 3rd at most, so what falls due on the 4th
    // is found by the next proposal.
    if (day != lastDay_) {
        lastDay_ = day;
        if (!dueDialog_)
            proposeDue();
    }
    dayTimer_.start(msecsToNextCheck());
}

bool RecurringAccess::inView(const QString& programPath) const
{
    // A negative index means no account is shown. The deposits source is enough to tell the file,
    // as both ledgers of an account are tables of the same one.
    return window_.accountInView() >= 0 &&
           sameFile(window_.controls_.deposits.source->databaseName(), programPath);
}

std::vector<recurring::DueMovement>
RecurringAccess::collectDue(const QVector<recurring::RecurringMovement>& plan,
                            const recurring::RecurringState& state, const QDate& today)
{
    std::vector<recurring::DueMovement> due;
    // Both are results of this search besides the list: keep() reads the flag when the dialog is
    // done, proposeDue names the captions. They are cleared so that an earlier search leaves no
    // trace.
    someUnread_ = false;
    unreadCaptions_.clear();
    for (const ledger::AccountEntry& account : ledger::accounts()) {
        // The earliest start among the account's movements: starts on 5 March and 12 January give
        // 12 January. It stays empty when the plan has nothing for the account, whose file is then
        // not opened at all.
        std::optional<QDate> first;
        for (const recurring::RecurringMovement& m : plan)
            if (sameFile(m.accountFile, account.fileName))
                first = std::min(first.value_or(m.from), m.from);
        if (!first)
            continue;
        // Once a day has been seen, it sets the start for every account in place of the plan's
        // dates: seen up to 10 March, the search begins on 11 March.
        if (state.seenUntil)
            first = state.seenUntil->addDays(1);
        recurring::AccountRows rows;
        // The account in view is compared with the rows the window already holds; any other is
        // read from its file.
        if (inView(account.databaseFile())) {
            rows = recurring::rowsOf(window_.controls_.deposits.source->recordset(),
                                     window_.controls_.withdrawals.source->recordset(), plan,
                                     account.fileName);
        } else {
            auto read = recurring::readAccountRows(account.databaseFile(), plan, account.fileName);
            if (!read) {
                // One file that cannot be read does not stop the others. The flag keeps the seen
                // day from moving on, so this account's movements are searched for again.
                someUnread_ = true;
                unreadCaptions_ << ledger::reportCaption(account);
                continue;
            }
            rows = std::move(read.value());
        }
        const auto pending =
            recurring::dueNotRegistered(plan, account.fileName, rows, *first, today, state);
        due.insert(due.end(), pending.begin(), pending.end());
    }
    // By date across the accounts. The sort is stable, so movements of the same day stay in the
    // order of the accounts in the setting.
    std::stable_sort(due.begin(), due.end(),
                     [](const auto& a, const auto& b) { return a.date < b.date; });
    return due;
}

void RecurringAccess::proposeDue()
{
    // One dialog at a time: state_ and proposedUntil_ belong to the one that is open, and its keep
    // and skip would work on the wrong values if they were replaced here.
    if (dueDialog_) {
        dueDialog_->raise();
        return;
    }
    auto plan = recurring::readPlan();
    if (!plan) {
        window_.report(plan.error());
        return;
    }
    if (plan.value().isEmpty())
        return;
    auto state = recurring::readState();
    if (!state) {
        window_.report(state.error());
        return;
    }
    // Kept for the dialog's answers, which come after this function has returned: keep() and
    // skip() start from this state and this day, even if midnight passes meanwhile.
    state_ = state.value();
    proposedUntil_ = today();
    std::vector<recurring::DueMovement> due = collectDue(plan.value(), state_, proposedUntil_);
    // Nothing is written in this case: the seen day stays put and the next search covers the same
    // days again.
    if (due.empty())
        return;
    const QString unread = unreadCaptions_.join(QStringLiteral(", "));
    DueMovementsDialog::Actions actions;
    actions.write = [this](const auto& chosen) { return write(chosen); };
    actions.keep = [this](const auto& left) { keep(left); };
    actions.skip = [this](const auto& d) { return skip(d); };
    // The setting read once, not once a line.
    std::map<QString, QString> captions;
    // Lower case on both sides, here and in the lookup, so that the map finds the same files as
    // sameFile. A file no longer in the setting is shown by its name.
    for (const ledger::AccountEntry& account : ledger::accounts())
        captions.emplace(account.fileName.toLower(), ledger::reportCaption(account));
    const auto captionOf = [&captions](const QString& file) {
        const auto found = captions.find(file.toLower());
        return found != captions.end() ? found->second : file;
    };
    dueDialog_ = new DueMovementsDialog(&window_, std::move(due), captionOf, actions);
    if (!unread.isEmpty())
        dueDialog_->intro->setText(
            dueDialog_->intro->text() +
            QStringLiteral("\nNon si è potuto leggere %1: i suoi movimenti saranno proposti "
                           "quando si potrà.")
                .arg(unread));
    dueDialog_->setAttribute(Qt::WA_DeleteOnClose);
    dueDialog_->open();
}

std::vector<bool> RecurringAccess::write(const std::vector<recurring::DueMovement>& chosen)
{
    // One flag for each movement chosen, in the same order. It stays false when its account could
    // not be written or is not in the setting; a failed account does not stop the next ones.
    std::vector<bool> written(chosen.size(), false);
    for (const ledger::AccountEntry& account : ledger::accounts()) {
        std::vector<const recurring::DueMovement*> movements;
        for (const recurring::DueMovement& d : chosen)
            if (sameFile(d.movement.accountFile, account.fileName))
                movements.push_back(&d);
        if (movements.empty())
            continue;
        const platform::Status status = writeAccount(account.databaseFile(), movements);
        if (!status) {
            window_.report(platform::Error{
                QStringLiteral("I movimenti di %1 non sono stati registrati: saranno proposti "
                               "di nuovo al prossimo avvio.\n%2")
                    .arg(ledger::reportCaption(account), status.error().userMessage),
                status.error().detail});
            continue;
        }
        // The pointers point into chosen itself, so the distance from its first element is the
        // index: the third movement gives 2. Pointers to copies would break this.
        for (const recurring::DueMovement* d : movements)
            written[std::size_t(d - chosen.data())] = true;
    }
    return written;
}

platform::Status
RecurringAccess::writeAccount(const QString& programPath,
                              const std::vector<const recurring::DueMovement*>& movements)
{
    // The account in view goes through the window's own record sets, so that its grids and totals
    // follow; the others need no screen.
    return inView(programPath) ? writeInView(movements) : writeElsewhere(programPath, movements);
}

platform::Status
RecurringAccess::writeInView(const std::vector<const recurring::DueMovement*>& movements)
{
    MainWindow& w = window_;
    MainWindowControls& c = w.controls_;
    // The row being typed is settled first. If it is refused, nothing is added and the movements
    // count as not written.
    if (!w.commitPendingEdits())
        return platform::Error{QStringLiteral("Una riga in modifica non è stata scritta."),
                               QStringLiteral("pending edit refused")};
    // What was found due was counted on the rows the window showed; another program's write
    // since may hold the same movements.
    for (const LedgerPane* pane : c.panes()) {
        // A missing record set is treated like a change from outside. The rows are read again and
        // the write is given up, because the list of due movements has to be worked out anew on
        // the new rows.
        if (!pane->source->recordset() || pane->source->recordset()->changedElsewhere()) {
            w.rereadFromFile(nullptr);
            return platform::Error{
                QStringLiteral("Un altro programma ha modificato il conto."),
                QStringLiteral("the account file changed since the movements were found due")};
        }
    }
    const auto batches =
        batchesOf(c.deposits.source->recordset(), c.withdrawals.source->recordset(), movements);
    // The number stands only while the rows are added and goes back to 0 whether that works or
    // not, so that a later change is not tied to this step.
    w.jointStep_ = jointStepOf(w, batches);
    const platform::Status written = platform::RecordSet::addRecordsTogether(batches);
    w.jointStep_ = 0;
    if (!written)
        return written;
    // Both grids first, then the totals. After a failed write neither is touched.
    for (LedgerPane* pane : c.panes())
        pane->grid->refreshRows();
    w.fullRecomputation();
    return {};
}

platform::Status
RecurringAccess::writeElsewhere(const QString& programPath,
                                const std::vector<const recurring::DueMovement*>& movements)
{
    MainWindow& w = window_;
    platform::DataSource deposits;
    platform::DataSource withdrawals;
    auto read = platform::DataSource::readTogether(
        {{&deposits, programPath, QString::fromUtf8(ledger::kDepositsTable)},
         {&withdrawals, programPath, QString::fromUtf8(ledger::kWithdrawalsTable)}});
    if (!read)
        return read.error();
    // The results come in the order of the request above: deposits first, withdrawals second. The
    // two sources last until the end of this function, long enough for the write.
    deposits.adopt(std::move(read.value()[0]));
    withdrawals.adopt(std::move(read.value()[1]));
    // The step goes into the histories the window keeps of that file, so Ctrl+Z in its grids
    // takes it back once the account is in view.
    for (auto [source, table] : {std::pair{&deposits, ledger::kDepositsTable},
                                 std::pair{&withdrawals, ledger::kWithdrawalsTable}})
        source->setChangeListener([&w, programPath, table](platform::RecordChange&& change) {
            // The change is filed under path and table, as the account in view is another one. The
            // listeners have to be set before the rows are added below, or the step would not
            // reach the histories.
            w.recordLedgerChange(programPath, table, std::move(change));
        });
    const auto batches = batchesOf(deposits.recordset(), withdrawals.recordset(), movements);
    w.jointStep_ = jointStepOf(w, batches);
    const platform::Status written = platform::RecordSet::addRecordsTogether(batches);
    w.jointStep_ = 0;
    return written;
}

void RecurringAccess::keep(const std::vector<recurring::DueMovement>& left)
{
    // Seen up to the day before the first movement left, so every one left comes back; all of
    // them when an account could not be read.
    if (!someUnread_) {
        // Proposed up to 31 March with movements of 10 and 20 March left, the seen day becomes 9
        // March and the next search starts on the 10th. With none left it is 31 March.
        QDate seen = proposedUntil_;
        for (const recurring::DueMovement& d : left)
            seen = std::min(seen, d.date.addDays(-1));
        // The day only moves forward: with the clock set back, an earlier day does not undo what
        // was already seen.
        if (!state_.seenUntil || seen > *state_.seenUntil)
            state_.seenUntil = seen;
    }
    // Written even when the day has not moved. If it fails, the file keeps the old day, which the
    // next proposeDue reads again.
    if (const platform::Status kept = recurring::writeState(state_); !kept)
        window_.report(kept.error());
}

bool RecurringAccess::skip(const recurring::DueMovement& due)
{
    // Worked on a copy: if the file cannot be written, state_ still matches it and false tells the
    // dialog that the movement was not skipped. The key joins movement and date, so the other
    // dates of the same movement are still proposed.
    recurring::RecurringState state = state_;
    state.skipped.insert(recurring::RecurringState::skipKey(due.movement, due.date));
    if (const platform::Status kept = recurring::writeState(state); !kept) {
        window_.report(kept.error());
        return false;
    }
    state_ = std::move(state);
    return true;
}

void RecurringAccess::repeatCurrentRow(LedgerPane& pane)
{
    if (window_.accountInView() < 0)
        return;
    const bool deposits = &pane == &window_.controls_.deposits;
    recurring::RecurringMovement start;
    start.accountFile = window_.accountsShown()[window_.accountInView()].fileName;
    start.ledger = deposits ? ledger::Ledger::Deposits : ledger::Ledger::Withdrawals;
    // The start when the row gives no usable date, or when there is no current row: the editor
    // then opens with today and the rest at its defaults.
    start.from = today();
    const platform::RecordSet* rows = pane.source->recordset();
    const int row = pane.grid->view()->currentIndex().row();
    // The view may have no current row (-1) or stand on one with no record behind it; neither may
    // be looked up.
    if (rows && row >= 0 && row < rows->recordCount()) {
        const QVariant date =
            rows->value(row, rows->fieldIndex(QLatin1String(deposits ? ledger::kDepositsDate
                                                                     : ledger::kWithdrawalsDate)));
        // An empty date or one of another type is passed over, and today stays.
        if (date.typeId() == QMetaType::QDate && date.toDate().isValid())
            start.from = date.toDate();
        start.description =
            rows->value(row,
                        rows->fieldIndex(QLatin1String(deposits ? ledger::kDepositsDescription
                                                                : ledger::kWithdrawalsDescription)))
                .toString()
                .trimmed();
        const QVariant amount =
            rows->value(row, rows->fieldIndex(QLatin1String(
                                 deposits ? ledger::kDepositsAmount : ledger::kWithdrawalsAmount)));
        // The plan holds whole cents without sign: -19.99 becomes 1999. Rounding is needed because
        // the product can fall just below the whole number, and cutting it off would lose a cent.
        if (amount.typeId() == QMetaType::Double)
            start.cents = std::llround(std::abs(amount.toDouble()) * 100.0);
    }
    // Taken after the row's date has been settled: a row of 15 March gives day 15, not today's.
    start.day = start.from.day();
    RecurringDialog* d = recurringDialog();
    d->show();
    d->raise();
    // Shown first, so that the editor opens over a visible list. No refresh is needed before it,
    // as addFrom reads the plan again itself.
    d->addFrom(start);
}

} // namespace mainwindow
