// "Riepilogo" and "Guida" from the main window: reached by their keys and the totals' menu, the
// summary following an edit of the window, its print and CSV, all the accounts together, rows
// that do not sum or date, and the help listing every key the window really has.
#include "ledger/accountsetting.h"
#include "mainwindow/helpwindow.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/summarychart.h"
#include "mainwindow/summarywindow.h"
#include "platform/controls/label.h"
#include "platform/controls/optionbutton.h"
#include "platform/grid/datagrid.h"
#include "platform/report/reportpreview.h"
#include "support/mainwindowfixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QShortcut>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <gtest/gtest.h>

namespace
{

// Drives the summary and help windows through a real main window, with an account file of known
// rows, and checks the texts, colours and files that come out. SetUp writes the rows before a
// window exists; openSummary then opens the main window and presses F4, and the tests read the
// table through cell and change the year through chooseYear. The figures expected below mostly
// derive from the four rows of SetUp, so changing one of them moves many expectations. Rows a test
// adds for itself go in before openSummary.
class SummaryWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The one row of 2001 gives 2002 an opening balance of 1000, so a balance that forgot
        // earlier years would show. March then ends at 1000 + 1000 - 650 = 1350, and May at 1350 -
        // 2000.5 = -650.5.
        f.addRow("04827.mdb", "versamenti", "2001-12-31", "STIPENDIO", "1000");
        f.addRow("04827.mdb", "versamenti", "2002-03-01", "STIPENDIO", "1000");
        f.addRow("04827.mdb", "prelievi", "2002-03-02", "AFFITTO", "650");
        f.addRow("04827.mdb", "prelievi", "2002-05-02", "AUTO", "2000.5");
    }

    // Opens "Riepilogo" with F4, taking today as the window's today when one is given.
    mainwindow::SummaryWindow* openSummary(const QDate& today = QDate())
    {
        // Today is set before the key is pressed because the year shown first is chosen from it
        // when the window opens.
        w = &f.open();
        if (today.isValid())
            w->summaryWindow()->setToday(today);
        w->activateWindow();
        // Keys reach a window's shortcuts only while it is active, so F4 waits for that. The check
        // is an EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w, Qt::Key_F4);
        return w->summaryWindow();
    }
    static QString cell(const QTableWidget* table, int row, int column)
    {
        const QTableWidgetItem* item = table->item(row, column);
        return item ? item->text() : QStringLiteral("<none>");
    }
    // Picks the year by the data of its entry, not its text: a number for one year, an invalid
    // QVariant for all the years. QComboBox emits activated only when a user chooses, so setting
    // the index from code has to be followed by the signal sent by hand.
    static void chooseYear(mainwindow::SummaryWindow* s, const QVariant& year)
    {
        s->yearChoice->setCurrentIndex(s->yearChoice->findData(year));
        emit s->yearChoice->activated(s->yearChoice->currentIndex());
    }

    testsupport::MainWindowFixture f;
    // Null until openSummary, or the test itself, has opened the main window.
    mainwindow::MainWindow* w = nullptr;
};

