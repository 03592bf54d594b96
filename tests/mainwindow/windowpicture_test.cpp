// The default window as the user sees it, read from its picture region by region: the window's
// colour, the texts drawn in their face and size (the ink of a text as wide and high as the font
// lays it out: another face or size gives other widths), the grids' captions, cell and header
// texts, colours, raised row dividers and sunken border, the hatch and border of the selected
// grid, the euro signs, and scroll bars only when the rows need them.
#include "mainwindow/mainwindow.h"
#include "platform/controls/fonts.h"
#include "platform/controls/label.h"
#include "platform/controls/optionbutton.h"
#include "platform/controls/shape.h"
#include "platform/grid/datagrid.h"
#include "support/mainwindowfixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace
{

using testsupport::MainWindowFixture;
using Ink = std::function<bool(QRgb)>;

const QColor kWindowColour(128, 64, 64);
const QColor kHatchBack(255, 0, 0);
const QColor kHatchFill(255, 255, 0);

// Black text: darker than any shade of the grounds it is drawn on (the pressed account button's
// cyan included).
bool dark(QRgb c)
{
    return qGray(c) < 60;
}

bool white(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200;
}

bool yellow(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) < 100;
}

// The bounding box of the pixels of an area that are ink.
QRect inkBox(const QImage& image, const QRect& area, const Ink& ink)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (ink(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The colour most pixels of an area have.
QColor commonColour(const QImage& image, const QRect& area)
{
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    return QColor(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                      return a.second < b.second;
                  })->first);
}

QRect inWindow(const QWidget* window, const QWidget* part, const QRect& rect)
{
    return QRect(part->mapTo(window, rect.topLeft()), rect.size());
}

// The window of the picture tests: a few rows in each ledger, shown on screen.
class WindowPicture
{
public:
    WindowPicture()
    {
        f.addRow("04827.mdb", "versamenti", "2002-03-01", "STIPENDIO", "1000");
        f.addRow("04827.mdb", "versamenti", "2002-03-10", "RIMBORSO", "20");
        f.addRow("04827.mdb", "prelievi", "2002-03-05", "AFFITTO", "400");
        f.addRow("04827.mdb", "prelievi", "2002-03-06", "BOLLETTA", "51.2");
        w = &f.open();
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    }

    QImage picture() const { return w->grab().toImage(); }

    MainWindowFixture f;
    mainwindow::MainWindow* w = nullptr;
};

// A text of the window: where it is drawn, what it says, its font and the colour of its ink.
struct TextCase {
    const char* name;
    std::function<QRect(const mainwindow::MainWindow&)> area;
    const char* text;
    const char* face;
    double points;
    Ink ink;
    // The ink's colour as drawn.
    QRgb colour;
};

QRect captionBarOf(const mainwindow::MainWindow& w, const platform::DataGrid* grid)
{
    const QLabel* bar = grid->findChild<QLabel*>();
    return inWindow(&w, bar, bar->rect().adjusted(3, 3, -3, -3));
}

QRect cellOf(const mainwindow::MainWindow& w, const platform::DataGrid* grid, int row, int column)
{
    QTableView* view = grid->view();
    const QRect cell = view->visualRect(view->model()->index(row, column));
    return inWindow(&w, view->viewport(), cell.adjusted(2, 2, -2, -2));
}

QRect headOf(const mainwindow::MainWindow& w, const platform::DataGrid* grid, int column)
{
    const QHeaderView* head = grid->view()->horizontalHeader();
    const QRect section(head->sectionViewportPosition(column), 0, head->sectionSize(column),
                        head->height());
    return inWindow(&w, head->viewport(), section.adjusted(1, 2, -2, -2));
}

QRect insideOf(const mainwindow::MainWindow& w, const QWidget* control, int margin)
{
    return inWindow(&w, control, control->rect().adjusted(margin, margin, -margin, -margin));
}

constexpr const char* kSans = "MS Sans Serif";

