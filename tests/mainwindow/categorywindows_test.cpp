// The windows of the categories from the main window: "Categorie…" (F7) changing the rules and
// writing them at once, "Riepilogo per categoria" with its donut and a movement brought into view
// in the main window (switching account), "Spese detraibili" (F8) with its print and CSV.
#include "categories/categoryrules.h"
#include "mainwindow/categoriesdialog.h"
#include "mainwindow/categorydonut.h"
#include "mainwindow/categorysummarywindow.h"
#include "mainwindow/deductiblewindow.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/summarywindow.h"
#include "platform/controls/messagebox.h"
#include "platform/core/programpath.h"
#include "platform/data/datasource.h"
#include "platform/data/recordset.h"
#include "platform/grid/datagrid.h"
#include "platform/report/reportpreview.h"
#include "support/mainwindowfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

namespace
{

using categories::CategoryRule;
using categories::RuleLedger;

// Dates are built from the current year because the windows preselect years relative to today:
// day(1, "03-04") run in 2025 gives "2024-03-04". The bytes belong to the returned array, so it
// has to outlive the use of a constData() taken from it.
QByteArray day(int yearsBack, const char* monthDay)
{
    return QStringLiteral("%1-%2")
        .arg(QDate::currentDate().year() - yearsBack)
        .arg(QLatin1String(monthDay))
        .toLatin1();
}

QString cell(const QTableWidget* table, int row, int column)
{
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text() : QStringLiteral("<none>");
}

int rowOf(const QTableWidget* table, const QString& text)
{
    for (int r = 0; r < table->rowCount(); ++r)
        if (cell(table, r, 0) == text)
            return r;
    return -1;
}

class CategoryWindows : public testing::Test
{
protected:
    // The rows let the tests tell years and accounts apart. This year's all fall on 2 January: the
    // first account has 650 of rent and 40 and 35 at the same pizzeria, the second 80.25 at a
    // supermarket. The two pharmacy rows, 23.50 and 10, are last year's, one in each file. They
    // are written before open() so that the window reads them, and the window is made active
    // before the tests send their shortcuts.
    void SetUp() override
    {
        const QByteArray thisYear = day(0, "01-02");
        const QByteArray lastYear = day(1, "03-04");
        const QByteArray lastYearLater = day(1, "05-06");
        f.addRow("04827.mdb", "versamenti", thisYear.constData(), "ACCREDITO STIPENDIO", "1850");
        f.addRow("04827.mdb", "prelievi", thisYear.constData(), "AFFITTO GENNAIO", "650");
        f.addRow("04827.mdb", "prelievi", thisYear.constData(), "PIZZERIA DA MARIO", "40");
        f.addRow("04827.mdb", "prelievi", thisYear.constData(), "PIZZERIA DA MARIO", "35");
        f.addRow("04827.mdb", "prelievi", lastYearLater.constData(), "FARMACIA CENTRALE", "23.5");
        f.addRow("51736.mdb", "prelievi", lastYear.constData(), "FARMACIA SAN ROCCO", "10");
        f.addRow("51736.mdb", "prelievi", thisYear.constData(), "ESSELUNGA MILANO", "80.25");
        w = &f.open();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }

    // setCurrentIndex() alone does not emit activated(), which Qt keeps for a choice by the user,
    // so it is emitted here by hand. A year missing from the list gives index -1.
    void chooseYear(QComboBox* choice, int year)
    {
        choice->setCurrentIndex(choice->findData(year));
        emit choice->activated(choice->currentIndex());
    }