// Follows one account from opening to edit to all the years. The edit is made in the main window
// while the summary stays open, and the summary is read again without being reopened.
TEST_F(SummaryWindowTest, F4OpensTheLatestYearOfTheAccountInViewAndFollowsAnEdit)
{
    mainwindow::SummaryWindow* s = openSummary();
    ASSERT_TRUE(s->isVisible());
    EXPECT_EQ(s->accountChoice->currentText(), QStringLiteral("c/c 4827"));
    EXPECT_EQ(s->yearChoice->currentText(), QStringLiteral("2002"));
    // With a year chosen each row is a month counted from 0, so row 2 is March and row 4 is May.
    EXPECT_EQ(cell(s->table, 2, 0), QStringLiteral("Marzo"));
    EXPECT_EQ(cell(s->table, 2, 1), QStringLiteral("1.000,00"));
    EXPECT_EQ(cell(s->table, 2, 3), QStringLiteral("350,00"));
    EXPECT_EQ(cell(s->table, 2, 4), QStringLiteral("1.350,00")); // December 2001 carried over
    // May goes below zero: red, as the main window's balance.
    EXPECT_EQ(cell(s->table, 4, 4), QStringLiteral("-650,50"));
    EXPECT_EQ(s->table->item(4, 4)->background().color(), QColor(192, 0, 0));
    EXPECT_EQ(s->table->item(2, 4)->background().style(), Qt::NoBrush);
    // Months without movements keep their row, so a year gives twelve.
    EXPECT_EQ(s->table->rowCount(), 12);
    EXPECT_EQ(cell(s->totalsTable, 0, 0), QStringLiteral("Totale"));
    EXPECT_EQ(cell(s->totalsTable, 1, 0), QStringLiteral("In lire"));
    // The year's deposits are 1000 euro, and at the fixed rate of 1936.27 lire to the euro that is
    // 1,936,270.
    EXPECT_EQ(cell(s->totalsTable, 1, 1), QStringLiteral("1.936.270"));
    // The largest withdrawal comes first: 2000.5 for AUTO against 650 for AFFITTO.
    EXPECT_EQ(cell(s->largestTable, 0, 1), QStringLiteral("AUTO"));

    testsupport::clickCell(w->controls().deposits.grid, 1, 2);
    // The focused widget is looked up again for each character, so if the first key moves the
    // focus to an editor the rest of the number follows it there.
    for (const QChar c : QStringLiteral("1500"))
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
    // Up leaves the edited row, and the summary is expected to show the new amount after that.
    // March's deposits go from 1000 to 1500, so May's balance rises by the same 500, from -650.5
    // to -150.5.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(cell(s->table, 2, 1), QStringLiteral("1.500,00"));
    EXPECT_EQ(cell(s->table, 4, 4), QStringLiteral("-150,50"));

    // All the years: the totals are the main window's.
    chooseYear(s, QVariant());
    EXPECT_EQ(cell(s->table, 0, 0), QStringLiteral("2001"));
    // Compared with the captions of the main window rather than with fixed texts, so the two
    // windows must agree in format and rounding as well as in value, the edit included.
    EXPECT_EQ(cell(s->totalsTable, 0, 1), w->controls().deposits.total->caption());
    EXPECT_EQ(cell(s->totalsTable, 0, 2), w->controls().withdrawals.total->caption());
    EXPECT_EQ(cell(s->totalsTable, 0, 4), w->controls().balance->caption());
    EXPECT_EQ(cell(s->totalsTable, 1, 4), w->controls().balanceLire->caption());
    // No message may have appeared along the way; if one did, its text is printed with the
    // failure.
    EXPECT_EQ(f.messages.count(), 0) << f.messages.texts.join(QLatin1Char('\n')).toStdString();
}

// Takes the same 2002 table through its three outputs: the preview's document, the PDF and the
// CSV.
TEST_F(SummaryWindowTest, PrintsThroughThePreviewAndSavesPdfAndCsv)
{
    mainwindow::SummaryWindow* s = openSummary();
    QTest::mouseClick(s->printButton, Qt::LeftButton);
    platform::ReportPreview* preview = s->printPreview();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->isVisible());
    ASSERT_NE(preview->document(), nullptr);
    EXPECT_EQ(preview->document()->title, QStringLiteral("Riepilogo c/c 4827 - Anno 2002"));
    EXPECT_EQ(preview->document()->rowCount, 12);
    EXPECT_EQ(preview->document()->cell(2, 4), QStringLiteral("1.350,00"));
    // Column 2 holds the withdrawals, 650 + 2000.5 = 2650.50 for the year.
    EXPECT_EQ(preview->document()->totals.value(2), QStringLiteral("2.650,50"));
    EXPECT_EQ(preview->pageCount(), 1);

    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("riepilogo.pdf"));
    ASSERT_TRUE(preview->savePdf(pdf).ok());
    QFile pdfFile(pdf);
    ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
    // A PDF file starts with these five bytes, which is enough to tell that a document was written
    // and not an empty file.
    EXPECT_TRUE(pdfFile.read(5) == "%PDF-");

    const QString csv = out.filePath(QStringLiteral("riepilogo.csv"));
    ASSERT_TRUE(s->saveCsv(csv).ok());
    QFile csvFile(csv);
    // Opened without the Text flag, so the line ends arrive as written and the split on CR LF
    // checks them too.
    ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csvFile.readAll()).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.value(0),
              QStringLiteral("Mese;Versamenti;Prelievi;Differenza;Saldo a fine mese"));
    EXPECT_EQ(lines.value(3), QStringLiteral("Marzo;1000,00;650,00;350,00;1350,00"));
    EXPECT_EQ(lines.value(13), QStringLiteral("Totale;1000,00;2650,50;-1650,50;-650,50"));
    // Lire are whole numbers, rounded: 2650.5 × 1936.27 = 5132083.635 becomes 5132084, and -650.5
    // × 1936.27 = -1259543.635 becomes -1259544.
    EXPECT_EQ(lines.value(14), QStringLiteral("In lire;1936270;5132084;-3195814;-1259544"));
}

