// What the main window and the login dialog show: every control of their layout tables, the
// balance colour of sums that round to zero, captions that fit their buttons, whole rows at the
// grids' top edge, a readable calendar in a dark theme and a real mouse click on a calendar day.
#include "app/logindialog.h"
#include "mainwindow/mainwindow.h"
#include "platform/controls/label.h"
#include "platform/controls/monthcalendar.h"
#include "platform/controls/optionbutton.h"
#include "platform/controls/shape.h"
#include "platform/controls/textbox.h"
#include "platform/controls/twips.h"
#include "platform/grid/datagrid.h"
#include "support/mainwindowfixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

using testsupport::MainWindowFixture;

// Stands for "no colour of its own". A colour packed as 0x00BBGGRR is never negative, so -1 can't
// be mistaken for one, not even for black, which is 0.
constexpr long kNone = -1;

// One row of a layout table. Places and sizes are in twips and go through twipsRect before they
// are compared with a widget's pixels.
struct ControlLook {
    const char* name;
    int left, top, width, height;
    // Both are written blue-green-red, the order toBgr gives: 0x000000FF is pure red and
    // 0x0000FFFF, red plus green, is yellow.
    long back, fore;
    // A null face skips the family, size and bold checks together, so points and bold in such a
    // row are never compared.
    const char* face;
    double points;
    bool bold;
    // Compared for a Label only. In a row for a button, grid or text box the value has no effect.
    bool border;
    // Horizontal part only, compared for labels and text boxes. The kLeft in the rows of other
    // controls is filler.
    Qt::Alignment alignment;
    bool visible;
};

// Reads the background by widget class, since each class keeps it in its own way. A class without
// a branch, such as a push button or a grid, gives kNone, so its row must say kNone too.
long backOf(const QWidget* w)
{
    if (auto* l = qobject_cast<const platform::Label*>(w))
        return l->isOpaque() ? long(l->backColor()) : kNone;
    if (auto* o = qobject_cast<const platform::OptionButton*>(w))
        return long(o->backColor());
    if (auto* s = qobject_cast<const platform::Shape*>(w))
        return long(s->backColor());
    // A text box has no colour getter here, so its palette is compared with the application's. One
    // that was explicitly given the application's own base colour also reads as kNone.
    if (auto* t = qobject_cast<const platform::TextBox*>(w))
        return t->palette().color(QPalette::Base) == QApplication::palette().color(QPalette::Base)
                   ? kNone
                   : long(platform::toBgr(t->palette().color(QPalette::Base)));
    return kNone;
}

// Counterpart of backOf for the text colour. Shape has no branch because it carries no text, which
// is why the rows of Shape1 and Shape2 expect kNone here but a real colour for the background.
long foreOf(const QWidget* w)
{
    if (auto* l = qobject_cast<const platform::Label*>(w))
        return long(l->foreColor());
    if (auto* o = qobject_cast<const platform::OptionButton*>(w))
        return long(o->foreColor());
    if (auto* t = qobject_cast<const platform::TextBox*>(w))
        return t->palette().color(QPalette::Text) == QApplication::palette().color(QPalette::Text)
                   ? kNone
                   : long(platform::toBgr(t->palette().color(QPalette::Text)));
    return kNone;
}

