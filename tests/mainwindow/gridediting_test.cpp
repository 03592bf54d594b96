// Editing sequences a user runs on the ledger grids of the main window, with mouse and keyboard,
// checked against the file and the totals.
#include "mainwindow/mainwindow.h"
#include "platform/controls/label.h"
#include "platform/controls/optionbutton.h"
#include "platform/grid/datagrid.h"
#include "support/mainwindowfixture.h"
#include "support/windowtest.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

using platform::DataGrid;

class GridEditing : public testsupport::WindowTest
{
protected:
    static QLineEdit* openEditor(DataGrid* grid)
    {
        for (QLineEdit* e : grid->view()->viewport()->findChildren<QLineEdit*>()) {
            if (e->isVisible())
                return e;
        }
        return nullptr;
    }
};

// The window sends the user back to a row that did not fit by giving the grid the focus; the keys
// must reach the cells from there.
TEST_F(GridEditing, RefusedAccountSwitchLeftTypingGoingNowhere)
{
    testsupport::clickCell(w->controls().deposits.grid, 0, 2);
    typeKeys(QStringLiteral("dieci"));
    QTest::mouseClick(w->controls().account2Button, Qt::LeftButton);
    ASSERT_EQ(f.messages.count(), 1);
    EXPECT_TRUE(w->controls().account1Button->value());
    // The user mends the amount by typing at once.
    typeKeys(QStringLiteral("12"));
    press(Qt::Key_Return);
    press(Qt::Key_Down);
    EXPECT_EQ(deposits().value(0), QStringLiteral("2002-03-01|STIPENDIO|12.0"));
    EXPECT_EQ(w->controls().deposits.total->caption(), QStringLiteral("262,50"));
    EXPECT_EQ(f.messages.count(), 1);
}

TEST_F(GridEditing, LongDescriptionWasCutShortByOpeningTheEditor)
{
    const QString longText(40000, QLatin1Char('x'));
    f.drive.exec(
        QStringLiteral("C:\\Quilvarasto\\04827.mdb"),
        QStringLiteral("UPDATE versamenti SET causalevers = '%1' WHERE rowid = 1").arg(longText));
    QTest::mouseClick(w->controls().account1Button, Qt::LeftButton);
    testsupport::clickCell(w->controls().deposits.grid, 0, 1);
    press(Qt::Key_F2);
    ASSERT_NE(openEditor(w->controls().deposits.grid), nullptr);
    press(Qt::Key_End);
    typeKeys(QStringLiteral("y"));
    press(Qt::Key_Down);
    const QString stored = deposits().value(0);
    EXPECT_EQ(stored.size(), longText.size() + 19);
    EXPECT_TRUE(stored == QStringLiteral("2002-03-01|") + longText + QStringLiteral("y|1000.0"));
}

// Rows typed one after the other with Tab (or Right, or Down) from the new-row line: each row is
// written as the cursor moves past it, and the next one starts on the new new-row line.
enum class PastTheNewRow { Tab, Right, Down };

class TypingRowsInARow : public GridEditing, public ::testing::WithParamInterface<PastTheNewRow>
{
};

TEST_P(TypingRowsInARow, NewRowLineInEditKeptTheCursorAndTheNextRowOverwroteIt)
{
    auto moveOn = [&](bool lastColumn) {
        if (!lastColumn || GetParam() == PastTheNewRow::Tab) {
            press(Qt::Key_Tab);
            return;
        }
        press(Qt::Key_Return);
        if (GetParam() == PastTheNewRow::Right) {
            press(Qt::Key_Right);
        } else {
            press(Qt::Key_Down);
            press(Qt::Key_Home);
        }
    };
    testsupport::clickCell(w->controls().deposits.grid, 1, 2);
    press(Qt::Key_Tab);
    ASSERT_TRUE(w->controls().deposits.grid->isOnNewRowLine());
    ASSERT_EQ(w->controls().deposits.grid->col(), 0);
    const char* rows[][3] = {{"13/3/2002", "BONIFICO", "5"}, {"14/3/2002", "ALTRO", "6"}};
    for (const auto& row : rows) {
        for (int c = 0; c < 3; ++c) {
            typeKeys(QString::fromUtf8(row[c]));
            moveOn(c == 2);
        }
    }
    EXPECT_EQ(f.messages.count(), 0) << f.messages.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(deposits().mid(2), (QStringList{"2002-03-13|BONIFICO|5.0", "2002-03-14|ALTRO|6.0"}));
    EXPECT_EQ(w->controls().deposits.total->caption(), QStringLiteral("1.261,50"));
    EXPECT_TRUE(w->controls().deposits.grid->isOnNewRowLine());
    EXPECT_EQ(w->controls().deposits.grid->row(), 4);
    EXPECT_EQ(w->controls().deposits.grid->col(), 0);
    EXPECT_FALSE(w->controls().deposits.grid->hasPendingEdit());
}

INSTANTIATE_TEST_SUITE_P(Keys, TypingRowsInARow,
                         ::testing::Values(PastTheNewRow::Tab, PastTheNewRow::Right,
                                           PastTheNewRow::Down));