// The second account is never brought into view, so its rows can only come from its file.
TEST_F(SummaryWindowTest, AllTheAccountsTogetherReadTheOthersFromTheirFiles)
{
    f.addRow("51736.mdb", "versamenti", "2002-03-20", "BONIFICO", "0.5");
    f.addRow("51736.mdb", "prelievi", "2002-03-21", "MUTUO", "3000");
    mainwindow::SummaryWindow* s = openSummary();
    // Entry 0 is the account in view and entry 1 all the accounts. Unlike the year, this choice
    // takes effect on the index change alone, with no signal sent by hand.
    s->accountChoice->setCurrentIndex(1);
    // March adds up across the two accounts: 1000 + 0.5 deposited, 650 + 3000 withdrawn. The
    // withdrawal of 3000 also passes AUTO's 2000.5 as the largest, and column 3 says which account
    // it belongs to.
    EXPECT_EQ(cell(s->table, 2, 1), QStringLiteral("1.000,50"));
    EXPECT_EQ(cell(s->table, 2, 2), QStringLiteral("3.650,00"));
    EXPECT_EQ(cell(s->largestTable, 0, 1), QStringLiteral("MUTUO"));
    EXPECT_EQ(cell(s->largestTable, 0, 3), QStringLiteral("c/c 51736 P-L"));
    // The preview does not exist until a print is asked for, and this test asks for none.
    EXPECT_EQ(s->printPreview(), nullptr);
    EXPECT_EQ(s->accountName(), QStringLiteral("Tutti i conti"));
}

// Dates that do not read or lie far away, amounts without value, an empty ledger: each shown,
// nothing asked, nothing written.
TEST_F(SummaryWindowTest, RowsThatDoNotDateOrSumAreShownAndNothingIsWritten)
{
    // Three different troubles: a valid date in year 1, a text that is no calendar date, and an
    // amount that is NULL.
    f.addRow("04827.mdb", "versamenti", "0001-01-01", "ANNO UNO", "5");
    f.addRow("04827.mdb", "versamenti", "31/02/2002", "TESTO", "6");
    f.addRow("04827.mdb", "prelievi", "2002-03-03", "VUOTO", "NULL");
    // Read before the window opens, so that the comparison at the end covers all that the windows
    // do in between.
    const QStringList before =
        f.rowsInFile("04827.mdb", "versamenti") + f.rowsInFile("04827.mdb", "prelievi");
    mainwindow::SummaryWindow* s = openSummary();
    // The 650 of AFFITTO is in March too, yet the cell is empty: one amount without value leaves
    // the whole sum without one, and the balance from there on with it.
    EXPECT_EQ(cell(s->table, 2, 2), QString()); // March's withdrawals have no value
    // February's balance is 1000 of December 2001 plus the 5 of year 1. The 6 with the unreadable
    // date is in no month and so is not in it.
    EXPECT_EQ(cell(s->table, 1, 4), QStringLiteral("1.005,00"));
    EXPECT_EQ(cell(s->table, 2, 4), QString());
    EXPECT_EQ(s->table->item(2, 4)->background().color(), QColor(192, 0, 0));
    // One of each, said in the singular.
    EXPECT_TRUE(s->notes->text().contains(
        QStringLiteral("1 movimento senza una data valida non è nei mesi")));
    EXPECT_TRUE(s->notes->text().contains(QStringLiteral("1 importo senza valore")));
    // Year 1 is a year like the others in the list, and its January holds the 5.
    EXPECT_GE(s->yearChoice->findData(1), 0);
    chooseYear(s, 1);
    EXPECT_EQ(cell(s->table, 0, 1), QStringLiteral("5,00"));
    chooseYear(s, QVariant());
    // With all the years shown, the movements that fit no year get a last row of their own.
    EXPECT_EQ(cell(s->table, s->table->rowCount() - 1, 0), QStringLiteral("Senza data"));

    QTest::mouseClick(w->controls().account2Button, Qt::LeftButton); // empty ledgers
    EXPECT_EQ(s->accountChoice->currentText(), QStringLiteral("c/c 51736 P-L"));
    // All the years are still chosen here, and an account without movements has no years to list;
    // the two total rows stay.
    EXPECT_EQ(s->table->rowCount(), 0);
    EXPECT_EQ(s->totalsTable->rowCount(), 2);
    // The current year can be chosen even though the account has no movements in it, and it still
    // gives twelve months, the last with a balance of zero.
    chooseYear(s, QDate::currentDate().year());
    EXPECT_EQ(cell(s->table, 11, 4), QStringLiteral("0,00"));
    EXPECT_TRUE(s->notes->text().contains(QStringLiteral("Nessun movimento")));
    EXPECT_EQ(f.rowsInFile("04827.mdb", "versamenti") + f.rowsInFile("04827.mdb", "prelievi"),
              before);
    EXPECT_EQ(f.messages.count(), 0) << f.messages.texts.join(QLatin1Char('\n')).toStdString();
}