// Compares one named control of a form with its table row. The form must already be shown, or
// every row that expects a visible control fails at the last check.
void expectLook(const QWidget& form, const ControlLook& c)
{
    SCOPED_TRACE(c.name);
    const QWidget* w = form.findChild<const QWidget*>(QLatin1String(c.name));
    // Ends this function only, not the calling test. It has to be fatal because everything below
    // dereferences the widget.
    ASSERT_NE(w, nullptr);
    // At 15 twips to the pixel an account button of 1590 by 780 becomes 106 by 52, the size the
    // caption test below expects as well.
    EXPECT_EQ(w->geometry(), platform::twipsRect(c.left, c.top, c.width, c.height));
    EXPECT_EQ(backOf(w), c.back);
    EXPECT_EQ(foreOf(w), c.fore);
    if (c.face) {
        EXPECT_EQ(w->font().family(), QLatin1String(c.face));
        EXPECT_DOUBLE_EQ(w->font().pointSizeF(), c.points);
        EXPECT_EQ(w->font().bold(), c.bold);
    }
    if (auto* l = qobject_cast<const platform::Label*>(w)) {
        EXPECT_EQ(l->hasBorder(), c.border);
        // The mask drops the vertical flags, so a label that is also centred vertically still
        // matches a plain kLeft or kRight.
        EXPECT_EQ(l->alignment() & Qt::AlignHorizontal_Mask, c.alignment);
    }
    if (auto* t = qobject_cast<const platform::TextBox*>(w)) {
        EXPECT_EQ(t->alignment() & Qt::AlignHorizontal_Mask, c.alignment);
    }
    // isVisible is about being shown, not about being within the window's bounds: Label9 starts at
    // 7110 / 15 = 474 pixels, beyond a window 417 high, and its row still expects true.
    EXPECT_EQ(w->isVisible(), c.visible);
}

constexpr const char* kSans = "Liberation Sans";
constexpr long kWhite = 0x00FFFFFF, kYellow = 0x0000FFFF, kBlack = 0;
constexpr Qt::Alignment kLeft = Qt::AlignLeft, kRight = Qt::AlignRight, kCentre = Qt::AlignHCenter;

// The main window's layout; the MS Sans Serif and Arial of the layout are drawn in their
// metric-compatible Liberation faces; the account buttons share one face, the layout's, as every
// caption fits its button in it on one line or two.
const ControlLook kMainWindow[] = {
    {"Shape1", 135, 225, 8025, 2850, 0x000000FF, kNone, nullptr, 0, false, false, kLeft, false},
    {"DBGrid1", 135, 315, 8025, 2655, kNone, kNone, nullptr, 0, false, false, kLeft, true},
    {"Shape2", 135, 3195, 8025, 2850, 0x000000FF, kNone, nullptr, 0, false, false, kLeft, false},
    {"DBGrid2", 135, 3285, 8025, 2655, kNone, kNone, nullptr, 0, false, false, kLeft, true},
    {"Calendario", 8235, 225, 2940, 2670, kNone, kNone, kSans, 9, true, false, kLeft, true},
    {"Option1", 11250, 225, 1590, 780, 0x00C0C000, kBlack, kSans, 12, true, false, kLeft, true},
    {"Option2", 11250, 1170, 1590, 780, 0x00C0C000, kBlack, kSans, 12, true, false, kLeft, true},
    {"Option3", 11250, 2115, 1590, 780, 0x00C0C000, kBlack, kSans, 12, true, false, kLeft, false},
    {"AltriConti", 11250, 2955, 1590, 480, kNone, kNone, kSans, 9.75, true, false, kLeft, false},
    {"Label1", 8775, 3285, 1635, 195, kNone, kWhite, kSans, 8.25, true, false, kLeft, true},
    {"Label10", 8505, 3510, 240, 330, kNone, kYellow, kSans, 14.25, true, false, kLeft, true},
    {"TotVers", 8790, 3525, 2130, 315, 0x0000C000, kWhite, kSans, 9.75, true, true, kRight, true},
    {"Label6", 8820, 3870, 2085, 195, kNone, kWhite, kSans, 8.25, false, false, kRight, true},
    {"Label2", 8820, 4185, 1575, 255, kNone, kWhite, kSans, 8.25, true, false, kLeft, true},
    {"Label12", 8505, 4455, 240, 330, kNone, kYellow, kSans, 14.25, true, false, kLeft, true},
    {"TotPrel", 8790, 4455, 2130, 315, 0x000000C0, kWhite, kSans, 9.75, true, true, kRight, true},
    {"Label7", 8820, 4815, 2085, 195, kNone, kWhite, kSans, 8.25, false, false, kRight, true},
    {"Command3", 8820, 4830, 1425, 225, kNone, kNone, kSans, 8.25, false, false, kLeft, true},
    {"Label3", 8775, 5175, 615, 255, kNone, kWhite, kSans, 8.25, true, false, kLeft, true},
    {"Label11", 8505, 5445, 240, 330, kNone, kYellow, kSans, 14.25, true, false, kLeft, true},
    // Green: the fixture's account is empty, a balance of zero.
    {"SalD", 8790, 5445, 2130, 315, 0x0000C000, kWhite, kSans, 9.75, true, true, kRight, true},
    {"Label8", 8820, 5805, 2085, 195, kNone, kWhite, kSans, 8.25, false, false, kRight, true},
    {"Command2", 11295, 3510, 1500, 600, kNone, kNone, kSans, 9.75, true, false, kLeft, true},
    {"Text1", 11295, 4275, 1500, 285, 0x00C00000, kWhite, kSans, 8.25, true, false, kCentre, false},
    {"ok", 11835, 4680, 555, 240, kNone, kNone, kSans, 8.25, true, false, kLeft, false},
    {"Command1", 11295, 5355, 1500, 600, kNone, kNone, kSans, 9.75, true, false, kLeft, true},
    {"Label9", 450, 7110, 5685, 420, 0x00C00000, kWhite, kSans, 13.5, true, true, kCentre, true},
    {"Label4", 1080, 7650, 3015, 435, 0x00C00000, kYellow, kSans, 13.5, true, true, kCentre, true},
    {"Label5", 5490, 7830, 1095, 195, kNone, kYellow, kSans, 8.25, true, false, kLeft, true},
};

