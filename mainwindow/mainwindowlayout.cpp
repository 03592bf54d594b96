// The main window's controls at their places, sizes, colours and fonts. Labels, shapes and images
// are created first and windowed controls after them, so the windowed ones are drawn on top.

#include "ledger/accounttable.h"
#include "ledger/schema.h"
#include "mainwindow/accountbuttons.h"
#include "mainwindow/mainwindow.h"
#include "platform/controls/bgrcolors.h"
#include "platform/controls/fonts.h"
#include "platform/controls/imagecontrol.h"
#include "platform/controls/label.h"
#include "platform/controls/monthcalendar.h"
#include "platform/controls/optionbutton.h"
#include "platform/controls/shape.h"
#include "platform/controls/textbox.h"
#include "platform/data/datasource.h"
#include "platform/grid/datagrid.h"

#include <QButtonGroup>

namespace mainwindow
{

namespace
{

using platform::bgr::kBlue192;
using platform::bgr::kRed192;
using platform::bgr::kWhite;
using platform::bgr::kYellow;
// The deposits total's box.
constexpr unsigned kGreen = platform::bgr::kGreen192;

// The calls below leave bold at its default; the lire labels and the quick withdrawal button take
// platform::defaultFont() instead.
QFont sansSerif(double points, bool bold = true)
{
    return platform::layoutFont(QStringLiteral("MS Sans Serif"), points, bold);
}

// Positions and sizes are on the scale of setClientSizeTwips: 1635 twips are 109 pixels at 96 dpi.
// Text set here runs none of the window's handlers, because connectHandlers comes after
// buildLayout.
platform::Label* makeLabel(QWidget* parent, const char* name, int l, int t, int w, int h,
                           const QString& caption, unsigned fore, const QFont& font)
{
    auto* label = new platform::Label(parent);
    label->setObjectName(QLatin1String(name));
    platform::Form::place(label, l, t, w, h);
    label->setText(caption);
    label->setForeColor(fore);
    label->setFont(font);
    return label;
}

// An opaque box with a thin border: the totals, the balance and the account and date captions.
platform::Label* makeBox(QWidget* parent, const char* name, int l, int t, int w, int h,
                         unsigned back, unsigned fore, const QFont& font, Qt::Alignment align)
{
    // The box starts empty; its text is written when load reaches visualizza or, with no readable
    // account, showNoAccount.
    auto* box = makeLabel(parent, name, l, t, w, h, QString(), fore, font);
    box->setOpaque(true);
    box->setBackColor(back);
    box->setBorder(true);
    box->setAlignment(align | Qt::AlignVCenter);
    return box;
}

// The frames share the grids' left edge and width, so only strips above and below a grid can show:
// the deposits frame spans 225 to 3075 and its grid 315 to 2970, leaving 90 above and 105 below.
// Moving or resizing a grid in buildGrids means changing these numbers too.
platform::Shape* makeHighlight(QWidget* parent, const char* name, int top)
{
    auto* shape = new platform::Shape(parent);
    shape->setObjectName(QLatin1String(name));
    platform::Form::place(shape, 135, top, 8025, 2850);
    shape->setBackColor(platform::bgr::kRed);
    shape->setFillColor(kYellow);
    shape->setBorderColor(platform::bgr::kBlack);
    shape->hide();
    return shape;
}

platform::Label* makeEuroSign(QWidget* parent, const char* name, int top)
{
    auto* sign = makeLabel(parent, name, 8505, top, 240, 330, QString(QChar(0x20AC)), kYellow,
                           platform::layoutFont(QStringLiteral("Arial"), 14.25, true));
    return sign;
}

QPushButton* makeButton(QWidget* parent, const char* name, int l, int t, int w, int h,
                        const QString& caption, const QFont& font)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    platform::Form::place(button, l, t, w, h);
    button->setFont(font);
    // Qt makes push buttons in a dialog auto-default, so Enter pressed elsewhere in the window
    // could set one off, such as a print button.
    button->setAutoDefault(false);
    return button;
}

platform::ImageControl* makeImage(QWidget* parent, const char* name)
{
    auto* image = new platform::ImageControl(parent);
    image->setObjectName(QLatin1String(name));
    return image;
}

} // namespace