// The year it opens on follows the movements and today, and a year after today's stays in the
// list without being chosen.
TEST_F(SummaryWindowTest, OpensOnAYearOfMovementsNeverOneAfterToday)
{
    // The year 2003 has movements in one month only, too few to open on, and 2030 has two months
    // but lies after today. That leaves 2002, the latest earlier year.
    f.addRow("04827.mdb", "versamenti", "2003-01-10", "UNICO DEL 2003", "10");
    f.addRow("04827.mdb", "versamenti", "2030-02-01", "LONTANO", "10");
    f.addRow("04827.mdb", "prelievi", "2030-03-01", "LONTANO", "10");
    mainwindow::SummaryWindow* s = openSummary(QDate(2003, 6, 1));
    EXPECT_EQ(s->yearChoice->currentText(), QStringLiteral("2002"));
    EXPECT_GE(s->yearChoice->findData(2003), 0);
    EXPECT_GE(s->yearChoice->findData(2030), 0);
    // Entry 0 stands for all the years and the years follow from the newest, so 2030 comes right
    // after it.
    EXPECT_EQ(s->yearChoice->itemText(1), QStringLiteral("2030"));
}

// March and May are the two months that let today's own year be chosen.
TEST_F(SummaryWindowTest, OpensOnTodaysYearWhenItsMovementsFallInTwoMonths)
{
    mainwindow::SummaryWindow* s = openSummary(QDate(2002, 6, 1));
    EXPECT_EQ(s->yearChoice->currentText(), QStringLiteral("2002"));
}