// Each table row is a test of its own with a freshly opened window, so a failure names its control
// and no state passes from one row to the next.
class MainWindowLayout : public testing::TestWithParam<ControlLook>
{
};

TEST_P(MainWindowLayout, ControlHasItsPlaceSizeColoursFontAndVisibility)
{
    MainWindowFixture f;
    auto& w = f.open();
    EXPECT_EQ(w.size(), QSize(865, 417));
    // In blue-green-red order this is red 0x80 with green and blue 0x40, a dull brownish red.
    EXPECT_EQ(platform::toBgr(w.palette().color(QPalette::Window)), 0x00404080u);
    expectLook(w, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Controls, MainWindowLayout, testing::ValuesIn(kMainWindow),
                         [](const testing::TestParamInfo<ControlLook>& info) {
                             return std::string(info.param.name);
                         });

const ControlLook kLogin[] = {
    {"lblLabels(0)", 105, 150, 1080, 248, kNone, kBlack, kSans, 8.25, false, false, kLeft, true},
    {"lblLabels(1)", 105, 540, 1080, 248, kNone, kBlack, kSans, 8.25, false, false, kLeft, true},
    {"txtUserName", 1305, 135, 2325, 285, kNone, kNone, kSans, 8.25, false, false, kLeft, true},
    {"txtPassword", 1305, 525, 2325, 285, kNone, kNone, kSans, 8.25, false, false, kLeft, true},
    {"cmdOK", 495, 1020, 1140, 360, kNone, kNone, kSans, 8.25, false, false, kLeft, true},
    {"cmdCancel", 2100, 1020, 1140, 360, kNone, kNone, kSans, 8.25, false, false, kLeft, true},
};

class LoginLayout : public testing::TestWithParam<ControlLook>
{
};

TEST_P(LoginLayout, ControlHasItsPlaceSizeFontAndVisibility)
{
    // Declared before the dialog so that it is destroyed after it.
    testsupport::DriveRoot drive;
    app::LoginDialog login;
    // The dialog has to be shown first, as isVisible is false for each child of a hidden window.
    login.show();
    EXPECT_EQ(login.size(), QSize(250, 106));
    EXPECT_EQ(platform::toBgr(login.palette().color(QPalette::Window)), 0x00C0C0C0u);
    expectLook(login, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Controls, LoginLayout, testing::ValuesIn(kLogin),
                         [](const testing::TestParamInfo<ControlLook>& info) {
                             std::string name = info.param.name;
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so "lblLabels(0)" becomes "lblLabels0". The digit
                             // keeps the two labels' tests distinct, as duplicate names are
                             // rejected.
                             std::erase(name, '(');
                             std::erase(name, ')');
                             return name;
                         });

// Amounts are kept as text so that a case can hand over NULL as well as a number.
struct BalanceCase {
    const char* name;
    std::vector<const char*> deposits;
    std::vector<const char*> withdrawals;
    const char* salD;
    // Blue-green-red again: 0x0000C000 is green, 0x000000C0 red.
    unsigned colour;
};

class BalanceColour : public testing::TestWithParam<BalanceCase>
{
};

// The colour must follow the rounded sum, not the raw one. In doubles 0.3 - (0.1 + 0.2) is about
// -5.6e-17, and 1 - 1.004 is -0.004: both are below zero yet show "0,00" and stay green. 1.10 -
// 1.11 shows "-0,01" and turns red.
TEST_P(BalanceColour, FollowsTheCentsShown)
{
    MainWindowFixture f;
    // Runs on through both lists, so each row gets its own date: one deposit and two withdrawals
    // fall on 1, 2 and 3 March.
    int day = 1;
    for (const char* amount : GetParam().deposits)
        f.addRow("04827.mdb", "versamenti", qPrintable(QDate(2002, 3, day++).toString(Qt::ISODate)),
                 "V", amount);
    for (const char* amount : GetParam().withdrawals)
        f.addRow("04827.mdb", "prelievi", qPrintable(QDate(2002, 3, day++).toString(Qt::ISODate)),
                 "P", amount);
    // Opened after the rows are in the file, so that the balance is already the full sum when the
    // window comes up.
    auto& w = f.open();
    EXPECT_EQ(w.controls().balance->caption(), QLatin1String(GetParam().salD));
    EXPECT_EQ(w.controls().balance->backColor(), GetParam().colour);
}

INSTANTIATE_TEST_SUITE_P(
    Sums, BalanceColour,
    testing::Values(
        BalanceCase{
            "ThirtyCentsLessTenAndTwentyIsZero", {"0.3"}, {"0.1", "0.2"}, "0,00", 0x0000C000},
        BalanceCase{"TenthsThatLeaveALittleBelowZero", {"0.1", "0.2"}, {"0.3"}, "0,00", 0x0000C000},
        BalanceCase{"LessThanHalfACentBelowZeroIsZero", {"1"}, {"1.004"}, "0,00", 0x0000C000},
        BalanceCase{"OneCentBelowZero", {"1.10"}, {"1.11"}, "-0,01", 0x000000C0},
        BalanceCase{"NoValueIsRed", {"1"}, {"NULL"}, "", 0x000000C0}),
    [](const testing::TestParamInfo<BalanceCase>& info) { return std::string(info.param.name); });

// The ink of a caption lies inside the button's contents and is as wide as its widest line: it is
// not cut at the border.
void expectCaptionFits(platform::OptionButton* button, qreal scale)
{
    SCOPED_TRACE(scale);
    const QRect contents = button->captionRect();
    QImage image(button->size() * scale, QImage::Format_ARGB32);
    // The image is sized in device pixels, 212 by 104 for a 106 by 52 button at scale 2. The ratio
    // lets render keep working in the button's own coordinates and fill that larger image.
    image.setDevicePixelRatio(scale);
    // A new QImage holds undefined bytes, and any pixel left unpainted could count as ink below.
    image.fill(Qt::white);
    button->render(&image);
    // The limits start crossed, so a picture without any ink leaves right below left and fails the
    // assertion after the loop. Ink is any pixel darker than grey 60: black text is 0, while the
    // buttons' 0x00C0C000 comes to (192 * 16 + 192 * 5) / 32 = 126 and doesn't count.
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 60)
                left = std::min(left, x), right = std::max(right, x);
    ASSERT_GE(right, left);
    EXPECT_GE(left, int(contents.left() * scale));
    // QRect::right() is the last column inside, so one is added before scaling. With right() at 99
    // and scale 2 the bound is 200, one device pixel beyond the last inner one, 199.
    EXPECT_LE(right, int((contents.right() + 1) * scale));
    // Uses the tight bounding rectangle, the extent of the ink, since the advance width also
    // includes the blank space around the glyphs and would ask for more than is painted.
    qreal widest = 0;
    for (const QString& line : button->text().split(QLatin1Char('\n')))
        widest = std::max(widest, QFontMetricsF(button->font()).tightBoundingRect(line).width());
    // The outermost, faint pixels of the first and last glyph fall under the threshold.
    EXPECT_GE(right - left + 1, int(widest * scale) - int(3 * scale));
}

// Checks the caption twice: by font metrics, each line against the caption rectangle, then by the
// pixels painted, which also shows clipping that metrics can't.
TEST(AccountCaption, FitsItsButtonAtOneAndTwoTimesScale)
{
    MainWindowFixture f;
    auto& w = f.open();
    for (platform::OptionButton* button :
         {w.controls().account1Button, w.controls().account2Button}) {
        SCOPED_TRACE(button->text().toStdString());
        for (const QString& line : button->text().split(QLatin1Char('\n')))
            EXPECT_LE(QFontMetricsF(button->font()).horizontalAdvance(line),
                      button->captionRect().width());
        EXPECT_EQ(button->size(), QSize(106, 52));
        expectCaptionFits(button, 1);
        expectCaptionFits(button, 2);
    }
}

TEST(GridRows, NoRowIsCutAtTheTopEdgeOnOpeningOrAfterAnAccountSwitch)
{
    MainWindowFixture f;
    // Dates run from 2 to 31 January 2002. One file gets withdrawals only and the other deposits
    // only, so each account fills one grid and leaves the other empty.
    for (int i = 1; i <= 30; ++i) {
        const QString iso = QDate(2002, 1, 1).addDays(i).toString(Qt::ISODate);
        f.addRow("04827.mdb", "prelievi", qPrintable(iso), "P", "1");
        f.addRow("51736.mdb", "versamenti", qPrintable(iso), "V", "1");
    }
    auto& w = f.open();
    auto topRowIsWhole = [](platform::DataGrid* grid) {
        QTableView* view = grid->view();
        // rowAt gives -1 when no row lies at the viewport's top, so an empty grid passes.
        // Otherwise the row must begin exactly at 0: a row scrolled 5 pixels out of view would
        // report -5.
        const int top = view->rowAt(0);
        return top < 0 || view->rowViewportPosition(top) == 0;
    };
    EXPECT_TRUE(topRowIsWhole(w.controls().deposits.grid));
    EXPECT_TRUE(topRowIsWhole(w.controls().withdrawals.grid));
    QTest::mouseClick(w.controls().account2Button, Qt::LeftButton);
    EXPECT_TRUE(topRowIsWhole(w.controls().deposits.grid));
    EXPECT_TRUE(topRowIsWhole(w.controls().withdrawals.grid));
    QTest::mouseClick(w.controls().account1Button, Qt::LeftButton);
    // Only the withdrawals are looked at here, as the first account has no deposits.
    EXPECT_TRUE(topRowIsWhole(w.controls().withdrawals.grid));
    // Scrolled to the end, the last row stays whole and the top one too.
    w.controls().withdrawals.grid->view()->verticalScrollBar()->setValue(
        w.controls().withdrawals.grid->view()->verticalScrollBar()->maximum());
    EXPECT_TRUE(topRowIsWhole(w.controls().withdrawals.grid));
}

TEST(Calendar, StaysDarkOnLightUnderADarkTheme)
{
    // The palette belongs to the whole application, so it is saved and put back for the tests that
    // follow. No fatal assertion stands between the two calls that could skip the restoring.
    const QPalette before = QApplication::palette();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2D, 0x2D, 0x2D));
    dark.setColor(QPalette::WindowText, QColor(0xE0, 0xE0, 0xE0));
    dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    dark.setColor(QPalette::Text, QColor(0xE0, 0xE0, 0xE0));
    dark.setColor(QPalette::Button, QColor(0x3A, 0x3A, 0x3A));
    dark.setColor(QPalette::ButtonText, QColor(0xE0, 0xE0, 0xE0));
    QApplication::setPalette(dark);
    platform::MonthCalendar calendar;
    // The size of Calendario in the layout table: 2940 / 15 by 2670 / 15.
    calendar.resize(196, 178);
    calendar.setValue(QDate(2002, 3, 7));
    // Copied while the dark palette is still in force, because restoring the application's palette
    // could change what the calendar reports.
    const QPalette p = calendar.palette();
    QApplication::setPalette(before);
    for (const QPalette::ColorRole text : {QPalette::Text, QPalette::WindowText}) {
        const QPalette::ColorRole ground =
            text == QPalette::Text ? QPalette::Base : QPalette::Window;
        // The difference is signed, so strong contrast is not enough: the ground must be the
        // lighter one. The dark theme's own Base and Text would give 30 - 224 = -194 and fail.
        EXPECT_GT(qGray(p.color(ground).rgb()) - qGray(p.color(text).rgb()), 150);
    }
}