    testsupport::MainWindowFixture f;
    mainwindow::MainWindow* w = nullptr;
};

TEST_F(CategoryWindows, F7ListsTheRulesAndEachChangeIsWrittenAtOnce)
{
    QTest::keyClick(w, Qt::Key_F7);
    mainwindow::CategoriesDialog* d = w->categoriesDialog();
    ASSERT_TRUE(d->isVisible());
    // This year's movements fall in one month: it opens on last year, as Riepilogo does.
    EXPECT_EQ(d->yearChoice->currentData().toInt(), QDate::currentDate().year() - 1);
    chooseYear(d->yearChoice, QDate::currentDate().year());
    EXPECT_EQ(d->rules(), categories::defaultCategoryRules());
    const QString file = platform::hostPath(categories::categoryRulesFile());
    EXPECT_FALSE(QFileInfo::exists(file)) << "the delivered rules are not written unasked";
    // The most frequent description no rule takes comes first.
    EXPECT_EQ(cell(d->uncategorisedTable, 0, 0), QStringLiteral("PIZZERIA DA MARIO"));
    EXPECT_EQ(cell(d->uncategorisedTable, 0, 1), QStringLiteral("2"));

    // "Crea regola…" starts from the description chosen.
    QString offered;
    // Answers in place of a dialog: it notes the text offered and returns a rule with the wider
    // "PIZZERIA". It holds offered by reference, which must live as long as the button can be
    // pressed.
    d->askRule = [&](QWidget*, const CategoryRule& start, const QStringList&) {
        offered = start.text;
        return std::optional<CategoryRule>({QStringLiteral("PIZZERIA"), RuleLedger::Withdrawals,
                                            QStringLiteral("Ristoranti"), false});
    };
    d->uncategorisedTable->setCurrentCell(0, 0);
    QTest::mouseClick(d->createButton, Qt::LeftButton);
    EXPECT_EQ(offered, QStringLiteral("PIZZERIA DA MARIO"));
    ASSERT_TRUE(QFileInfo::exists(file));
    // In Qt's permission flags 0x0070 is the group and 0x0007 the others: neither may read, write
    // or run the file.
    EXPECT_EQ(QFileInfo(file).permissions() & 0x0077, 0);
    // The new rule is first in the list and takes this year's two pizzeria rows, 40 + 35 = 75,00,
    // so their description leaves the uncategorised table.
    ASSERT_EQ(d->rules().value(0).category, QStringLiteral("Ristoranti"));
    EXPECT_EQ(cell(d->rulesTable, 0, 4), QStringLiteral("2"));
    EXPECT_EQ(cell(d->rulesTable, 0, 5), QStringLiteral("75,00"));
    EXPECT_EQ(rowOf(d->uncategorisedTable, QStringLiteral("PIZZERIA DA MARIO")), -1);

    // Down, then removed: the file follows each step.
    d->rulesTable->setCurrentCell(0, 0);
    QTest::mouseClick(d->downButton, Qt::LeftButton);
    EXPECT_EQ(d->rules().value(1).text, QStringLiteral("PIZZERIA"));
    const auto read = categories::categoryRulesInForce();
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value().value(1).text, QStringLiteral("PIZZERIA"));
    // The hook answers yes to a question asked on removal. It is set for the whole program, not
    // for this dialog, so it is cleared right after the click.
    platform::setQuestionHook([](const QString&, const QString&) { return true; });
    QTest::mouseClick(d->removeButton, Qt::LeftButton);
    platform::setQuestionHook({});
    // No row is chosen again after the move, so the delivered rules come back whole only if the
    // selection went down with the rule.
    EXPECT_EQ(d->rules(), categories::defaultCategoryRules());
}

TEST_F(CategoryWindows, TheSummaryByCategoryOpensACategoryAndGoesToItsMovement)
{
    QTest::keyClick(w, Qt::Key_F7);
    QTest::mouseClick(w->categoriesDialog()->summaryButton, Qt::LeftButton);
    mainwindow::CategorySummaryWindow* s = w->categorySummaryWindow();
    ASSERT_TRUE(s->isVisible());
    EXPECT_EQ(s->yearChoice->currentData().toInt(), QDate::currentDate().year() - 1);
    chooseYear(s->yearChoice, QDate::currentDate().year());
    const int casa = rowOf(s->table, QStringLiteral("Casa"));
    ASSERT_GE(casa, 0);
    EXPECT_EQ(cell(s->table, casa, 2), QStringLiteral("650,00"));
    EXPECT_EQ(cell(s->table, rowOf(s->table, QStringLiteral("Spesa")), 2), QStringLiteral("0,00"));
    s->accountChoice->setCurrentIndex(1);
    const int spesa = rowOf(s->table, QStringLiteral("Spesa"));
    EXPECT_EQ(cell(s->table, spesa, 2), QStringLiteral("80,25"));
    EXPECT_EQ(cell(s->table, s->table->rowCount() - 1, 0), QStringLiteral("Totale"));
    // 650 out of 650 + 75 + 80,25 = 805,25 is 80,72 %, shown with one decimal.
    EXPECT_TRUE(s->donut->sliceLabels().contains(QStringLiteral("Casa (80,7 %)")))
        << s->donut->sliceLabels().join(QLatin1Char('|')).toStdString();

    s->table->setCurrentCell(spesa, 0);
    ASSERT_EQ(s->movementsTable->rowCount(), 1);
    EXPECT_EQ(cell(s->movementsTable, 0, 1), QStringLiteral("ESSELUNGA MILANO"));
    EXPECT_EQ(cell(s->movementsTable, 0, 4), QStringLiteral("c/c 51736 P-L"));
    EXPECT_EQ(cell(s->monthsTable, 0, 2), QStringLiteral("80,25"));
    s->movementsTable->setCurrentCell(0, 0);
    QTest::keyClick(s->movementsTable, Qt::Key_Return);
    EXPECT_TRUE(w->controls().deposits.source->databaseName().contains(QStringLiteral("51736")));
    // The second file holds two withdrawals, last year's in row 0 and this one in row 1. The
    // window started on the first file, so the account was switched too.
    EXPECT_EQ(w->controls().withdrawals.grid->row(), 1);
    EXPECT_EQ(f.messages.count(), 0) << f.messages.texts.join(QLatin1Char('\n')).toStdString();
}