struct BalanceLineCase {
    const char* name;
    QDate today;
    QVariant year; // none: all the years
    // Points the balance line must have, which is also the first table row that counts as still to
    // come.
    int points;
    // Balance at the last point; not looked at when the line has no points.
    double lastBalance;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// beside the one the fixture already derives from.
class BalanceLine : public SummaryWindowTest, public testing::WithParamInterface<BalanceLineCase>
{
};

// Months (and years) after today's draw no balance; the axes say what they hold and share their
// zero, so the line is above the bars' base exactly when the balance is above zero.
TEST_P(BalanceLine, StopsAtTodayAgainstAxesThatSayWhatTheyHold)
{
    const BalanceLineCase& c = GetParam();
    mainwindow::SummaryWindow* s = openSummary(c.today);
    chooseYear(s, c.year);
    QLineSeries* line = s->chart->balanceLine();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->count(), c.points);
    if (c.points > 0) {
        // A point's x is its row in the table, so four points end at x = 3, which is April.
        EXPECT_EQ(line->at(c.points - 1).x(), c.points - 1);
        EXPECT_DOUBLE_EQ(line->at(c.points - 1).y(), c.lastBalance);
    }
    const auto axes = s->chart->chart()->axes(Qt::Vertical);
    ASSERT_EQ(axes.size(), 2);
    const auto* flows =
        qobject_cast<QValueAxis*>(s->chart->chart()->axes(Qt::Vertical, nullptr)[0]);
    // The line is attached to its horizontal axis and to its own vertical one, and the vertical is
    // expected last. The movements' axis is taken as the first vertical axis of the chart, so the
    // order in which the chart adds them matters here.
    const auto* balance = qobject_cast<QValueAxis*>(line->attachedAxes().constLast());
    ASSERT_TRUE(flows && balance);
    const bool byMonth = c.year.isValid();
    EXPECT_EQ(flows->titleText(), byMonth ? QStringLiteral("Movimenti del mese (€)")
                                          : QStringLiteral("Movimenti dell'anno (€)"));
    EXPECT_EQ(balance->titleText(), byMonth ? QStringLiteral("Saldo a fine mese (€)")
                                            : QStringLiteral("Saldo a fine anno (€)"));
    // The months (or years) the line leaves out are in italics in the table, and said so.
    const int lines = s->table->rowCount();
    // Rows from the last point on are still to come; with no points at all that is every row.
    for (int row = 0; row < lines; ++row) {
        const bool toCome = row >= c.points;
        EXPECT_EQ(s->table->item(row, 0)->font().italic(), toCome) << row;
        EXPECT_EQ(s->table->item(row, 4)->data(Qt::AccessibleDescriptionRole).toString(),
                  !toCome            ? QString()
                  : c.year.isValid() ? QStringLiteral("mese ancora da venire")
                                     : QStringLiteral("anno ancora da venire"))
            << row;
    }
    // How far up the axis zero stands, as a share of its height: from -1000 to 3000 it is 1000 /
    // 4000 = 0.25. Equal shares put both zeros at one height, and equal tick counts let the grid
    // lines of the two axes coincide.
    const auto zeroAt = [](const QValueAxis* a) { return -a->min() / (a->max() - a->min()); };
    EXPECT_NEAR(zeroAt(flows), zeroAt(balance), 1e-9);
    EXPECT_EQ(flows->tickCount(), balance->tickCount());
}

