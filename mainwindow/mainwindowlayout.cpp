// The main window's controls at their places, sizes, colours and fonts. Labels, shapes and images
// are created first and windowed controls after them, so the windowed ones are drawn on top.

#include "ledger/accounttable.h"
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

QFont sansSerif(double points, bool bold = true)
{
    return platform::layoutFont(QStringLiteral("MS Sans Serif"), points, bold);
}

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
    auto* box = makeLabel(parent, name, l, t, w, h, QString(), fore, font);
    box->setOpaque(true);
    box->setBackColor(back);
    box->setBorder(true);
    box->setAlignment(align | Qt::AlignVCenter);
    return box;
}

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

void MainWindow::buildLayout()
{
    setWindowTitle(QStringLiteral("Gestione Conto Corrente "));
    setBackColor(platform::bgr::kBrown);
    setClientSizeTwips(12975, 6255);

    // The creation order is the drawing order, and among the windowed controls the tab order.
    buildHighlights();
    buildTotalsBlock();
    buildHiddenControls();
    buildGrids();
    buildCalendar();
    buildAccountButtons();
    buildQuickWithdrawalButton();
    buildPrintControls();
    buildDataSources();
}

// The frame shown around the grid whose ledger is selected.
void MainWindow::buildHighlights()
{
    depositsHighlight = makeHighlight(this, "Shape1", 225);
    withdrawalsHighlight = makeHighlight(this, "Shape2", 3195);
}