const TextCase kTexts[] = {
    {"DepositsGridCaption",
     [](const auto& w) { return captionBarOf(w, w.controls().deposits.grid); }, "VERSAMENTI", kSans,
     8.25, dark, qRgb(0, 0, 0)},
    {"WithdrawalsGridCaption",
     [](const auto& w) { return captionBarOf(w, w.controls().withdrawals.grid); }, "PRELIEVI",
     kSans, 8.25, dark, qRgb(0, 0, 0)},
    {"DepositsHead", [](const auto& w) { return headOf(w, w.controls().deposits.grid, 1); },
     "Causale", kSans, 8.25, dark, qRgb(0, 0, 0)},
    {"WithdrawalsHead", [](const auto& w) { return headOf(w, w.controls().withdrawals.grid, 2); },
     "Importo", kSans, 8.25, dark, qRgb(0, 0, 0)},
    {"DepositsCell", [](const auto& w) { return cellOf(w, w.controls().deposits.grid, 1, 1); },
     "RIMBORSO", kSans, 8.25, white, qRgb(255, 255, 255)},
    {"WithdrawalsCell",
     [](const auto& w) { return cellOf(w, w.controls().withdrawals.grid, 1, 1); }, "BOLLETTA",
     kSans, 8.25, white, qRgb(255, 255, 255)},
    {"DepositsTotal", [](const auto& w) { return insideOf(w, w.controls().deposits.total, 2); },
     "1.020,00", kSans, 9.75, white, qRgb(255, 255, 255)},
    {"DepositsEuroSign",
     [](const auto& w) { return insideOf(w, w.controls().deposits.euroSign, 0); }, "€", "Arial",
     14.25, yellow, qRgb(255, 255, 0)},
    {"WithdrawalsEuroSign",
     [](const auto& w) { return insideOf(w, w.controls().withdrawals.euroSign, 0); }, "€", "Arial",
     14.25, yellow, qRgb(255, 255, 0)},
    {"BalanceEuroSign", [](const auto& w) { return insideOf(w, w.controls().balanceEuroSign, 0); },
     "€", "Arial", 14.25, yellow, qRgb(255, 255, 0)},
    {"FirstAccountButton",
     [](const auto& w) { return insideOf(w, w.controls().account1Button, 4); }, "c/c  4827", kSans,
     12, dark, qRgb(0, 0, 0)},
    {"SecondAccountButton",
     [](const auto& w) { return insideOf(w, w.controls().account2Button, 4); }, "c/c  51736\nP-L",
     kSans, 12, dark, qRgb(0, 0, 0)},
};

class WindowText : public testing::TestWithParam<TextCase>
{
};

// The ink box of a text drawn by a painter in the font, in the ink's colour on a ground that is
// not ink, centred line under line as a button and a label draw it.
QRect expectedInk(const QString& text, const QFont& font, const Ink& ink, QRgb colour)
{
    QImage image(400, 120, QImage::Format_ARGB32);
    image.fill(ink(qRgb(0, 0, 0)) ? Qt::white : Qt::black);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(QColor(colour));
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    painter.end();
    return inkBox(image, image.rect(), ink);
}

TEST_P(WindowText, IsDrawnInItsFaceAndSize)
{
    WindowPicture shown;
    const TextCase& c = GetParam();
    const QRect area = c.area(*shown.w);
    const QRect ink = inkBox(shown.picture(), area, c.ink);
    ASSERT_FALSE(ink.isEmpty()) << "no ink in " << area.x() << "," << area.y() << " "
                                << area.width() << "x" << area.height();
    // Not cut at the edge of its place.
    EXPECT_GT(ink.left(), area.left());
    EXPECT_LT(ink.right(), area.right());
    // Bold, as every font of the layout that is not marked regular.
    const QRect expected =
        expectedInk(QString::fromUtf8(c.text),
                    platform::layoutFont(QLatin1String(c.face), c.points, true), c.ink, c.colour);
    EXPECT_NEAR(ink.width(), expected.width(), 2);
    EXPECT_NEAR(ink.height(), expected.height(), 2);
}