// The constructor runs this once, before connectHandlers and load, which use the control pointers
// stored here without a null check.
void MainWindow::buildLayout()
{
    setWindowTitle(QStringLiteral("Gestione Conto Corrente "));
    setBackColor(platform::bgr::kBrown);
    setClientSizeTwips(12975, 6255);

    // Comes first because it assigns each pane as a whole: a control pointer stored in a pane
    // earlier would be reset to its default.
    describeLedgers();
    // The creation order is the drawing order, and among the windowed controls the tab order.
    buildHighlights();
    buildTotalsBlock();
    buildHiddenControls();
    buildGrids();
    buildCalendar();
    buildAccountButtons();
    buildQuickWithdrawalButton();
    buildPrintControls();
    // Needs the grids already built, since it binds each source through pane->grid.
    buildDataSources();
}

// What each pane's ledger is, and its figures in the state record.
void MainWindow::describeLedgers()
{
    // The sum and order pointers lead into the window's own state, so one routine serves both
    // ledgers: sumLedgerInto writes *pane.sum, and showBalance reads the same figures as sommaVers
    // and sommaPrel. Deposits of 500 and withdrawals of 120 give a balance of 380.
    controls_.deposits = {.table = ledger::kDepositsTable,
                          .amountField = ledger::kDepositsAmount,
                          .caption = "Versamenti",
                          .dateTarget = DateTarget::DepositsGrid,
                          .printLedger = PrintLedger::Deposits,
                          .sum = &state.sommaVers,
                          .order = &state.ordineVers};
    controls_.withdrawals = {.table = ledger::kWithdrawalsTable,
                             .amountField = ledger::kWithdrawalsAmount,
                             .caption = "Prelievi",
                             .dateTarget = DateTarget::WithdrawalsGrid,
                             .printLedger = PrintLedger::Withdrawals,
                             .sum = &state.sommaPrel,
                             .order = &state.ordinePrel};
}

// The frame shown around the grid whose ledger is selected.
void MainWindow::buildHighlights()
{
    MainWindowControls& c = controls_;
    c.deposits.highlight = makeHighlight(this, "Shape1", 225);
    c.withdrawals.highlight = makeHighlight(this, "Shape2", 3195);
}