// In mid April the line has the points January to April and ends at 1350, before May's withdrawal.
// By years the current one counts whole, so the same day gives two points and the second is
// -650.5, May included.
const BalanceLineCase kBalanceLineCases[] = {
    {"MidYearStopsAtThisMonth", QDate(2002, 4, 15), 2002, 4, 1350},
    {"AYearGoneByIsWhole", QDate(2002, 4, 15), 2001, 12, 1000},
    {"LastDayOfTheYearIsWhole", QDate(2002, 12, 31), 2002, 12, -650.5},
    {"AYearAfterTodayHasNone", QDate(2000, 6, 1), 2002, 0, 0},
    {"AllTheYearsUpToToday", QDate(2001, 6, 1), QVariant(), 1, 1000},
    {"AllTheYears", QDate(2002, 4, 15), QVariant(), 2, -650.5},
};

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Riepilogo, BalanceLine, testing::ValuesIn(kBalanceLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// "Tutti i conti" says whether the hidden accounts count, leaves them out until asked and then
// sums them too; the print names which it holds.
TEST_F(SummaryWindowTest, AllTheAccountsSayWhetherTheHiddenCountAndCanIncludeThem)
{
    // This file belongs to an account that is hidden in the fixture's settings, so its 100 shows
    // in a sum only when the hidden accounts are included.
    f.addRow("99Vedoza.mdb", "versamenti", "2002-03-05", "NASCOSTO", "100");
    mainwindow::SummaryWindow* s = openSummary();
    // The box means something only for all the accounts together, so it is disabled while a single
    // one is chosen.
    EXPECT_FALSE(s->includeHidden->isEnabled());
    s->accountChoice->setCurrentIndex(1);
    EXPECT_TRUE(s->includeHidden->isEnabled());
    EXPECT_FALSE(s->includeHidden->isChecked());
    EXPECT_EQ(cell(s->table, 2, 1), QStringLiteral("1.000,00"));
    EXPECT_TRUE(s->notes->text().contains(
        QStringLiteral("I conti nascosti non sono compresi (1 conto: Veruzedid).")))
        << s->notes->text().toStdString();

    // Ticking the box sums again at once: March's deposits go from 1000 to 1100, and the note and
    // the name used for the print change with them.
    s->includeHidden->setChecked(true);
    EXPECT_EQ(cell(s->table, 2, 1), QStringLiteral("1.100,00"));
    EXPECT_TRUE(s->notes->text().contains(
        QStringLiteral("Compresi i conti nascosti (1 conto: Veruzedid).")));
    EXPECT_EQ(s->accountName(), QStringLiteral("Tutti i conti, anche i nascosti"));

    s->accountChoice->setCurrentIndex(0);
    EXPECT_FALSE(s->includeHidden->isEnabled());
    // Back on one account the figures are that account's alone, although the box was ticked
    // before.
    EXPECT_EQ(cell(s->table, 2, 1), QStringLiteral("1.000,00"));
    // The stem matches both "nascosto" and "nascosti", so no wording of the note can remain.
    EXPECT_FALSE(s->notes->text().contains(QStringLiteral("nascost")));
    EXPECT_EQ(f.messages.count(), 0) << f.messages.texts.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SummaryWindowTest, WithoutHiddenAccountsThereIsNothingToInclude)
{
    // Written before the window opens, since the accounts are read from this setting. It lists two
    // accounts, neither of them hidden.
    ASSERT_TRUE(ledger::writeAccountSetting(
                    {{QStringLiteral("c/c  4827"), QStringLiteral("04827.mdb"), true},
                     {QStringLiteral("c/c  51736 P-L"), QStringLiteral("51736.mdb"), true}})
                    .ok());
    mainwindow::SummaryWindow* s = openSummary();
    s->accountChoice->setCurrentIndex(1);
    EXPECT_FALSE(s->includeHidden->isEnabled());
    EXPECT_TRUE(s->notes->text().contains(QStringLiteral("Non ci sono conti nascosti.")));
}

// Each colour is set for the active, inactive and disabled groups alike, so the palette is dark
// whether or not the window has the focus.
QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x2D, 0x2D, 0x2D));
    p.setColor(QPalette::WindowText, QColor(0xE0, 0xE0, 0xE0));
    p.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    p.setColor(QPalette::Text, QColor(0xE0, 0xE0, 0xE0));
    p.setColor(QPalette::Button, QColor(0x3A, 0x3A, 0x3A));
    p.setColor(QPalette::ButtonText, QColor(0xE0, 0xE0, 0xE0));
    return p;
}