// Keys typed in the focused control one at a time, as a user types them.
void typeKeys(const QString& text)
{
    // The focus is asked for anew at each character, as the first one may open a cell editor that
    // then receives the rest.
    for (const QChar c : text)
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
}

void press(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
}

TEST_F(CategoryWindows, TheOpenSummaryByCategoryFollowsEachTypedRow)
{
    QTest::keyClick(w, Qt::Key_F7);
    QTest::mouseClick(w->categoriesDialog()->summaryButton, Qt::LeftButton);
    mainwindow::CategorySummaryWindow* s = w->categorySummaryWindow();
    ASSERT_TRUE(s->isVisible());
    chooseYear(s->yearChoice, QDate::currentDate().year());
    // The row is found by name at each call, because its position may change when the figures do.
    const auto figureOf = [&](const char* category, int column) {
        return cell(s->table, rowOf(s->table, QLatin1String(category)), column);
    };
    ASSERT_EQ(figureOf("Casa", 2), QStringLiteral("650,00"));
    ASSERT_EQ(figureOf("Salute", 2), QStringLiteral("0,00"));
    // "Casa" chosen: its movements listed below.
    s->table->setCurrentCell(rowOf(s->table, QStringLiteral("Casa")), 0);
    ASSERT_EQ(s->movementsTable->rowCount(), 1);

    // A new row typed on the new-row line of the withdrawals.
    platform::DataGrid* grid = w->controls().withdrawals.grid;
    // Tab from the amount, the last column, of the last record moves on to the new-row line.
    testsupport::clickCell(grid, w->controls().withdrawals.source->recordset()->recordCount() - 1,
                           2);
    press(Qt::Key_Tab);
    ASSERT_TRUE(grid->isOnNewRowLine());
    // Date, description and amount in column order. The Tab after the amount leaves the row, and
    // the figures below expect it to be counted by then: 650 + 120 = 770 for Casa, and 770 + 75 =
    // 845 in total.
    for (const QString& text : {QStringLiteral("3/1/%1").arg(QDate::currentDate().year()),
                                QStringLiteral("AFFITTO BOX"), QStringLiteral("120")}) {
        typeKeys(text);
        press(Qt::Key_Tab);
    }
    EXPECT_EQ(figureOf("Casa", 2), QStringLiteral("770,00"));
    EXPECT_EQ(figureOf("Casa", 4), QStringLiteral("2"));
    EXPECT_EQ(cell(s->table, s->table->rowCount() - 1, 2), QStringLiteral("845,00"));
    ASSERT_EQ(s->movementsTable->rowCount(), 2);
    EXPECT_EQ(cell(s->movementsTable, 1, 1), QStringLiteral("AFFITTO BOX"));
    EXPECT_EQ(cell(s->monthsTable, 0, 2), QStringLiteral("770,00"));

    // A description rewritten: the row goes over to another category.
    const platform::RecordSet* rows = w->controls().withdrawals.source->recordset();
    // Two rows share the description, so the amount picks the one of 40. The index serves again
    // further down, where that amount is changed.
    int pizzeria = -1;
    for (int r = 0; r < rows->recordCount(); ++r)
        if (rows->value(r, 1).toString() == QStringLiteral("PIZZERIA DA MARIO") &&
            rows->value(r, 2).toDouble() == 40)
            pizzeria = r;
    ASSERT_GE(pizzeria, 0);
    testsupport::clickCell(grid, pizzeria, 1);
    typeKeys(QStringLiteral("FARMACIA NOTTURNA"));
    // Up leaves the row, and by then the edit has to have reached the summary. The 40 moves to
    // Salute and 75 - 40 = 35 stays without a category; Casa, still chosen, keeps its two
    // movements and its 770.
    press(Qt::Key_Up);
    EXPECT_EQ(figureOf("Salute", 2), QStringLiteral("40,00"));
    EXPECT_EQ(figureOf("Senza categoria", 2), QStringLiteral("35,00"));
    EXPECT_EQ(s->movementsTable->rowCount(), 2);
    EXPECT_EQ(cell(s->monthsTable, 0, 2), QStringLiteral("770,00"));
    s->table->setCurrentCell(rowOf(s->table, QStringLiteral("Salute")), 0);
    ASSERT_EQ(s->movementsTable->rowCount(), 1);
    EXPECT_EQ(cell(s->movementsTable, 0, 1), QStringLiteral("FARMACIA NOTTURNA"));

    // All the accounts: the other one read from its file, and again once another program wrote
    // it. Its file dated a minute back: it was not being written when it was read.
    const std::string other =
        platform::hostPath(QStringLiteral("C:\\Quilvarasto\\51736.mdb")).toStdString();
    std::filesystem::last_write_time(other, std::filesystem::last_write_time(other) -
                                                std::chrono::minutes(1));
    s->accountChoice->setCurrentIndex(1);
    EXPECT_EQ(figureOf("Spesa", 2), QStringLiteral("80,25"));
    // Written to the file without going through the window. The check comes after the next typed
    // change, when the summary has to count both rows: 80,25 + 19,75 = 100,00.
    f.addRow("51736.mdb", "prelievi", day(0, "01-03").constData(), "ESSELUNGA VARESE", "19.75");
    testsupport::clickCell(grid, pizzeria, 2);
    typeKeys(QStringLiteral("41"));
    press(Qt::Key_Up);
    EXPECT_EQ(figureOf("Salute", 2), QStringLiteral("41,00"));
    ASSERT_EQ(s->movementsTable->rowCount(), 1);
    EXPECT_EQ(cell(s->movementsTable, 0, 3), QStringLiteral("41,00"));
    EXPECT_EQ(figureOf("Spesa", 2), QStringLiteral("100,00"));
    EXPECT_EQ(f.messages.count(), 0) << f.messages.texts.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CategoryWindows, RiepilogoOpensTheSummaryByCategory)
{
    QTest::keyClick(w, Qt::Key_F4);
    QTest::mouseClick(w->summaryWindow()->categoriesButton, Qt::LeftButton);
    EXPECT_TRUE(w->categorySummaryWindow()->isVisible());
}