// Captions, euro signs, totals, balance and their lire equivalents.
void MainWindow::buildTotalsBlock()
{
    MainWindowControls& c = controls_;
    const QFont regular825 = platform::defaultFont();
    c.deposits.totalCaption =
        makeLabel(this, "Label1", 8775, 3285, 1635, 195, QStringLiteral("Totale versamenti"),
                  kWhite, sansSerif(8.25));
    c.deposits.euroSign = makeEuroSign(this, "Label10", 3510);
    // A change of this caption runs showLire through connectLedgerPane, so the lire label follows
    // the total without a call of its own.
    c.deposits.total = makeBox(this, "TotVers", 8790, 3525, 2130, 315, kGreen, kWhite,
                               sansSerif(9.75), Qt::AlignRight);
    c.deposits.lire =
        makeLabel(this, "Label6", 8820, 3870, 2085, 195, QString(), kWhite, regular825);
    c.deposits.lire->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    c.withdrawals.totalCaption =
        makeLabel(this, "Label2", 8820, 4185, 1575, 255, QStringLiteral("Totale prelievi"), kWhite,
                  sansSerif(8.25));
    c.withdrawals.euroSign = makeEuroSign(this, "Label12", 4455);
    c.withdrawals.total = makeBox(this, "TotPrel", 8790, 4455, 2130, 315, kRed192, kWhite,
                                  sansSerif(9.75), Qt::AlignRight);
    c.withdrawals.lire =
        makeLabel(this, "Label7", 8820, 4815, 2085, 195, QString(), kWhite, regular825);
    c.withdrawals.lire->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    c.balanceCaption = makeLabel(this, "Label3", 8775, 5175, 615, 255, QStringLiteral("Saldo"),
                                 kWhite, sansSerif(8.25));
    c.balanceEuroSign = makeEuroSign(this, "Label11", 5445);
    // Red is only the starting colour: showBalance sets it again after each computation, green
    // when the figure rounded to cents is zero or more, red when it is negative or there is no
    // balance.
    c.balance = makeBox(this, "SalD", 8790, 5445, 2130, 315, kRed192, kWhite, sansSerif(9.75),
                        Qt::AlignRight);
    c.balanceLire = makeLabel(this, "Label8", 8820, 5805, 2085, 195, QString(), kWhite, regular825);
    c.balanceLire->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// Below the client height: they hold captions and click behaviour but are never in view.
void MainWindow::buildHiddenControls()
{
    MainWindowControls& c = controls_;
    // With a top of 7110 against a client height of 6255 this box is out of view, yet it must
    // exist: visualizza and showNoAccount set its caption without checking the pointer.
    c.accountTitle = makeBox(this, "Label9", 450, 7110, 5685, 420, kBlue192, kWhite,
                             sansSerif(13.5), Qt::AlignHCenter);
    c.todayDate = makeBox(this, "Label4", 1080, 7650, 3015, 435, kBlue192, kYellow, sansSerif(13.5),
                          Qt::AlignHCenter);
    c.todayWeekday =
        makeLabel(this, "Label5", 5490, 7830, 1095, 195, QString(), kYellow, sansSerif(8.25));
    // The exit image and the two frames it flies with; places and pictures come from the exit
    // animation's set-up.
    c.openWingsImage = makeImage(this, "OpenWings");
    c.exitImage = makeImage(this, "Main");
    c.closeWingsImage = makeImage(this, "CloseWings");
}

void MainWindow::buildCalendar()
{
    MainWindowControls& c = controls_;
    c.calendar = new platform::MonthCalendar(this);
    c.calendar->setObjectName(QStringLiteral("Calendario"));
    place(c.calendar, 8235, 225, 2940, 2670);
    c.calendar->setFont(platform::layoutFont(QStringLiteral("Arial"), 9, true));
}

void MainWindow::buildAccountButtons()
{
    MainWindowControls& c = controls_;
    // showAccountButton reaches this group through account1Button->group() and lifts its
    // exclusivity for a moment when no button is to stay pressed, as with an account chosen under
    // "Altri conti…".
    auto* accounts = new QButtonGroup(this);
    accounts->setExclusive(true);
    platform::OptionButton** buttons[] = {&c.account1Button, &c.account2Button, &c.account3Button};
    for (int i = 0; i < 3; ++i) {
        auto* button = new platform::OptionButton(this);
        // The account table supplies just the object name here; the text on the button comes from
        // showAccountCaptions below.
        button->setObjectName(QLatin1String(ledger::kAccounts[size_t(i)].button));
        styleAccountButton(button);
        // The tops are 225, 1170 and 2115, with 165 between buttons. The third ends at 2895, which
        // leaves room for "Altri conti…" from 2955 to 3435, above the print button at 3510.
        place(button, 11250, 225 + 945 * i, 1590, 780);
        accounts->addButton(button, i);
        *buttons[i] = button;
    }
    // In the same column, in the gap under the third button.
    c.otherAccountsButton = makeButton(this, "AltriConti", 11250, 2955, 1590, 480,
                                       QStringLiteral("Altri conti…"), sansSerif(9.75));
    c.otherAccountsButton->hide();
    showAccountCaptions();
}

// Over the withdrawals' lire label: it fills the monthly withdrawal into the withdrawals grid.
void MainWindow::buildQuickWithdrawalButton()
{
    MainWindowControls& c = controls_;
    // Created after the label, so it is drawn over it. It covers the left 1425 of the label's
    // 2085, and the lire figure, aligned right, keeps the remaining 660: a wider button or a
    // longer figure would make them overlap.
    c.quickWithdrawalButton = makeButton(this, "Command3", 8820, 4830, 1425, 225,
                                         QStringLiteral("Azione Aiuto"), platform::defaultFont());
}

// "Stampa dal....", the print-from box and its "OK!", both hidden until asked for, and
// "Stampa tutto".
void MainWindow::buildPrintControls()
{
    MainWindowControls& c = controls_;
    // At 1500 wide from 11295, the print buttons are centred under the account buttons, 1590 wide
    // from 11250: both have their middle at 12045.
    c.printFromButton = makeButton(this, "Command2", 11295, 3510, 1500, 600,
                                   QStringLiteral("Stampa dal...."), sansSerif(9.75));
    c.printFromBox = new platform::TextBox(this);
    c.printFromBox->setObjectName(QStringLiteral("Text1"));
    place(c.printFromBox, 11295, 4275, 1500, 285);
    // Nothing can be typed here, so the date comes from code: selecting an account puts in the day
    // ten days before today, for example 5 March on 15 March.
    c.printFromBox->setReadOnly(true);
    c.printFromBox->setAlignment(Qt::AlignCenter);
    c.printFromBox->setBackColor(kBlue192);
    c.printFromBox->setForeColor(kWhite);
    c.printFromBox->setFont(sansSerif(8.25));
    c.printFromBox->hide();
    c.printFromOkButton =
        makeButton(this, "ok", 11835, 4680, 555, 240, QStringLiteral("OK!"), sansSerif(8.25));
    c.printFromOkButton->hide();
    c.printAllButton = makeButton(this, "Command1", 11295, 5355, 1500, 600,
                                  QStringLiteral("Stampa tutto"), sansSerif(9.75));
}

// The two ledgers' data sources, bound to their grids.
void MainWindow::buildDataSources()
{
    // These names pair with panes() by position, deposits first, so a change of that order would
    // swap the two object names.
    const char* names[] = {"Data1", "Data2"};
    for (int i = 0; i < 2; ++i) {
        LedgerPane& pane = *controls_.panes()[size_t(i)];
        pane.source = new platform::DataSource(this);
        pane.source->setObjectName(QLatin1String(names[i]));
        pane.source->setCaption(QString::fromUtf8(pane.caption));
    }
    // No file has been read at this point: the rows arrive later, when selectAccount has both
    // sources adopt what readAccount returned.
    for (LedgerPane* pane : controls_.panes())
        pane->grid->setDataSource(pane->source);
}

void MainWindow::buildGrids()
{
    MainWindowControls& c = controls_;
    struct GridSettings {
        platform::DataGrid** grid;
        const char* name;
        int top;
        const char* caption;
        unsigned back;
    };
    // The deposits grid is created first, so it also comes first in the tab order.
    const GridSettings settings[] = {
        {&c.deposits.grid, "DBGrid1", 315, "VERSAMENTI", platform::bgr::kGreen128},
        {&c.withdrawals.grid, "DBGrid2", 3285, "PRELIEVI", kRed192},
    };
    for (const GridSettings& s : settings) {
        auto* grid = new platform::DataGrid(this);
        grid->setObjectName(QLatin1String(s.name));
        place(grid, 135, s.top, 8025, 2655);
        // The bytes are read as Latin-1, which suits these plain ASCII captions; one with an
        // accent would need QString::fromUtf8, as buildDataSources uses.
        grid->setCaption(QLatin1String(s.caption));
        grid->setBackColor(s.back);
        grid->setForeColor(kWhite);
        grid->setCellFont(sansSerif(8.25));
        grid->setHeadFont(sansSerif(8.25));
        // Rows written or deleted in the grid reach the totals through the afterUpdate and
        // afterDelete handlers of connectLedgerPane.
        grid->setAllowUpdate(true);
        grid->setAllowAddNew(true);
        grid->setAllowDelete(true);
        grid->setAllowRowSizing(true);
        grid->setRecordSelectors(true);
        grid->setWrapCellPointer(true);
        *s.grid = grid;
    }
}

} // namespace mainwindow