INSTANTIATE_TEST_SUITE_P(Texts, WindowText, testing::ValuesIn(kTexts),
                         [](const testing::TestParamInfo<TextCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(WindowPictureTexts, SayWhatTheLayoutGivesThem)
{
    WindowPicture shown;
    const mainwindow::MainWindowControls& c = shown.w->controls();
    EXPECT_EQ(c.deposits.grid->caption(), QStringLiteral("VERSAMENTI"));
    EXPECT_EQ(c.withdrawals.grid->caption(), QStringLiteral("PRELIEVI"));
    for (const platform::Label* sign :
         {c.deposits.euroSign, c.withdrawals.euroSign, c.balanceEuroSign}) {
        EXPECT_EQ(sign->caption(), QString(QChar(0x20AC)));
        EXPECT_FALSE(sign->isOpaque());
    }
    // Each sign just left of its box, at its height.
    for (const auto& [sign, box] : {std::pair{c.deposits.euroSign, c.deposits.total},
                                    std::pair{c.withdrawals.euroSign, c.withdrawals.total},
                                    std::pair{c.balanceEuroSign, c.balance}}) {
        EXPECT_LE(sign->geometry().right(), box->geometry().left());
        EXPECT_GE(sign->geometry().right(), box->geometry().left() - 5);
        EXPECT_TRUE(
            sign->geometry().intersects(QRect(sign->x(), box->y(), sign->width(), box->height())));
    }
}

// A grid of the window with its colour and highlight.
struct GridCase {
    const char* name;
    bool deposits;
    QColor back;
};

const GridCase kGrids[] = {
    {"Deposits", true, QColor(0, 128, 0)},
    {"Withdrawals", false, QColor(192, 0, 0)},
};

class GridPicture : public testing::TestWithParam<GridCase>
{
protected:
    const mainwindow::LedgerPane& pane() const
    {
        return GetParam().deposits ? shown.w->controls().deposits : shown.w->controls().withdrawals;
    }
    const mainwindow::LedgerPane& otherPane() const
    {
        return GetParam().deposits ? shown.w->controls().withdrawals : shown.w->controls().deposits;
    }

    WindowPicture shown;
};

TEST_P(GridPicture, CellsHaveTheirColourRaisedDividersAndTheFontsTheirFace)
{
    const QImage picture = shown.picture();
    platform::DataGrid* grid = pane().grid;
    QTableView* view = grid->view();
    for (int column = 0; column < 3; ++column) {
        SCOPED_TRACE(column);
        const QRect cell =
            inWindow(shown.w, view->viewport(), view->visualRect(view->model()->index(1, column)));
        EXPECT_EQ(commonColour(picture, cell.adjusted(1, 1, -1, -1)), GetParam().back);
        // A light line along the top of each cell, a dark one along its bottom.
        const QColor top =
            commonColour(picture, QRect(cell.left() + 2, cell.top(), cell.width() - 4, 1));
        const QColor bottom =
            commonColour(picture, QRect(cell.left() + 2, cell.bottom(), cell.width() - 4, 1));
        EXPECT_GT(top.value(), GetParam().back.value());
        EXPECT_LT(bottom.value(), GetParam().back.value());
    }
    const QFont cells = view->font();
    const QFont head = view->horizontalHeader()->font();
    for (const QFont& font : {cells, head}) {
        EXPECT_EQ(font.family(), QStringLiteral("Liberation Sans"));
        EXPECT_DOUBLE_EQ(font.pointSizeF(), 8.25);
        EXPECT_TRUE(font.bold());
    }
}

TEST_P(GridPicture, HasASunkenBorder)
{
    platform::DataGrid* grid = pane().grid;
    EXPECT_EQ(grid->frameStyle(), int(QFrame::Panel | QFrame::Sunken));
    EXPECT_EQ(grid->lineWidth(), 1);
    const QImage picture = shown.picture();
    const QRect edge = grid->geometry();
    // Sunken: its top and left edges darker than its bottom and right ones.
    const QColor top = commonColour(picture, QRect(edge.left() + 4, edge.top(), 40, 1));
    const QColor left = commonColour(picture, QRect(edge.left(), edge.top() + 4, 1, 40));
    const QColor bottom = commonColour(picture, QRect(edge.left() + 4, edge.bottom(), 40, 1));
    const QColor right = commonColour(picture, QRect(edge.right(), edge.top() + 4, 1, 40));
    EXPECT_LT(top.value(), bottom.value());
    EXPECT_LT(left.value(), right.value());
}

// The bands of the highlight above and below a grid: 90 twips (6 pixels) over it, 105 (7) under.
std::pair<QRect, QRect> bandsOf(const platform::DataGrid* grid)
{
    const QRect g = grid->geometry();
    return {QRect(g.left(), g.top() - 6, g.width(), 6),
            QRect(g.left(), g.bottom() + 1, g.width(), 7)};
}

void expectHatch(const QImage& picture, const QRect& band)
{
    int back = 0, fill = 0, rising = 0, falling = 0;
    for (int y = band.top() + 1; y < band.bottom(); ++y)
        for (int x = band.left() + 1; x < band.right() - 1; ++x) {
            const QColor c = picture.pixelColor(x, y);
            back += c == kHatchBack;
            if (c != kHatchFill)
                continue;
            ++fill;
            rising += picture.pixelColor(x + 1, y - 1) == kHatchFill;
            falling += picture.pixelColor(x + 1, y + 1) == kHatchFill;
        }
    EXPECT_GT(back, fill);
    EXPECT_GT(fill, band.width() / 4);
    // Lines both ways: a diagonal cross-hatch.
    EXPECT_GT(rising, fill / 4);
    EXPECT_GT(falling, fill / 4);
}

TEST_P(GridPicture, AClickHatchesAndBordersTheGridAndOnlyIt)
{
    const auto [above, below] = bandsOf(pane().grid);
    for (const QRect& band : {above, below})
        EXPECT_EQ(commonColour(shown.picture(), band), kWindowColour);

    testsupport::clickCell(pane().grid, 0, 1);
    ASSERT_TRUE(pane().highlight->isVisible());
    ASSERT_FALSE(otherPane().highlight->isVisible());
    const QImage picture = shown.picture();
    expectHatch(picture, above);
    expectHatch(picture, below);
    // A black border one pixel wide: the shape's outer line, inside it the hatch.
    const QRect shape = pane().highlight->geometry();
    EXPECT_EQ(commonColour(picture, QRect(shape.left(), shape.top(), shape.width(), 1)),
              QColor(Qt::black));
    EXPECT_EQ(commonColour(picture, QRect(shape.left(), shape.bottom(), shape.width(), 1)),
              QColor(Qt::black));
    EXPECT_EQ(picture.pixelColor(shape.left(), shape.top() + 3), QColor(Qt::black));
    EXPECT_EQ(picture.pixelColor(shape.right(), shape.bottom() - 3), QColor(Qt::black));
    EXPECT_NE(commonColour(picture, QRect(shape.left(), shape.top() + 1, shape.width(), 1)),
              QColor(Qt::black));
    const auto [otherAbove, otherBelow] = bandsOf(otherPane().grid);
    for (const QRect& band : {otherAbove, otherBelow})
        EXPECT_EQ(commonColour(picture, band), kWindowColour);
}

TEST_P(GridPicture, ShowsScrollBarsOnlyWhenTheRowsNeedThem)
{
    QTableView* view = pane().grid->view();
    EXPECT_EQ(view->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(view->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_FALSE(view->verticalScrollBar()->isVisible());
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
    // The viewport reaches the grid's right edge: no bar is drawn there.
    const QRect viewport = inWindow(shown.w, view->viewport(), view->viewport()->rect());
    EXPECT_GE(viewport.right(), pane().grid->geometry().right() - 3);

    const char* table = GetParam().deposits ? "versamenti" : "prelievi";
    for (int i = 0; i < 30; ++i)
        shown.f.addRow("04827.mdb", table, "2002-04-01", "RIGA", "1");
    QTest::mouseClick(shown.w->controls().account2Button, Qt::LeftButton);
    QTest::mouseClick(shown.w->controls().account1Button, Qt::LeftButton);
    ASSERT_GT(view->model()->rowCount(), 30);
    EXPECT_TRUE(view->verticalScrollBar()->isVisible());
    // The columns fit beside the selectors and the vertical bar: no horizontal one.
    int columns = 0;
    for (int i = 0; i < view->model()->columnCount(); ++i)
        columns += view->columnWidth(i);
    EXPECT_LE(columns, view->viewport()->width());
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
    const QRect bar =
        inWindow(shown.w, view->verticalScrollBar(), view->verticalScrollBar()->rect());
    EXPECT_TRUE(pane().grid->geometry().contains(bar));
    EXPECT_NE(commonColour(shown.picture(), bar), GetParam().back);
    // The other grid, with its few rows, has none.
    EXPECT_FALSE(otherPane().grid->view()->verticalScrollBar()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Grids, GridPicture, testing::ValuesIn(kGrids),
                         [](const testing::TestParamInfo<GridCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(WindowPictureColours, WindowBoxesAndButtonsHaveTheirColours)
{
    WindowPicture shown;
    const QImage picture = shown.picture();
    const mainwindow::MainWindowControls& c = shown.w->controls();
    EXPECT_EQ(picture.pixelColor(3, 3), kWindowColour);
    EXPECT_EQ(picture.pixelColor(picture.width() - 3, picture.height() - 3), kWindowColour);
    EXPECT_EQ(commonColour(picture, insideOf(*shown.w, c.deposits.total, 2)), QColor(0, 192, 0));
    EXPECT_EQ(commonColour(picture, insideOf(*shown.w, c.withdrawals.total, 2)), QColor(192, 0, 0));
    // 1.020,00 less 451,20: a balance above zero, green.
    EXPECT_EQ(commonColour(picture, insideOf(*shown.w, c.balance, 2)), QColor(0, 192, 0));
    // The account buttons' cyan, the pressed one a shade darker.
    const QColor raised = commonColour(picture, insideOf(*shown.w, c.account2Button, 3));
    const QColor pressed = commonColour(picture, insideOf(*shown.w, c.account1Button, 3));
    EXPECT_EQ(raised, QColor(0, 192, 192));
    EXPECT_LT(pressed.value(), raised.value());
    EXPECT_EQ(pressed.hue(), raised.hue());
    // The euro signs are transparent: the window's colour around the sign's ink.
    EXPECT_EQ(commonColour(picture, insideOf(*shown.w, c.deposits.euroSign, 0)), kWindowColour);
}

} // namespace
