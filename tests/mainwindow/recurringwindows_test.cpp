// The movements that come back, in the real window: "Movimenti da registrare" at login and at a
// new day (what is due, what the ledgers hold already, Registra and its Ctrl+Z, the lines left,
// Salta, Più tardi, a start after months away, a clock set back), "Ricorrenti…" changing the
// plan, "Ripeti…" from a row, and the balance foreseen in Riepilogo's chart.
#include "mainwindow/duemovementsdialog.h"
#include "mainwindow/helpwindow.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/recurringaccess.h"
#include "mainwindow/recurringdialog.h"
#include "mainwindow/summarychart.h"
#include "mainwindow/summarywindow.h"
#include "platform/controls/label.h"
#include "platform/controls/messagebox.h"
#include "platform/core/programpath.h"
#include "platform/data/datasource.h"
#include "platform/data/recordset.h"
#include "platform/grid/datagrid.h"
#include "recurring/recurringplan.h"
#include "recurring/recurringstate.h"
#include "support/mainwindowfixture.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QtCharts/QLineSeries>
#include <gtest/gtest.h>

namespace
{

using recurring::RecurringMovement;

// Three lines covering both ledgers and both accounts. The tests rely on their order and number:
// the row in "Ricorrenti…" follows the line, and a line appended here is the fourth.
const QByteArray kPlan = "04827.mdb | prelievi | AFFITTO | 650,00 | mensile 1 | dal 01/01/2026\n"
                         "04827.mdb | versamenti | STIPENDIO | 1850,00 | mensile 27 | dal "
                         "27/01/2026\n"
                         "51736.mdb | prelievi | CANONE TV | 9,00 | mensile 5 | dal 05/02/2026\n";

// Day first, as in the plan's own dates: d(5, 3) is 05/03/2026.
QDate d(int day, int month, int year = 2026)
{
    return QDate(year, month, day);
}

// A missing item gives a text no real cell holds, so the comparison fails and shows it where a
// null pointer would have crashed.
QString cell(const QTableWidget* table, int row, int column)
{
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text() : QStringLiteral("<none>");
}

// The lines of the dialog as "date description amount ledger account".
QStringList linesOf(const mainwindow::DueMovementsDialog* dialog)
{
    QStringList lines;
    // No dialog and a dialog without lines both give an empty list; tests that care about the
    // difference check dialog() itself.
    if (!dialog)
        return lines;
    for (int r = 0; r < dialog->table->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 5; ++c)
            cells << cell(dialog->table, r, c);
        lines << cells.join(QLatin1Char(' '));
    }
    return lines;
}

// Plan and state are files on the fixture's drive, and the window opens only at the first startOn.
// A test can therefore put rows, state and plan in place first, and a later startOn finds what the
// earlier one left in those files.
class RecurringWindows : public testing::Test
{
protected:
    void SetUp() override { writePlan(kPlan); }

    // The text goes through the parser before it is written, so a mistaken plan fails here. The
    // test of a mistaken plan has to write the file directly.
    void writePlan(const QByteArray& text)
    {
        auto plan = recurring::parsePlan(text);
        ASSERT_TRUE(plan) << plan.error().userMessage.toStdString();
        ASSERT_TRUE(recurring::writePlan(plan.value()));
    }
    // Replaces the whole state, skipped dates included, with just the last day seen. What falls
    // due after that day is what the next login considers.
    void seenUntil(const QDate& day)
    {
        recurring::RecurringState state;
        state.seenUntil = day;
        ASSERT_TRUE(recurring::writeState(state));
    }
    // An unreadable state fails the test but still returns an empty one, so the caller's
    // comparison can go on.
    static recurring::RecurringState state()
    {
        auto read = recurring::readState();
        EXPECT_TRUE(read);
        return read ? read.value() : recurring::RecurringState{};
    }

