// A long report's preview shows its first pages at once and counts the others while the window
// answers: the count reached is the one the printed report has, and the pages drawn before it was
// known are drawn again with it.

#include "platform/report/reportengine.h"
#include "platform/report/reportlayout.h"
#include "platform/report/reportpageview.h"
#include "platform/report/reportpreview.h"
#include "printing/templatefiles.h"
#include "support/driveroot.h"

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

const QString kDepositsTemplate = QStringLiteral("c:\\Quilvarasto\\4827versamenti.rpt");
const QString kDepositsFile = QStringLiteral("C:\\Quilvarasto\\04827.mdb");

class PreviewCountTest : public testing::Test
{
protected:
    void SetUp() override
    {
        drive.createAccounts();
        ASSERT_TRUE(printing::writeMissingTemplates(nullptr).ok());
        // More rows than a layout places at once, a long description wrapping now and then.
        drive.exec(kDepositsFile,
                   QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                  "WHERE i < %1) INSERT INTO versamenti SELECT date('2001-01-01', "
                                  "'+' || (i / 20) || ' days'), CASE WHEN i % 83 = 0 THEN "
                                  "'Una causale lunga abbastanza da andare a capo nella sua "
                                  "colonna, riga ' || i ELSE 'Riga ' || i END, i % 97 FROM n;")
                       .arg(platform::ReportLayout::kRowsAtOnce * 2 + 1234));
        engine.setPrintDate(QDate(2024, 5, 20));
        engine.setReportFileName(kDepositsTemplate);
    }

    // The pages of the report as printed: laid out whole on a PDF page.
    int printedPages()
    {
        auto document = engine.previewWindow()->document();
        QPdfWriter writer(out.filePath(QStringLiteral("count.pdf")));
        writer.setResolution(600);
        platform::setReportPage(&writer);
        return platform::ReportLayout(*document, &writer).pageCount();
    }

    QString pageInfo() { return engine.previewWindow()->findChild<QLabel*>()->text(); }

    testsupport::DriveRoot drive;
    QTemporaryDir out;
    platform::ReportEngine engine;
};

TEST_F(PreviewCountTest, FirstPagesAtOnceTheCountWhileTheWindowAnswers)
{
    ASSERT_TRUE(engine.run().ok());
    platform::ReportPreview* preview = engine.previewWindow();
    const int printed = printedPages();
    ASSERT_FALSE(preview->pagesCounted());
    EXPECT_GT(preview->pageCount(), 1);
    EXPECT_LT(preview->pageCount(), printed);
    EXPECT_EQ(pageInfo(), QStringLiteral("Pagina 1 di \u2026"));
    EXPECT_TRUE(preview->lastPageAction()->isEnabled());
    preview->grab();
    const int drawnBefore = preview->previewWidget()->pagesDrawn();
    EXPECT_GE(drawnBefore, 1);

    // Moving on past the pages found finds the page asked for.
    const int found = preview->pageCount();
    preview->setCurrentPage(found + 1);
    EXPECT_EQ(preview->currentPage(), found + 1);

    for (int turn = 0; turn < 1000 && !preview->pagesCounted(); ++turn)
        QCoreApplication::processEvents();
    ASSERT_TRUE(preview->pagesCounted());
    EXPECT_EQ(preview->pageCount(), printed);
    EXPECT_EQ(pageInfo(), QStringLiteral("Pagina %1 di %2").arg(found + 1).arg(printed));
    // The page in view is drawn again, its foot now with the count.
    preview->grab();
    EXPECT_GT(preview->previewWidget()->pagesDrawn(), drawnBefore);
    preview->close();
}

TEST_F(PreviewCountTest, LastPageCountsThePagesLeftAtOnce)
{
    ASSERT_TRUE(engine.run().ok());
    platform::ReportPreview* preview = engine.previewWindow();
    ASSERT_FALSE(preview->pagesCounted());
    preview->lastPageAction()->trigger();
    EXPECT_TRUE(preview->pagesCounted());
    EXPECT_EQ(preview->currentPage(), printedPages());
    EXPECT_EQ(pageInfo(), QStringLiteral("Pagina %1 di %1").arg(printedPages()));
    EXPECT_FALSE(preview->nextPageAction()->isEnabled());
    preview->close();
}

// The same report laid out in parts breaks its pages where a whole layout does.
TEST_F(PreviewCountTest, PagesFoundInPartsAreThoseOfAWholeLayout)
{
    ASSERT_TRUE(engine.run().ok());
    const platform::ReportDocument& document = *engine.previewWindow()->document();
    QPdfWriter writer(out.filePath(QStringLiteral("parts.pdf")));
    writer.setResolution(600);
    platform::setReportPage(&writer);
    const platform::ReportLayout whole(document, &writer);
    platform::ReportLayout parts(document, &writer, platform::ReportLayout::Pagination::FirstPages);
    while (!parts.isComplete())
        parts.paginateFurther(777);
    ASSERT_EQ(parts.pageCount(), whole.pageCount());
    // Each page's picture alike: where a page starts shows in its rows.
    const auto picture = [&](const platform::ReportLayout& layout, int page) {
        QImage image(400, 566, QImage::Format_RGB32);
        image.setDotsPerMeterX(int(writer.logicalDpiX() / 0.0254));
        image.setDotsPerMeterY(int(writer.logicalDpiY() / 0.0254));
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(400.0 / writer.width(), 566.0 / writer.height());
        layout.paintPage(painter, page);
        return image;
    };
    for (const int page : {0, 1, whole.pageCount() / 2, whole.pageCount() - 1})
        EXPECT_TRUE(picture(whole, page) == picture(parts, page)) << "page " << page;
    engine.previewWindow()->close();
}

} // namespace
