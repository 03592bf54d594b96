// What a screen reader gets of "Riepilogo", "Guida" and the calendar's arrows, through the
// accessibility tree: windows that are windows (not fillers), every control that takes the focus
// named, the chart and the tables named after what they hold.
#include "mainwindow/helpwindow.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/summarychart.h"
#include "mainwindow/summarywindow.h"
#include "platform/controls/monthcalendar.h"
#include "support/mainwindowfixture.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <set>

namespace
{

QAccessibleInterface* faceOf(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

QString nameOf(QObject* object)
{
    QAccessibleInterface* face = faceOf(object);
    return face ? face->text(QAccessible::Name) : QStringLiteral("<nessuna interfaccia>");
}

// The text of the label a control is labelled by.
QString labelOf(QObject* object)
{
    QAccessibleInterface* face = faceOf(object);
    if (!face)
        return QStringLiteral("<nessuna interfaccia>");
    for (const auto& [other, relation] : face->relations(QAccessible::Label))
        return other->text(QAccessible::Name);
    return QStringLiteral("<nessuna etichetta>");
}

void walk(QAccessibleInterface* face, std::set<QObject*>& reached)
{
    if (!face)
        return;
    reached.insert(face->object());
    for (int i = 0; i < face->childCount(); ++i)
        walk(face->child(i), reached);
}

// Every control of a window that takes the focus is in its tree and has a name.
void expectEveryFocusableNamed(QWidget* window)
{
    std::set<QObject*> reached;
    walk(faceOf(window), reached);
    int controls = 0;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (!control->isVisibleTo(window) || control->focusPolicy() == Qt::NoFocus ||
            control->window() != window)
            continue;
        // The parts Qt makes inside a control (viewports, scroll bars) speak for their control.
        if (control->objectName().startsWith(QLatin1String("qt_")) ||
            qobject_cast<QAbstractScrollArea*>(control->parentWidget()))
            continue;
        ++controls;
        const std::string name =
            control->objectName().toStdString() + " (" + control->metaObject()->className() + ")";
        EXPECT_TRUE(reached.count(control)) << name << " is not in the tree";
        EXPECT_FALSE(nameOf(control).isEmpty()) << name;
    }
    EXPECT_GE(controls, 1);
}

class WindowsForReaders : public testing::Test
{
protected:
    void SetUp() override
    {
        f.addRow("04827.mdb", "versamenti", "2002-03-01", "STIPENDIO", "1000");
        f.addRow("04827.mdb", "prelievi", "2002-05-02", "AUTO", "2000.5");
        w = &f.open();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }

    testsupport::MainWindowFixture f;
    mainwindow::MainWindow* w = nullptr;
};

TEST_F(WindowsForReaders, RiepilogoIsAWindowWhoseChartAndTablesAreNamed)
{
    mainwindow::SummaryWindow* s = w->summaryWindow();
    s->setToday(QDate(2002, 6, 1));
    s->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s));
    ASSERT_NE(faceOf(s), nullptr);
    EXPECT_EQ(faceOf(s)->role(), QAccessible::Window);
    EXPECT_EQ(nameOf(s), QStringLiteral("Riepilogo"));
    EXPECT_EQ(nameOf(s->chart), QStringLiteral("Grafico del riepilogo"));
    EXPECT_TRUE(faceOf(s->chart)
                    ->text(QAccessible::Description)
                    .contains(QStringLiteral("di ogni mese del 2002")));
    EXPECT_EQ(nameOf(s->table), QStringLiteral("Riepilogo dei mesi del 2002"));
    EXPECT_EQ(nameOf(s->totalsTable), QStringLiteral("Totali del periodo"));
    EXPECT_EQ(nameOf(s->largestTable), QStringLiteral("Prelievi maggiori del periodo"));
    // A choice is read as its value and the label that names it.
    EXPECT_EQ(labelOf(s->accountChoice), QStringLiteral("Conto:"));
    EXPECT_EQ(labelOf(s->yearChoice), QStringLiteral("Anno:"));
    EXPECT_EQ(nameOf(s->includeHidden), QStringLiteral("Includi i conti nascosti"));
    expectEveryFocusableNamed(s);
    // The table's name follows the period.
    s->yearChoice->setCurrentIndex(0);
    emit s->yearChoice->activated(0);
    EXPECT_EQ(nameOf(s->table), QStringLiteral("Riepilogo degli anni"));
}

TEST_F(WindowsForReaders, GuidaIsAWindowAndItsTextIsNamed)
{
    mainwindow::HelpWindow* help = w->helpWindow();
    help->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    ASSERT_NE(faceOf(help), nullptr);
    EXPECT_EQ(faceOf(help)->role(), QAccessible::Window);
    EXPECT_EQ(nameOf(help), QStringLiteral("Guida"));
    expectEveryFocusableNamed(help);
}

TEST_F(WindowsForReaders, TheCalendarsMonthArrowsAreNamed)
{
    std::set<QObject*> reached;
    walk(faceOf(w), reached);
    const std::pair<const char*, const char*> arrows[] = {
        {"qt_calendar_prevmonth", "Mese precedente"}, {"qt_calendar_nextmonth", "Mese successivo"}};
    for (const auto& [objectName, name] : arrows) {
        auto* arrow = w->controls().calendar->findChild<QToolButton*>(QLatin1String(objectName));
        ASSERT_NE(arrow, nullptr) << objectName;
        EXPECT_TRUE(reached.count(arrow)) << objectName;
        EXPECT_EQ(nameOf(arrow), QString::fromUtf8(name));
    }
}

} // namespace