// Under a dark palette the chart is dark too, read from a picture of it; in a small window no
// caption is cut and the totals stay in view while the months scroll.
TEST_F(SummaryWindowTest, FollowsADarkPaletteAndKeepsCaptionsAndTotalsInView)
{
    mainwindow::SummaryWindow* s = openSummary(QDate(2002, 12, 31));
    EXPECT_FALSE(s->chart->darkTheme());
    // A pixel near the corner shows the chart's background. Lightness runs from 0 to 255, so above
    // 200 is clearly light and below 80 clearly dark; the middle of the picture is read as well,
    // to catch a plot area left light.
    EXPECT_GT(s->chart->grab().toImage().pixelColor(3, 3).lightness(), 200);
    s->setPalette(darkPalette());
    EXPECT_TRUE(s->chart->darkTheme());
    const QImage dark = s->chart->grab().toImage();
    EXPECT_LT(dark.pixelColor(3, 3).lightness(), 80);
    EXPECT_LT(dark.pixelColor(dark.width() / 2, dark.height() / 2).lightness(), 110);
    // A default palette drops the window's own colours, and the chart must turn light again
    // without being rebuilt by the test.
    s->setPalette(QPalette());
    EXPECT_FALSE(s->chart->darkTheme());

    s->resize(640, 480);
    // The new size reaches the header and the scroll bars through events, so these are handled
    // before anything is measured.
    QApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s));
    QHeaderView* header = s->table->horizontalHeader();
    for (int c = 0; c < s->table->columnCount(); ++c) {
        const QString caption = s->table->horizontalHeaderItem(c)->text();
        // A section narrower than its caption would cut it. The totals are a separate table, so
        // their columns line up with the months only if each width is the same in both.
        EXPECT_GE(header->sectionSize(c), header->fontMetrics().horizontalAdvance(caption))
            << caption.toStdString();
        EXPECT_EQ(s->totalsTable->horizontalHeader()->sectionSize(c), header->sectionSize(c));
    }
    EXPECT_EQ(s->table->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(s->table->verticalScrollBar()->maximum(), 0); // the months scroll...
    s->table->verticalScrollBar()->setValue(s->table->verticalScrollBar()->maximum());
    // ...and both total rows stay whole in the window.
    for (int row = 0; row < 2; ++row) {
        // visualItemRect gives viewport coordinates. The first check finds a row cut by its own
        // table; the second, mapped to the window, finds a table that itself reaches past the
        // window's edge.
        const QRect at = s->totalsTable->visualItemRect(s->totalsTable->item(row, 0));
        EXPECT_TRUE(s->totalsTable->viewport()->rect().contains(at)) << row;
        const QRect inWindow(s->totalsTable->viewport()->mapTo(s, at.topLeft()), at.size());
        EXPECT_TRUE(s->rect().contains(inWindow)) << row;
    }
}

// Every key of the window, from its actions and shortcuts as they are, stands in "Guida" with
// what it does; the totals offer both windows on a right click.
TEST_F(SummaryWindowTest, GuidaListsEveryKeyTheWindowHas)
{
    // Opened directly and not through openSummary, which would press F4 and bring up the summary
    // as well.
    w = &f.open();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w, Qt::Key_F1);
    mainwindow::HelpWindow* help = w->helpWindow();
    ASSERT_TRUE(help->isVisible());
    const QString text = help->text();
    int keys = 0;
    const auto check = [&](const QKeySequence& sequence, const QString& what, const QWidget* at) {
        // findChildren goes down the whole tree and can also reach widgets of other windows owned
        // by this one; their keys are left out, as are actions without a shortcut.
        if (sequence.isEmpty() || at->window() != w)
            return;
        ++keys;
        const QString key = sequence.toString(QKeySequence::NativeText);
        EXPECT_FALSE(what.isEmpty()) << key.toStdString();
        EXPECT_TRUE(text.contains(key)) << key.toStdString();
        EXPECT_TRUE(text.contains(what)) << what.toStdString();
    };
    for (const QShortcut* shortcut : w->findChildren<QShortcut*>())
        check(shortcut->key(), shortcut->whatsThis(),
              qobject_cast<const QWidget*>(shortcut->parent()));
    for (const QAction* action : w->findChildren<QAction*>()) {
        if (const auto* at = qobject_cast<const QWidget*>(action->parent()))
            check(action->shortcut(), action->whatsThis(), at);
    }
    // A floor on the count, since the loops above would pass without checking anything if they
    // found no keys.
    EXPECT_GE(keys, 9); // F4, F1, F6, Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z, Ctrl+F, F3, Shift+F3
    EXPECT_TRUE(text.contains(QStringLiteral("Quilvarasto")));
    EXPECT_TRUE(text.contains(QStringLiteral("gestione-cc-dati backup")));
    EXPECT_TRUE(text.contains(QStringLiteral("Versione")));

    for (platform::Label* figure :
         {w->controls().deposits.total, w->controls().withdrawals.total, w->controls().balance}) {
        // With this policy Qt builds the right-click menu from the widget's own actions, so the
        // policy and the two actions together are what makes the menu offer both windows.
        EXPECT_EQ(figure->contextMenuPolicy(), Qt::ActionsContextMenu);
        EXPECT_TRUE(figure->actions().contains(w->controls().summaryAction));
        EXPECT_TRUE(figure->actions().contains(w->controls().helpAction));
    }
}

} // namespace