    // The window opened and logged in on a day.
    mainwindow::RecurringAccess* startOn(const QDate& day)
    {
        // Later calls keep the same window and only repeat the login, on another day if asked.
        if (!w) {
            w = &f.open();
            w->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        }
        today = day;
        mainwindow::RecurringAccess* access = w->recurring();
        // The function reads the member each time it is called, so a test moves the clock by
        // assigning today and need not set it again.
        access->setToday([this] { return today; });
        access->startAtLogin();
        return access;
    }
    mainwindow::DueMovementsDialog* dialog() const { return w->recurring()->dueDialog(); }
    // Closes the dialog with "Più tardi" and lets it go.
    void later()
    {
        ASSERT_TRUE(dialog());
        dialog()->laterButton->click();
        // An object given to deleteLater is destroyed only when the event loop handles its
        // DeferredDelete event. Sending those events here removes the closed dialog at once,
        // before the test asks for it again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Registers the lines as they are checked at that moment; they start out all checked, so a
    // test that wants one left must uncheck it first.
    void registerChosen()
    {
        ASSERT_TRUE(dialog());
        dialog()->registerButton->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The date alone is enough to find a line because the March dates all differ. The dialog must
    // be open; -1 means that no line has the date.
    int rowOf(const QString& date) const
    {
        for (int r = 0; r < dialog()->table->rowCount(); ++r)
            if (cell(dialog()->table, r, 0) == date)
                return r;
        return -1;
    }

    // Built before SetUp runs, so its drive is already there when the plan is written.
    testsupport::MainWindowFixture f;
    mainwindow::MainWindow* w = nullptr;
    QDate today;
};

// Sorted by date across the accounts, not by account: the line of 51736 stands between the two of
// 4827.
const QStringList kAllOfMarch{"01/03/2026 AFFITTO 650,00 prelievi c/c 4827",
                              "05/03/2026 CANONE TV 9,00 prelievi c/c 51736 P-L",
                              "27/03/2026 STIPENDIO 1.850,00 versamenti c/c 4827"};

// The rent is matched by a row two days later (03/03 for 01/03) whose longer description contains
// it in other capitals. CANONE TV on 11/03 is six days from 05/03, and 1800 is not 1850, so those
// two lines stay.
TEST_F(RecurringWindows, AtLoginListsWhatIsDueAndNothingItsLedgerHoldsWithinFiveDays)
{
    // With February seen the list begins at 1 March; the dates of January and February do not come
    // up.
    seenUntil(d(28, 2));
    // The rent as a bank statement writes it, two days late; a payment of another amount and one
    // six days off stand for nothing.
    f.addRow("04827.mdb", "prelievi", "2026-03-03", "BONIFICO Affitto marzo", "650");
    f.addRow("51736.mdb", "prelievi", "2026-03-11", "CANONE TV", "9");
    f.addRow("04827.mdb", "versamenti", "2026-03-27", "STIPENDIO", "1800");
    startOn(d(28, 3));
    EXPECT_EQ(linesOf(dialog()), (QStringList{kAllOfMarch[1], kAllOfMarch[2]}));
    for (int r = 0; r < dialog()->table->rowCount(); ++r)
        EXPECT_TRUE(dialog()->isChosen(r));
}

TEST_F(RecurringWindows, NothingDueOpensNothingAndTheDayIsWatched)
{
    seenUntil(d(28, 3));
    mainwindow::RecurringAccess* access = startOn(d(28, 3));
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(access->dayTimer().isActive());
    // An hour at the longest between two looks at the date, so a window left open notices the new
    // day without another login.
    EXPECT_LE(access->dayTimer().interval(), 3600 * 1000);
}

TEST_F(RecurringWindows, RegistraWritesEveryAccountAndOneCtrlZTakesEachBack)
{
    seenUntil(d(28, 2));
    startOn(d(28, 3));
    ASSERT_EQ(linesOf(dialog()), kAllOfMarch);
    registerChosen();
    EXPECT_EQ(dialog(), nullptr);
    // The plan's 650,00 and 01/03/2026 are stored as 650.0 and 2026-03-01, the forms the file is
    // compared in.
    EXPECT_EQ(f.rowsInFile("04827.mdb", "prelievi"), QStringList{"2026-03-01|AFFITTO|650.0"});
    EXPECT_EQ(f.rowsInFile("04827.mdb", "versamenti"), QStringList{"2026-03-27|STIPENDIO|1850.0"});
    EXPECT_EQ(f.rowsInFile("51736.mdb", "prelievi"), QStringList{"2026-03-05|CANONE TV|9.0"});
    EXPECT_EQ(state().seenUntil, d(28, 3));
    // The window's own recordset must show the new row too, not just the file.
    EXPECT_EQ(w->controls().withdrawals.source->recordset()->recordCount(), 1);
    // 1850 of salary less 650 of rent; the 9 of the other account does not enter this balance.
    EXPECT_DOUBLE_EQ(w->state.saldoConto.value_or(0), 1200.0);

    // The account in view: both its ledgers in one step.
    testsupport::clickCell(w->controls().withdrawals.grid, 0, 0);
    // The key goes to the withdrawals grid, yet the deposit is taken back with it: the
    // registration is a single step for the account.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(f.rowsInFile("04827.mdb", "prelievi").isEmpty());
    EXPECT_TRUE(f.rowsInFile("04827.mdb", "versamenti").isEmpty());
    EXPECT_DOUBLE_EQ(w->state.saldoConto.value_or(0), 0.0);
    // The other account, once in view.
    w->selectShownAccount(1);
    testsupport::clickCell(w->controls().withdrawals.grid, 0, 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(f.rowsInFile("51736.mdb", "prelievi").isEmpty());
    EXPECT_EQ(f.messages.count(), 0) << f.messages.texts.join('\n').toStdString();
}

TEST_F(RecurringWindows, AnUndoRefusedNamesTheRegistration)
{
    seenUntil(d(28, 2));
    startOn(d(28, 3));
    registerChosen();
    // A change of the deposits after it: the withdrawals' Ctrl+Z cannot take both back.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    testsupport::clickCell(w->controls().deposits.grid, 0, 1);
    // The focus widget is asked for again at each key, since the first one may open the cell's
    // editor and move the focus to it.
    for (const QChar c : QStringLiteral("PAGA"))
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
    ASSERT_TRUE(w->controls().deposits.grid->hasPendingEdit());
    // Once written, this change is later than the registration in the deposits, and that is what
    // the undo from the withdrawals runs into.
    ASSERT_TRUE(w->commitPendingEdits());
    ASSERT_EQ(f.rowsInFile("04827.mdb", "versamenti"), QStringList{"2026-03-27|PAGA|1850.0"});
    testsupport::clickCell(w->controls().withdrawals.grid, 0, 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(f.messages.count(), 1);
    EXPECT_TRUE(f.messages.texts[0].startsWith(
        QStringLiteral("Impossibile annullare la registrazione dei movimenti ricorrenti: dopo di "
                       "essa c'è stata nei versamenti la modifica della riga")))
        << f.messages.texts[0].toStdString();
    // The refusal is for the whole step: the rent stays in the withdrawals although nothing there
    // has changed since.
    EXPECT_EQ(f.rowsInFile("04827.mdb", "prelievi"), QStringList{"2026-03-01|AFFITTO|650.0"});
}

TEST_F(RecurringWindows, LinesLeftUncheckedComeBackAtTheNextStart)
{
    seenUntil(d(28, 2));
    startOn(d(28, 3));
    dialog()->setChosen(rowOf(QStringLiteral("05/03/2026")), false);
    registerChosen();
    // The day seen stops just before the earliest line left, 05/03, even though the salary of
    // 27/03 was written. At the next start the salary is again within the dates considered, and
    // its row in the ledger keeps it off the list.
    EXPECT_EQ(state().seenUntil, d(4, 3));
    EXPECT_TRUE(f.rowsInFile("51736.mdb", "prelievi").isEmpty());
    // The next start: the two written stand in their ledgers; the one left comes back.
    startOn(d(29, 3));
    EXPECT_EQ(linesOf(dialog()), QStringList{kAllOfMarch[1]});
}

// A skipped date is remembered by itself in the state, apart from the day seen. That is why CANONE
// TV stays away while the other two lines return at each start.
TEST_F(RecurringWindows, SaltaDropsOneDateForGoodAndPiuTardiKeepsEveryOther)
{
    seenUntil(d(28, 2));
    startOn(d(28, 3));
    dialog()->table->selectRow(rowOf(QStringLiteral("05/03/2026")));
    dialog()->skipButton->click();
    EXPECT_EQ(linesOf(dialog()), (QStringList{kAllOfMarch[0], kAllOfMarch[2]}));
    // The file is read raw and before "Più tardi" is pressed: the skip must already be on disk, in
    // the form the state is kept in.
    const QByteArray stateAfterSkip = [] {
        QFile file(platform::hostPath(recurring::stateFile()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    EXPECT_TRUE(stateAfterSkip.contains("saltato 05/03/2026 | 51736.mdb | prelievi | CANONE TV"))
        << stateAfterSkip.toStdString();
    later();
    EXPECT_EQ(state().seenUntil, d(28, 2));
    EXPECT_TRUE(f.rowsInFile("04827.mdb", "prelievi").isEmpty());
    startOn(d(28, 3));
    EXPECT_EQ(linesOf(dialog()), (QStringList{kAllOfMarch[0], kAllOfMarch[2]}));
    later();
    // A third start, because closing with "Più tardi" must not lose the skip either.
    startOn(d(28, 3));
    EXPECT_EQ(linesOf(dialog()), (QStringList{kAllOfMarch[0], kAllOfMarch[2]}));
}

// Between 26 and 28 March only the salary of the 27th falls due. Skipping it leaves nothing to
// decide, so the dialog closes by itself and the day seen moves to today.
TEST_F(RecurringWindows, SkippingTheLastLineClosesAndMovesTheDaySeen)
{
    seenUntil(d(26, 3));
    startOn(d(28, 3));
    ASSERT_EQ(linesOf(dialog()), QStringList{kAllOfMarch[2]});
    dialog()->skipButton->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(state().seenUntil, d(28, 3));
}

TEST_F(RecurringWindows, AnAccountThatCannotBeReadKeepsItsMovementsForLater)
{
    seenUntil(d(28, 2));
    // The file goes before the window is opened, so the account is unreadable from the first login
    // on.
    ASSERT_TRUE(QFile::remove(f.drive.file(QStringLiteral("Quilvarasto/51736.mdb"))));
    startOn(d(28, 3));
    f.messages.texts.clear(); // the window's own word on the missing file
    EXPECT_EQ(linesOf(dialog()), (QStringList{kAllOfMarch[0], kAllOfMarch[2]}));
    EXPECT_TRUE(dialog()->intro->text().contains(QStringLiteral("c/c 51736 P-L")));
    registerChosen();
    EXPECT_EQ(f.rowsInFile("04827.mdb", "prelievi"), QStringList{"2026-03-01|AFFITTO|650.0"});
    // Not seen past: the account's movements come when it can be read again.
    EXPECT_EQ(state().seenUntil, d(28, 2));
}

TEST_F(RecurringWindows, AStartAfterMonthsAwayListsEveryMonth)
{
    // No file of what was seen: from each movement's first date.
    startOn(d(10, 6));
    const QStringList lines = linesOf(dialog());
    // On 10 June: rent on the 1st from January to June, 6; salary on the 27th from January to May,
    // 5; CANONE TV on the 5th from February to June, 5.
    EXPECT_EQ(lines.size(), 6 + 5 + 5);
    EXPECT_EQ(lines.filter(QStringLiteral("AFFITTO")),
              (QStringList{"01/01/2026 AFFITTO 650,00 prelievi c/c 4827",
                           "01/02/2026 AFFITTO 650,00 prelievi c/c 4827",
                           "01/03/2026 AFFITTO 650,00 prelievi c/c 4827",
                           "01/04/2026 AFFITTO 650,00 prelievi c/c 4827",
                           "01/05/2026 AFFITTO 650,00 prelievi c/c 4827",
                           "01/06/2026 AFFITTO 650,00 prelievi c/c 4827"}));
    EXPECT_EQ(lines.front(), "01/01/2026 AFFITTO 650,00 prelievi c/c 4827");
    EXPECT_EQ(lines.back(), "05/06/2026 CANONE TV 9,00 prelievi c/c 51736 P-L");
}

TEST_F(RecurringWindows, ANewDayListsWhatFellDueAndAClockSetBackListsNothing)
{
    seenUntil(d(28, 2));
    mainwindow::RecurringAccess* access = startOn(d(28, 3));
    registerChosen();
    // The clock set back: nothing new, whatever the day.
    today = d(20, 3);
    access->checkNewDay();
    EXPECT_EQ(dialog(), nullptr);
    // The day seen does not follow the clock back; it remains 28/03, from which the next new day
    // is counted.
    EXPECT_EQ(state().seenUntil, d(28, 3));
    // Midnight of the 1st of April.
    today = d(1, 4);
    access->checkNewDay();
    EXPECT_EQ(linesOf(dialog()), QStringList{"01/04/2026 AFFITTO 650,00 prelievi c/c 4827"});
    EXPECT_TRUE(access->dayTimer().isActive());
    // While the dialog is open the next day adds nothing to it.
    today = d(5, 4);
    // CANONE TV falls due on 05/04 but is not added: the open dialog keeps the single line it was
    // opened with.
    access->checkNewDay();
    EXPECT_EQ(linesOf(dialog()).size(), 1);
}

// A row in edit puts the new day off: no dialog opens and the typed text is left alone. Once the
// edit is given up, the next check lists the rent of 01/04.
TEST_F(RecurringWindows, ANewDayWaitsForTheRowBeingTyped)
{
    seenUntil(d(31, 3));
    mainwindow::RecurringAccess* access = startOn(d(31, 3));
    platform::DataGrid* grid = w->controls().withdrawals.grid;
    testsupport::clickCell(grid, 0, 1);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("AFFITTO APRILE"));
    ASSERT_TRUE(grid->hasPendingEdit());
    today = d(1, 4);
    access->checkNewDay();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(grid->hasPendingEdit());
    // While it waits the window looks again after a minute, so the dialog does not come up to an
    // hour after the row is finished.
    EXPECT_EQ(access->dayTimer().interval(), 60 * 1000);
    grid->cancelPendingEdit();
    access->checkNewDay();
    EXPECT_EQ(linesOf(dialog()), QStringList{"01/04/2026 AFFITTO 650,00 prelievi c/c 4827"});
}

TEST_F(RecurringWindows, AMistakeInThePlanIsToldByLineAndNothingIsProposed)
{
    QFile plan(platform::hostPath(recurring::planFile()));
    ASSERT_TRUE(plan.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The amount "otto" is not a number. The line is the fourth, after the three of kPlan, and the
    // message has to name it.
    plan.write(kPlan + "51736.mdb | prelievi | BOLLO | otto | mensile 1 | dal 01/01/2026\n");
    plan.close();
    startOn(d(28, 3));
    EXPECT_EQ(dialog(), nullptr);
    ASSERT_EQ(f.messages.count(), 1);
    EXPECT_TRUE(f.messages.texts[0].contains(QStringLiteral("4")))
        << f.messages.texts[0].toStdString();
    // "Ricorrenti…" shows it too, and changes nothing until the file is mended.
    QTest::keyClick(w, Qt::Key_F9);
    mainwindow::RecurringDialog* r = w->recurring()->recurringDialog();
    EXPECT_TRUE(r->isVisible());
    EXPECT_FALSE(r->addButton->isEnabled());
    EXPECT_FALSE(r->removeButton->isEnabled());
}

// "Ricorrenti…" and "Ripeti…", with the editor answered by the test.
class RecurringPlanWindow : public RecurringWindows
{
protected:
    // No state has been written, so the login proposes everything since January, and that dialog
    // is put aside with "Più tardi" first. The editor is replaced by a function, so no dialog
    // waits for a user: it records what it was asked to start from and returns the answer the test
    // prepared.
    mainwindow::RecurringDialog* openWithF9()
    {
        startOn(d(28, 3));
        if (dialog())
            later();
        w->recurring()->setEditor(
            [this](QWidget*, const RecurringMovement& start) -> std::optional<RecurringMovement> {
                asked.push_back(start);
                return answer;
            });
        QTest::keyClick(w, Qt::Key_F9);
        return w->recurring()->recurringDialog();
    }
    // Reads the plan back from disk, so the tests compare what was really written and not what the
    // table shows.
    static QVector<RecurringMovement> planInFile()
    {
        auto plan = recurring::readPlan();
        EXPECT_TRUE(plan);
        return plan ? plan.value() : QVector<RecurringMovement>{};
    }

    // One entry for each time the editor was opened, in order, with the movement it was given to
    // start from.
    std::vector<RecurringMovement> asked;
    // What the editor returns at each opening until the test changes it; empty means that the user
    // gave up.
    std::optional<RecurringMovement> answer;
};

TEST_F(RecurringPlanWindow, F9ListsThePlanWithTheNextDates)
{
    mainwindow::RecurringDialog* r = openWithF9();
    ASSERT_TRUE(r->isVisible());
    ASSERT_EQ(r->table->rowCount(), 3);
    EXPECT_EQ(cell(r->table, 0, 0), "01/04/2026");
    EXPECT_EQ(cell(r->table, 0, 1), "c/c 4827");
    EXPECT_EQ(cell(r->table, 0, 3), "AFFITTO");
    EXPECT_EQ(cell(r->table, 0, 4), "650,00");
    EXPECT_EQ(cell(r->table, 0, 5), "mensile 1");
    // Seen from 28 March, the 27th has passed and the next one is in April. The rows keep the
    // order of the plan: CANONE TV comes last although its next date, 05/04, is earlier than this
    // one.
    EXPECT_EQ(cell(r->table, 1, 0), "27/04/2026");
    EXPECT_EQ(cell(r->table, 2, 1), "c/c 51736 P-L");
    // F9 is in the totals' menu too, and Guida lists it.
    EXPECT_TRUE(w->controls().balance->actions().contains(w->recurring()->recurringAction()));
    w->helpWindow()->show();
    EXPECT_TRUE(
        w->helpWindow()->browser->toPlainText().contains(QStringLiteral("F9 – Ricorrenti…")));
}

TEST_F(RecurringPlanWindow, AddChangeAndRemoveAreWrittenAtOnce)
{
    mainwindow::RecurringDialog* r = openWithF9();
    QVector<RecurringMovement> plan = planInFile();
    // 855 cents are 8,55. Every three months on the 31st, starting on 31/03: three days after the
    // test's today, so that is the next date the new row shows.
    RecurringMovement stamp{QStringLiteral("51736.mdb"),
                            ledger::Ledger::Withdrawals,
                            QStringLiteral("IMPOSTA DI BOLLO"),
                            855,
                            recurring::Frequency::Quarterly,
                            31,
                            d(31, 3),
                            std::nullopt};
    answer = stamp;
    r->addButton->click();
    plan.push_back(stamp);
    EXPECT_EQ(planInFile(), plan);
    EXPECT_EQ(r->table->rowCount(), 4);
    EXPECT_EQ(cell(r->table, 3, 0), "31/03/2026");

    r->table->selectRow(1);
    answer = plan[1];
    answer->cents = 190000;
    answer->until = d(27, 12, 2027);
    r->changeButton->click();
    ASSERT_EQ(asked.size(), 2u);
    // asked[0] belongs to the addition. For a change the editor must start from the movement as
    // the plan holds it, before the new amount and end date.
    EXPECT_EQ(asked[1], plan[1]);
    plan[1] = *answer;
    EXPECT_EQ(planInFile(), plan);

    // Removing asks for confirmation, and the hook answers yes. It is cleared straight after, so
    // that no later question is answered by it.
    platform::setQuestionHook([](const QString&, const QString&) { return true; });
    r->table->selectRow(0);
    r->removeButton->click();
    platform::setQuestionHook({});
    plan.removeAt(0);
    EXPECT_EQ(planInFile(), plan);
    EXPECT_EQ(r->table->rowCount(), 3);

    // Given up: nothing written.
    answer.reset();
    r->addButton->click();
    EXPECT_EQ(planInFile(), plan);
}

// The second row is the one clicked, which proves that the current row is used and not the first.
// Its 420 becomes 42000 cents and its date gives both the start, 31/03, and the day of the month,
// 31; the rest is proposed as monthly and without an end.
TEST_F(RecurringPlanWindow, RipetiStartsFromTheRow)
{
    f.addRow("04827.mdb", "prelievi", "2026-02-14", "PALESTRA", "45.5");
    f.addRow("04827.mdb", "prelievi", "2026-03-31", "MUTUO CASA", "420");
    openWithF9();
    mainwindow::LedgerPane& pane = const_cast<mainwindow::LedgerPane&>(w->controls().withdrawals);
    ASSERT_TRUE(pane.grid->view()->actions().contains(w->recurring()->repeatAction(pane)));
    testsupport::clickCell(pane.grid, 1, 1);
    // The editor is given up: only what it started from matters here.
    answer.reset();
    w->recurring()->repeatAction(pane)->trigger();
    ASSERT_EQ(asked.size(), 1u);
    const RecurringMovement expected{QStringLiteral("04827.mdb"),
                                     ledger::Ledger::Withdrawals,
                                     QStringLiteral("MUTUO CASA"),
                                     42000,
                                     recurring::Frequency::Monthly,
                                     31,
                                     d(31, 3),
                                     std::nullopt};
    EXPECT_EQ(asked[0], expected);
}

// The editor is built on its own, without the window, and accept() is called as OK would call it.
// Each wrong field is tried while the others are good, so that it alone causes the refusal.
TEST(RecurringEditorTest, OkOnlyWithAMovementThatCanStand)
{
    RecurringMovement start{QStringLiteral("04827.mdb"),
                            ledger::Ledger::Deposits,
                            QStringLiteral("STIPENDIO"),
                            185000,
                            recurring::Frequency::Yearly,
                            27,
                            d(27, 1),
                            d(27, 12, 2027)};
    mainwindow::RecurringEditor editor(nullptr, start, ledger::defaultAccounts());
    // Untouched, the editor must give back exactly what it was opened with, the yearly frequency
    // and the end date included.
    EXPECT_EQ(editor.movement(), start);
    editor.amountEdit->setText(QStringLiteral("tanti"));
    editor.accept();
    // A QDialog's result is Rejected until it is accepted, so this shows that accept() did not go
    // through.
    EXPECT_EQ(editor.result(), QDialog::Rejected);
    EXPECT_FALSE(editor.problemLabel->text().isEmpty());
    editor.amountEdit->setText(QStringLiteral("1.900,50"));
    // The bar separates the fields of a line in the plan file, so a description containing one
    // could not be read back.
    editor.descriptionEdit->setText(QStringLiteral("A | B"));
    editor.accept();
    EXPECT_EQ(editor.result(), QDialog::Rejected);
    editor.descriptionEdit->setText(QStringLiteral("PENSIONE"));
    editor.accept();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    // The point groups the thousands and the comma starts the cents: 1.900,50 is 190050.
    EXPECT_EQ(editor.movement().cents, 190050);
}

// Riepilogo: the dashed points go on from the balance line with the movements planned.
class RecurringForecast : public RecurringWindows
{
protected:
    // The day is marked as seen before the login, so nothing is due and no dialog stands in front
    // of the summary. The summary window keeps a today of its own, which is set before it is
    // shown.
    mainwindow::SummaryWindow* openSummary(const QDate& day)
    {
        seenUntil(day);
        startOn(day);
        w->summaryWindow()->setToday(day);
        w->summaryWindow()->show();
        return w->summaryWindow();
    }
};

TEST_F(RecurringForecast, TheBalanceForeseenIsDashedAfterToday)
{
    f.addRow("04827.mdb", "versamenti", "2026-01-10", "APERTURA", "1000");
    f.addRow("04827.mdb", "prelievi", "2026-03-01", "AFFITTO MARZO", "650");
    mainwindow::SummaryWindow* s = openSummary(d(15, 3));
    const QLineSeries* line = s->chart->forecastLine();
    ASSERT_NE(line, nullptr);
    // From March's balance (350): March with the salary of the 27th, then each month the salary
    // less the rent.
    QList<QPointF> expected{{2, 350}, {2, 2200}};
    // Each month adds 1850 - 650 = 1200: April stands at 3400 with x = 3, December at 2200 + 9 x
    // 1200 = 13000 with x = 11.
    for (int month = 4; month <= 12; ++month)
        expected.push_back({double(month - 1), 2200 + (month - 3) * 1200.0});
    EXPECT_EQ(line->points(), expected);
    // The solid line ends where the dashed one begins, so the two join at March.
    EXPECT_EQ(s->chart->balanceLine()->points().back(), QPointF(2, 350));
}

TEST_F(RecurringForecast, OnlyWhereThePlanHasMovementsForTheAccountsSummed)
{
    // Takes the place of the plan from SetUp: the account shown at first has no planned movement
    // left, and so no forecast.
    writePlan("51736.mdb | prelievi | CANONE TV | 9,00 | mensile 5 | dal 05/02/2026\n");
    f.addRow("04827.mdb", "versamenti", "2026-01-10", "APERTURA", "1000");
    f.addRow("51736.mdb", "versamenti", "2026-01-10", "APERTURA", "100");
    mainwindow::SummaryWindow* s = openSummary(d(15, 3));
    EXPECT_EQ(s->chart->forecastLine(), nullptr);
    s->accountChoice->setCurrentIndex(1);
    const QLineSeries* line = s->chart->forecastLine();
    ASSERT_NE(line, nullptr);
    // With both accounts summed the balance is 1000 + 100 = 1100. The payment of 5 March is past
    // on the 15th, which leaves nine of 9 from April to December: 1100 - 81 = 1019.
    EXPECT_EQ(line->points().back(), QPointF(11, 1100 - 9 * 9));
    // Another year shows no forecast.
    const int lastYear = s->yearChoice->findData(2025);
    // findData gives -1 when the year is not among the choices, and then there is nothing to
    // check.
    if (lastYear >= 0) {
        s->yearChoice->setCurrentIndex(lastYear);
        EXPECT_EQ(s->chart->forecastLine(), nullptr);
    }
}

} // namespace