// Captions, euro signs, totals, balance and their lire equivalents.
void MainWindow::buildTotalsBlock()
{
    const QFont regular825 = platform::defaultFont();
    depositsTotalCaption = makeLabel(this, "Label1", 8775, 3285, 1635, 195,
                                     QStringLiteral("Totale versamenti"), kWhite, sansSerif(8.25));
    depositsEuroSign = makeEuroSign(this, "Label10", 3510);
    depositsTotal = makeBox(this, "TotVers", 8790, 3525, 2130, 315, kGreen, kWhite, sansSerif(9.75),
                            Qt::AlignRight);
    depositsLire = makeLabel(this, "Label6", 8820, 3870, 2085, 195, QString(), kWhite, regular825);
    depositsLire->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    withdrawalsTotalCaption = makeLabel(this, "Label2", 8820, 4185, 1575, 255,
                                        QStringLiteral("Totale prelievi"), kWhite, sansSerif(8.25));
    withdrawalsEuroSign = makeEuroSign(this, "Label12", 4455);
    withdrawalsTotal = makeBox(this, "TotPrel", 8790, 4455, 2130, 315, kRed192, kWhite,
                               sansSerif(9.75), Qt::AlignRight);
    withdrawalsLire =
        makeLabel(this, "Label7", 8820, 4815, 2085, 195, QString(), kWhite, regular825);
    withdrawalsLire->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    balanceCaption = makeLabel(this, "Label3", 8775, 5175, 615, 255, QStringLiteral("Saldo"),
                               kWhite, sansSerif(8.25));
    balanceEuroSign = makeEuroSign(this, "Label11", 5445);
    balance = makeBox(this, "SalD", 8790, 5445, 2130, 315, kRed192, kWhite, sansSerif(9.75),
                      Qt::AlignRight);
    balanceLire = makeLabel(this, "Label8", 8820, 5805, 2085, 195, QString(), kWhite, regular825);
    balanceLire->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// Below the client height: they hold captions and click behaviour but are never in view.
void MainWindow::buildHiddenControls()
{
    accountTitle = makeBox(this, "Label9", 450, 7110, 5685, 420, kBlue192, kWhite, sansSerif(13.5),
                           Qt::AlignHCenter);
    todayDate = makeBox(this, "Label4", 1080, 7650, 3015, 435, kBlue192, kYellow, sansSerif(13.5),
                        Qt::AlignHCenter);
    todayWeekday =
        makeLabel(this, "Label5", 5490, 7830, 1095, 195, QString(), kYellow, sansSerif(8.25));
    // The exit image and the two frames it flies with; places and pictures come from the exit
    // animation's set-up.
    openWingsImage = makeImage(this, "OpenWings");
    exitImage = makeImage(this, "Main");
    closeWingsImage = makeImage(this, "CloseWings");
}

void MainWindow::buildCalendar()
{
    calendar = new platform::MonthCalendar(this);
    calendar->setObjectName(QStringLiteral("Calendario"));
    place(calendar, 8235, 225, 2940, 2670);
    calendar->setFont(platform::layoutFont(QStringLiteral("Arial"), 9, true));
}

void MainWindow::buildAccountButtons()
{
    auto* accounts = new QButtonGroup(this);
    accounts->setExclusive(true);
    platform::OptionButton** buttons[] = {&account1Button, &account2Button, &account3Button};
    for (int i = 0; i < 3; ++i) {
        auto* button = new platform::OptionButton(this);
        button->setObjectName(QLatin1String(ledger::kAccounts[size_t(i)].button));
        styleAccountButton(button);
        place(button, 11250, 225 + 945 * i, 1590, 780);
        accounts->addButton(button, i);
        *buttons[i] = button;
    }
    // In the same column, in the gap under the third button.
    otherAccountsButton = makeButton(this, "AltriConti", 11250, 2955, 1590, 480,
                                     QStringLiteral("Altri conti…"), sansSerif(9.75));
    otherAccountsButton->hide();
    showAccountCaptions();
}

// Over the withdrawals' lire label: it fills the monthly withdrawal into the withdrawals grid.
void MainWindow::buildQuickWithdrawalButton()
{
    quickWithdrawalButton = makeButton(this, "Command3", 8820, 4830, 1425, 225,
                                       QStringLiteral("Azione Aiuto"), platform::defaultFont());
}

// "Stampa dal....", the print-from box and its "OK!", both hidden until asked for, and
// "Stampa tutto".
void MainWindow::buildPrintControls()
{
    printFromButton = makeButton(this, "Command2", 11295, 3510, 1500, 600,
                                 QStringLiteral("Stampa dal...."), sansSerif(9.75));
    printFromBox = new platform::TextBox(this);
    printFromBox->setObjectName(QStringLiteral("Text1"));
    place(printFromBox, 11295, 4275, 1500, 285);
    printFromBox->setReadOnly(true);
    printFromBox->setAlignment(Qt::AlignCenter);
    printFromBox->setBackColor(kBlue192);
    printFromBox->setForeColor(kWhite);
    printFromBox->setFont(sansSerif(8.25));
    printFromBox->hide();
    printFromOkButton =
        makeButton(this, "ok", 11835, 4680, 555, 240, QStringLiteral("OK!"), sansSerif(8.25));
    printFromOkButton->hide();
    printAllButton = makeButton(this, "Command1", 11295, 5355, 1500, 600,
                                QStringLiteral("Stampa tutto"), sansSerif(9.75));
}

// The two ledgers' data sources, bound to their grids.
void MainWindow::buildDataSources()
{
    depositsSource = new platform::DataSource(this);
    depositsSource->setObjectName(QStringLiteral("Data1"));
    depositsSource->setCaption(QStringLiteral("Versamenti"));
    withdrawalsSource = new platform::DataSource(this);
    withdrawalsSource->setObjectName(QStringLiteral("Data2"));
    withdrawalsSource->setCaption(QStringLiteral("Prelievi"));
    depositsGrid->setDataSource(depositsSource);
    withdrawalsGrid->setDataSource(withdrawalsSource);
}

void MainWindow::buildGrids()
{
    struct GridSettings {
        platform::DataGrid** grid;
        const char* name;
        int top;
        const char* caption;
        unsigned back;
    };
    const GridSettings settings[] = {
        {&depositsGrid, "DBGrid1", 315, "VERSAMENTI", platform::bgr::kGreen128},
        {&withdrawalsGrid, "DBGrid2", 3285, "PRELIEVI", kRed192},
    };
    for (const GridSettings& s : settings) {
        auto* grid = new platform::DataGrid(this);
        grid->setObjectName(QLatin1String(s.name));
        place(grid, 135, s.top, 8025, 2655);
        grid->setCaption(QLatin1String(s.caption));
        grid->setBackColor(s.back);
        grid->setForeColor(kWhite);
        grid->setCellFont(sansSerif(8.25));
        grid->setHeadFont(sansSerif(8.25));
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