TEST_F(CategoryWindows, F8ListsLastYearsDeductibleExpensesOfEveryAccountAndSavesThem)
{
    QTest::keyClick(w, Qt::Key_F8);
    mainwindow::DeductibleWindow* d = w->deductibleWindow();
    ASSERT_TRUE(d->isVisible());
    EXPECT_EQ(d->yearChoice->currentData().toInt(), QDate::currentDate().year() - 1);
    // The two rows come from different files, 23,50 and 10. In the table a category line opens the
    // group, the movements follow by date (4 March before 6 May) and row 3 holds their sum, 33,50.
    ASSERT_EQ(d->movements().size(), 2);
    EXPECT_EQ(cell(d->table, 0, 0), QStringLiteral("Salute"));
    EXPECT_EQ(cell(d->table, 1, 1), QStringLiteral("FARMACIA SAN ROCCO"));
    EXPECT_EQ(cell(d->table, 3, 1), QStringLiteral("Totale Salute"));
    EXPECT_EQ(cell(d->table, 3, 2), QStringLiteral("33,50"));

    QTest::mouseClick(d->printButton, Qt::LeftButton);
    ASSERT_NE(d->printPreview(), nullptr);
    EXPECT_EQ(d->printPreview()->document()->title,
              QStringLiteral("Spese detraibili %1").arg(QDate::currentDate().year() - 1));
    QTemporaryDir out;
    ASSERT_TRUE(d->printPreview()->savePdf(out.filePath(QStringLiteral("s.pdf"))).ok());
    const QString csv = out.filePath(QStringLiteral("s.csv"));
    ASSERT_TRUE(d->saveCsv(csv).ok());
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.value(0), QStringLiteral("Data;Descrizione;Importo;Conto"));
    EXPECT_EQ(lines.value(4), QStringLiteral(";Totale Salute;33,50;"));
    EXPECT_EQ(lines.value(5), QStringLiteral("Totale;;33,50;"));
}

} // namespace