// Clicking a record selector writes the row in edit, and the totals walk takes the current row to
// the new-row line; the row the user selected must stay selected for the Delete that follows.
TEST_F(GridEditing, SelectorClickThatWroteARowLostTheSelectionForDelete)
{
    testsupport::clickCell(w->controls().deposits.grid, 1, 2);
    typeKeys(QStringLiteral("300"));
    clickSelector(w->controls().deposits.grid, 0);
    EXPECT_EQ(deposits().value(1), QStringLiteral("2002-03-05|AFFITTO|300.0"));
    EXPECT_TRUE(w->controls().deposits.grid->isOnNewRowLine());
    press(Qt::Key_Delete);
    EXPECT_EQ(deposits(), QStringList{"2002-03-05|AFFITTO|300.0"});
    EXPECT_EQ(w->controls().deposits.total->caption(), QStringLiteral("300,00"));
    EXPECT_EQ(w->controls().balance->caption(), QStringLiteral("260,00"));
}

// Amounts and dates kept as text in the file (written by another program) show as they are and
// count as no value in the total; typing the same text over one makes it the amount or the date
// it reads as.
TEST_F(GridEditing, RetypingAStoredTextAmountLeftItOutOfTheTotal)
{
    f.addRow("04827.mdb", "versamenti", "2002-03-07", "IMPORTO TESTO", "'12,50'");
    f.addRow("04827.mdb", "versamenti", "07/03/2002", "DATA TESTO", "1");
    f.addRow("04827.mdb", "versamenti", "ieri", "NON UNA DATA", "2");
    QTest::mouseClick(w->controls().account1Button, Qt::LeftButton);
    ASSERT_EQ(shown(w->controls().deposits.grid, 2, 2), QStringLiteral("12,50"));
    ASSERT_EQ(w->controls().deposits.total->caption(), QString());

    testsupport::clickCell(w->controls().deposits.grid, 2, 2);
    typeKeys(QStringLiteral("12,50"));
    press(Qt::Key_Down);
    testsupport::clickCell(w->controls().deposits.grid, 3, 0);
    typeKeys(QStringLiteral("07/03/2002"));
    press(Qt::Key_Down);
    // A text that reads as nothing stays as it is when its editor is left unchanged.
    testsupport::clickCell(w->controls().deposits.grid, 4, 0);
    press(Qt::Key_F2);
    press(Qt::Key_Up);

    EXPECT_EQ(f.messages.count(), 0) << f.messages.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(deposits().mid(2),
              (QStringList{"2002-03-07|IMPORTO TESTO|12.5", "2002-03-07|DATA TESTO|1.0",
                           "ieri|NON UNA DATA|2.0"}));
    EXPECT_EQ(w->controls().deposits.total->caption(), QStringLiteral("1.266,00"));
}

// A description is one line of text the user can see: a pasted tab or line end becomes a blank,
// any other control character is refused with the cell's message and the row stays typed.
struct PastedText {
    const char* name;
    QString pasted;
    const char* message; // empty: written, as stored
    const char* stored;
};

class PastingIntoADescription : public GridEditing, public ::testing::WithParamInterface<PastedText>
{
};

TEST_P(PastingIntoADescription, ControlCharacterWentIntoTheFile)
{
    testsupport::clickCell(w->controls().deposits.grid, 1, 1);
    press(Qt::Key_F2);
    QLineEdit* editor = openEditor(w->controls().deposits.grid);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    editor->insert(GetParam().pasted);
    press(Qt::Key_Down);

    const QString message = QString::fromUtf8(GetParam().message);
    if (message.isEmpty()) {
        EXPECT_EQ(f.messages.count(), 0) << f.messages.texts.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(deposits().value(1), QString::fromUtf8(GetParam().stored));
        return;
    }
    ASSERT_EQ(f.messages.count(), 1);
    EXPECT_EQ(f.messages.texts[0], message);
    EXPECT_TRUE(w->controls().deposits.grid->hasPendingEdit());
    EXPECT_EQ(w->controls().deposits.grid->row(), 1);
    EXPECT_EQ(w->controls().deposits.grid->col(), 1);
    EXPECT_EQ(deposits().value(1), QStringLiteral("2002-03-05|AFFITTO|250.5"));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PastingIntoADescription,
    ::testing::Values(
        PastedText{"TabAndLineEnds", QStringLiteral("AFFITTO\tMARZO\r\nBOX"), "",
                   "2002-03-05|AFFITTO MARZO  BOX|250.5"},
        PastedText{"Nul", QStringLiteral("CA") + QChar(0) + QStringLiteral("FFE"),
                   "Il testo contiene un carattere di controllo (U+0000), che non si può "
                   "salvare: toglierlo e riprovare.",
                   ""},
        PastedText{"Escape", QStringLiteral("AFFITTO\x1b[31m"),
                   "Il testo contiene un carattere di controllo (U+001B), che non si può "
                   "salvare: toglierlo e riprovare.",
                   ""},
        PastedText{"C1Control", QStringLiteral("AFFITTO") + QChar(0x85),
                   "Il testo contiene un carattere di controllo (U+0085), che non si può "
                   "salvare: toglierlo e riprovare.",
                   ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
