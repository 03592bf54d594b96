// The preview of "Stampa tutto" shares the rows the grid shows: it keeps the rows as the file held
// them when it opened, whatever the user does in the grid afterwards, and a row still being typed
// is never in it.
#include "mainwindow/mainwindow.h"
#include "platform/grid/datagrid.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportpreview.h"
#include "printing/templatefiles.h"
#include "support/mainwindowfixture.h"
#include "support/windowtest.h"

#include <QTest>
#include <gtest/gtest.h>

namespace
{

using platform::DataGrid;

class PreviewRows : public testsupport::WindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(printing::writeMissingTemplates(nullptr).ok());
        testsupport::WindowTest::SetUp();
    }

    DataGrid* grid() const { return w->controls().deposits.grid; }

    // "Stampa tutto" on the deposits; the preview it opened.
    platform::ReportPreview* printDeposits()
    {
        testsupport::clickCell(grid(), 0, 1);
        QTest::mouseClick(w->controls().printAllButton, Qt::LeftButton);
        return w->controls().reportEngine->previewWindow();
    }

    // The rows of the report on screen, "date|text|amount" as printed.
    static QStringList printed(const platform::ReportPreview* preview)
    {
        QStringList rows;
        const platform::ReportDocument* doc = preview ? preview->document() : nullptr;
        for (int r = 0; doc && r < doc->rowCount; ++r)
            rows << doc->cell(r, 0) + u'|' + doc->cell(r, 1) + u'|' + doc->cell(r, 2);
        return rows;
    }
};

TEST_F(PreviewRows, KeepsTheRowsItOpenedWithWhileTheUserEditsDeletesAndSorts)
{
    platform::ReportPreview* preview = printDeposits();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->document()->fromHeldRows) << "the grid's rows, not a read of the file";
    const QStringList opened = printed(preview);
    ASSERT_EQ(opened, QStringList({"01/03/2002|STIPENDIO|1.000,00", "05/03/2002|AFFITTO|250,50"}));

    // A description changed and the row left: written.
    w->activateWindow();
    testsupport::clickCell(grid(), 0, 1);
    typeKeys(QStringLiteral("CAMBIATA"));
    press(Qt::Key_Down);
    ASSERT_EQ(deposits().value(0), QStringLiteral("2002-03-01|CAMBIATA|1000.0"));
    // The other row deleted, a row added, the amounts sorted by the header.
    clickSelector(grid(), 1);
    press(Qt::Key_Delete);
    testsupport::clickCell(grid(), 1, 1);
    typeKeys(QStringLiteral("AGGIUNTA"));
    press(Qt::Key_Down);
    testsupport::clickHeader(grid(), 2);
    ASSERT_EQ(deposits(), QStringList({"2002-03-01|CAMBIATA|1000.0", "NULL|AGGIUNTA|NULL"}));
    // A row begun and not left.
    testsupport::clickCell(grid(), 2, 1);
    typeKeys(QStringLiteral("IN CORSO"));
    ASSERT_TRUE(grid()->hasPendingEdit());

    EXPECT_EQ(printed(preview), opened);
    // Its pages are drawn from those rows too.
    EXPECT_FALSE(preview->grab().isNull());
    EXPECT_EQ(f.messages.count(), 0);
}

// The window writes a row in edit before it prints: the report holds it as written, and a row
// that does not fit stops the print before anything of it is shown.
TEST_F(PreviewRows, ARowInEditIsPrintedOnlyOnceWritten)
{
    testsupport::clickCell(grid(), 2, 1);
    typeKeys(QStringLiteral("SCRITTA"));
    QTest::mouseClick(w->controls().printAllButton, Qt::LeftButton);
    platform::ReportPreview* preview = w->controls().reportEngine->previewWindow();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(printed(preview), QStringList({"01/03/2002|STIPENDIO|1.000,00",
                                             "05/03/2002|AFFITTO|250,50", "|SCRITTA|"}));

    // The preview stays open: a refused print leaves it showing the report it had.
    w->activateWindow();
    testsupport::clickCell(grid(), 3, 0);
    typeKeys(QStringLiteral("domani"));
    QTest::mouseClick(w->controls().printAllButton, Qt::LeftButton);
    EXPECT_EQ(f.messages.count(), 1);
    EXPECT_EQ(printed(w->controls().reportEngine->previewWindow()).size(), 3);
}

} // namespace
