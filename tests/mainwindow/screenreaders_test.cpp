// What a screen reader reads of the main window, through the accessibility tree: every control
// has an Italian name and description, the figures say their euro and lire and the balance its
// sign, and both follow the figures when a row is written (the widgets tell a reader of every
// change of a name or description; the offscreen platform has no reader to tell).
#include "mainwindow/mainwindow.h"
#include "platform/controls/label.h"
#include "platform/grid/datagrid.h"
#include "support/mainwindowfixture.h"

#include <QAccessible>
#include <QApplication>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <set>

namespace
{

using testsupport::MainWindowFixture;

// Opens the main window on two known rows, asks Qt's accessibility interfaces for names and
// descriptions, and compares them with the Italian texts expected. One helper reads a single text
// of an object, another collects the objects reachable from the window, and the fixture supplies
// the shown window to both tests. The second test also types a row through the grid and reads the
// same labels again, so its later figures rest on the rows put in before the window was opened.
QString textOf(QObject* object, QAccessible::Text which)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(which) : QStringLiteral("<nessuna interfaccia>");
}

// The objects the tree reaches from the window down.
void walk(QAccessibleInterface* face, std::set<QObject*>& reached)
{
    if (!face)
        return;
    // An interface without a QObject of its own adds a null pointer, which does no harm: the set
    // is only asked about real widgets.
    reached.insert(face->object());
    for (int i = 0; i < face->childCount(); ++i)
        walk(face->child(i), reached);
}

void typeKeys(const QString& text)
{
    // The focused widget is looked up anew for each character, so typing goes on in an editor that
    // the first key opens and gives the focus to.
    for (const QChar c : text)
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
}

class ScreenReaders : public testing::Test
{
protected:
    void SetUp() override
    {
        // Both rows go in before the window is opened. They give a balance of 5791 - 6000 = -209,
        // so the sign can be heard.
        f.addRow("04827.mdb", "versamenti", "2002-01-27", "STIPENDIO", "5791");
        f.addRow("04827.mdb", "prelievi", "2002-02-01", "AFFITTO", "6000");
        w = &f.open();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }

    MainWindowFixture f;
    mainwindow::MainWindow* w = nullptr;
};

TEST_F(ScreenReaders, EveryControlInTheTreeHasAnItalianNameAndDescription)
{
    std::set<QObject*> reached;
    walk(QAccessible::queryAccessibleInterface(w), reached);
    int controls = 0;
    for (QWidget* control : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Asks whether the control would show with its window, so controls hidden on purpose need
        // no texts.
        if (!control->isVisibleTo(w))
            continue;
        ++controls;
        const std::string name = control->objectName().toStdString();
        EXPECT_TRUE(reached.count(control)) << name << " is not in the tree";
        EXPECT_FALSE(textOf(control, QAccessible::Name).isEmpty()) << name;
        EXPECT_FALSE(textOf(control, QAccessible::Description).isEmpty()) << name;
    }
    // Keeps the loop from passing by finding hardly any controls.
    EXPECT_GE(controls, 20);
    for (platform::DataGrid* grid : {w->controls().deposits.grid, w->controls().withdrawals.grid}) {
        EXPECT_TRUE(reached.count(grid->view()));
        EXPECT_EQ(textOf(grid->view(), QAccessible::Name), textOf(grid, QAccessible::Name));
    }
    EXPECT_EQ(textOf(w->controls().deposits.grid->view(), QAccessible::Name),
              QStringLiteral("Versamenti"));
    EXPECT_EQ(textOf(w->controls().printFromButton, QAccessible::Name),
              QStringLiteral("Stampa dal"));
}

TEST_F(ScreenReaders, FiguresSayTheirEuroLireAndSignAndFollowAWrittenRow)
{
    // 1000 euro are 1,936,270 lire, so 5791 euro are 11,212,939.57, read out rounded to
    // 11,212,940.
    EXPECT_EQ(textOf(w->controls().deposits.total, QAccessible::Name),
              QStringLiteral("Totale versamenti 5.791,00 euro, 11.212.940 lire"));
    EXPECT_EQ(textOf(w->controls().withdrawals.total, QAccessible::Name),
              QStringLiteral("Totale prelievi 6.000,00 euro, 11.617.620 lire"));
    EXPECT_EQ(textOf(w->controls().balance, QAccessible::Name),
              QStringLiteral("Saldo -209,00 euro, -404.680 lire"));
    EXPECT_EQ(textOf(w->controls().balance, QAccessible::Description),
              QStringLiteral("saldo negativo"));
    EXPECT_EQ(textOf(w->controls().deposits.lire, QAccessible::Name),
              QStringLiteral("Totale versamenti in lire: 11.212.940"));
    EXPECT_TRUE(
        textOf(w->controls().deposits.grid, QAccessible::Description).contains("1 movimento"));

    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Row 1 is the new-row line below the one deposit. Each Tab ends a cell, and the third, after
    // the amount, writes the row.
    testsupport::clickCell(w->controls().deposits.grid, 1, 0);
    typeKeys(QStringLiteral("3/3/2003"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    typeKeys(QStringLiteral("RIMBORSO"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    typeKeys(QStringLiteral("1000"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // A message means the row was refused or questioned, so the test stops before comparing
    // figures.
    ASSERT_EQ(f.messages.texts, QStringList());

    EXPECT_EQ(textOf(w->controls().deposits.total, QAccessible::Name),
              QStringLiteral("Totale versamenti 6.791,00 euro, 13.149.210 lire"));
    EXPECT_EQ(textOf(w->controls().balance, QAccessible::Name),
              QStringLiteral("Saldo 791,00 euro, 1.531.590 lire"));
    EXPECT_EQ(textOf(w->controls().balance, QAccessible::Description),
              QStringLiteral("saldo positivo"));
    EXPECT_TRUE(
        textOf(w->controls().deposits.grid, QAccessible::Description).contains("2 movimenti"));
}

} // namespace