TEST(CalendarEntry, AMouseClickOnADayPutsItIntoTheGridAndIntoThePrintFromBox)
{
    MainWindowFixture f;
    f.addRow("04827.mdb", "versamenti", "2002-03-01", "A", "10");
    auto& w = f.open();
    // Brings up March, the month dayCell searches, with a day selected other than the one clicked
    // later.
    w.controls().calendar->setValue(QDate(2002, 3, 1));
    QTableView* days = w.controls().calendar->findChild<QTableView*>();
    ASSERT_NE(days, nullptr);
    // The cell of 7 March 2002, a Thursday, found by its text among the days of March.
    auto dayCell = [&](int day) {
        for (int r = 0; r < days->model()->rowCount(); ++r)
            for (int c = 0; c < days->model()->columnCount(); ++c) {
                const QModelIndex i = days->model()->index(r, c);
                // Row 0 holds the day names. Row 1 may begin with the end of February: with weeks
                // from Monday it reads 25 to 28, then 1 to 3, so a number above 20 there is not a
                // March day. April's days come after March's in this order and are never reached
                // first.
                if (i.data().toInt() == day && r > 0 && !(r == 1 && day > 20))
                    return days->visualRect(i).center();
            }
        // A day that isn't found gives the point (0, 0), which is no day cell, so the checks after
        // the click report it.
        return QPoint();
    };
    // Chooses where the day will go: the date cell of the first row has to be current before the
    // calendar is clicked.
    testsupport::clickCell(w.controls().deposits.grid, 0, 0);
    // Sent to the viewport, since that is where an item view receives its mouse events and what
    // visualRect's coordinates refer to.
    QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, dayCell(7));
    EXPECT_EQ(w.controls().calendar->value(), QDate(2002, 3, 7));
    EXPECT_EQ(w.controls().deposits.grid->columns(0).text(), QStringLiteral("07/03/2002"));
    // Moves off the edited row, so that the change is written before the file is read.
    w.controls().deposits.grid->setCurrentCell(1, 1);
    // Comparing the whole list shows that the row was changed in place: an added second row would
    // fail too.
    EXPECT_EQ(f.rowsInFile("04827.mdb", "versamenti"), QStringList{"2002-03-07|A|10.0"});

    // Redirects the next day clicked from the grid to the print box. Day 12 differs from the 7
    // used before, so a leftover value can't pass.
    QTest::mouseClick(w.controls().printFromButton, Qt::LeftButton);
    QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, dayCell(12));
    EXPECT_EQ(w.controls().printFromBox->text(), QStringLiteral("12/03/2002"));
}

} // namespace
