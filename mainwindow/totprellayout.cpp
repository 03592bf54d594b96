// The main window's controls at their places, sizes, colours and fonts. Labels, shapes and images
// are created first and windowed controls after them, so the windowed ones are drawn on top.

#include "ledger/accounttable.h"
#include "mainwindow/totprel.h"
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

// Values are 0x00BBGGRR, red in the low byte: 0x0000FFFF lights red and green and so is yellow,
// and 0x000000C0 is red at 192, not blue.
constexpr unsigned kWhite = 0x00FFFFFF;
constexpr unsigned kYellow = 0x0000FFFF;
constexpr unsigned kGreen = 0x0000C000;
constexpr unsigned kRed192 = 0x000000C0;
constexpr unsigned kBlue192 = 0x00C00000;

// Bold unless told otherwise, the reverse of layoutFont(), so sansSerif(8.25) and defaultFont()
// differ only in weight.
QFont sansSerif(double points, bool bold = true)
{
    return platform::layoutFont(QStringLiteral("MS Sans Serif"), points, bold);
}

// Places the label in twips and fills it with setText(), not setCaption(), so building the layout
// raises no change(). The parent owns the label, as it does all the controls made here.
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
    // Starts with no text; the colours and the frame show even while it is empty.
    auto* box = makeLabel(parent, name, l, t, w, h, QString(), fore, font);
    box->setOpaque(true);
    box->setBackColor(back);
    box->setBorder(true);
    // Callers pass the horizontal alignment only; the vertical centring is added here.
    box->setAlignment(align | Qt::AlignVCenter);
    return box;
}

// A yellow backing for one grid, hidden at first. It has the grid's left edge and width but is
// taller, so when shown it can be seen only as a strip above and below the grid. For the first
// pair the shape spans 225 to 3075 and the grid 315 to 2970, leaving 90 twips above and 105 below.
// Move a grid and its shape together.
platform::Shape* makeHighlight(QWidget* parent, const char* name, int top)
{
    auto* shape = new platform::Shape(parent);
    shape->setObjectName(QLatin1String(name));
    platform::Form::place(shape, 135, top, 8025, 2850);
    shape->setBackColor(0x000000FF);
    shape->setFillColor(kYellow);
    shape->setBorderColor(0x00000000);
    shape->hide();
    return shape;
}

// Ends at 8505 + 240 = 8745, 45 twips left of the total boxes at 8790. The character is given by
// its code point, so it does not depend on the encoding of the source.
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
    // In a dialog a push button is an auto-default one unless told otherwise, and Enter in another
    // control could then press it.
    button->setAutoDefault(false);
    return button;
}

// Sets neither picture nor place: the image paints nothing until it is given a picture.
platform::ImageControl* makeImage(QWidget* parent, const char* name)
{
    auto* image = new platform::ImageControl(parent);
    image->setObjectName(QLatin1String(name));
    return image;
}

} // namespace

// Creates every control and stores it in its field, so it must run before other code uses those
// fields. The order of creation is also the stacking order: a control moved earlier may end up
// behind one it should cover.
void TotPrel::buildLayout()
{
    setWindowTitle(QStringLiteral("Gestione Conto Corrente "));
    setBackColor(0x00404080);
    setClientSizeTwips(12975, 6255);

    // Made before the grids, which must cover all but the edges of these shapes.
    Shape1 = makeHighlight(this, "Shape1", 225);
    Shape2 = makeHighlight(this, "Shape2", 3195);

    const QFont regular825 = platform::defaultFont();
    Label1 = makeLabel(this, "Label1", 8775, 3285, 1635, 195, QStringLiteral("Totale versamenti"),
                       kWhite, sansSerif(8.25));
    Label10 = makeEuroSign(this, "Label10", 3510);
    TotVers = makeBox(this, "TotVers", 8790, 3525, 2130, 315, kGreen, kWhite, sansSerif(9.75),
                      Qt::AlignRight);
    // The small line under a total, empty for now. Aligned right it ends at 10905, just inside the
    // box above it, which ends at 8790 + 2130 = 10920.
    Label6 = makeLabel(this, "Label6", 8820, 3870, 2085, 195, QString(), kWhite, regular825);
    Label6->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2 = makeLabel(this, "Label2", 8820, 4185, 1575, 255, QStringLiteral("Totale prelievi"),
                       kWhite, sansSerif(8.25));
    Label12 = makeEuroSign(this, "Label12", 4455);
    // The object name is not the field's name: a lookup by name, such as findChild(), must ask for
    // TotPrel.
    TotPrelLabel = makeBox(this, "TotPrel", 8790, 4455, 2130, 315, kRed192, kWhite, sansSerif(9.75),
                           Qt::AlignRight);
    Label7 = makeLabel(this, "Label7", 8820, 4815, 2085, 195, QString(), kWhite, regular825);
    Label7->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label3 = makeLabel(this, "Label3", 8775, 5175, 615, 255, QStringLiteral("Saldo"), kWhite,
                       sansSerif(8.25));
    Label11 = makeEuroSign(this, "Label11", 5445);
    SalD = makeBox(this, "SalD", 8790, 5445, 2130, 315, kRed192, kWhite, sansSerif(9.75),
                   Qt::AlignRight);
    Label8 = makeLabel(this, "Label8", 8820, 5805, 2085, 195, QString(), kWhite, regular825);
    Label8->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Below the client height: they hold captions and click behaviour but are never in view.
    Label9 = makeBox(this, "Label9", 450, 7110, 5685, 420, kBlue192, kWhite, sansSerif(13.5),
                     Qt::AlignHCenter);
    Label4 = makeBox(this, "Label4", 1080, 7650, 3015, 435, kBlue192, kYellow, sansSerif(13.5),
                     Qt::AlignHCenter);
    Label5 = makeLabel(this, "Label5", 5490, 7830, 1095, 195, QString(), kYellow, sansSerif(8.25));
    // The exit image and the two frames it flies with; places and pictures come from the exit
    // animation's set-up.
    OpenWings = makeImage(this, "OpenWings");
    Main = makeImage(this, "Main");
    CloseWings = makeImage(this, "CloseWings");

    // Has to come after the shapes, to lie over them, and before the data sources are attached
    // below, which needs both grid pointers.
    buildGrids();

    Calendario = new platform::MonthCalendar(this);
    Calendario->setObjectName(QStringLiteral("Calendario"));
    place(Calendario, 8235, 225, 2940, 2670);
    Calendario->setFont(platform::layoutFont(QStringLiteral("Arial"), 9, true));

    auto* accounts = new QButtonGroup(this);
    accounts->setExclusive(true);
    // Addresses of the fields, so that the loop can fill them. Button i, row i of kAccounts and id
    // i in the group all mean the same account; a change in the table's order changes which
    // account Option1 stands for.
    platform::OptionButton** buttons[] = {&Option1, &Option2, &Option3};
    for (int i = 0; i < 3; ++i) {
        auto* button = new platform::OptionButton(this);
        button->setObjectName(QLatin1String(ledger::kAccounts[size_t(i)].button));
        // The caption is read as UTF-8 and may hold accented letters; the object name above is
        // read as Latin-1 and should stay plain ASCII.
        button->setText(QString::fromUtf8(ledger::kAccounts[size_t(i)].caption));
        // Tops are 225, 1170 and 2115, with 165 twips between buttons; the last ends at 2895,
        // level with the bottom of the calendar.
        place(button, 11250, 225 + 945 * i, 1590, 780);
        button->setBackColor(0x00C0C000);
        button->setForeColor(0x00000000);
        button->setFont(sansSerif(12));
        button->setAutoDefault(false);
        // A hidden account keeps its slot: the buttons below it do not move up.
        button->setVisible(ledger::kAccounts[size_t(i)].visible);
        // Must follow the text, size, colours and font: it measures the caption against the room
        // inside the styled border and may switch to the narrow face, which a later setFont()
        // would undo.
        button->fitCaption();
        accounts->addButton(button, i);
        *buttons[i] = button;
    }

    Command3 = makeButton(this, "Command3", 8820, 4830, 1425, 225, QStringLiteral("Azione Aiuto"),
                          regular825);
    Command2 = makeButton(this, "Command2", 11295, 3510, 1500, 600,
                          QStringLiteral("Stampa dal...."), sansSerif(9.75));
    // Text1 and ok start hidden, in the gap between Command2, which ends at 4110, and Command1,
    // which begins at 5355.
    Text1 = new platform::TextBox(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    place(Text1, 11295, 4275, 1500, 285);
    Text1->setReadOnly(true);
    Text1->setAlignment(Qt::AlignCenter);
    Text1->setBackColor(kBlue192);
    Text1->setForeColor(kWhite);
    Text1->setFont(sansSerif(8.25));
    Text1->hide();
    ok = makeButton(this, "ok", 11835, 4680, 555, 240, QStringLiteral("OK!"), sansSerif(8.25));
    ok->hide();
    Command1 = makeButton(this, "Command1", 11295, 5355, 1500, 600, QStringLiteral("Stampa tutto"),
                          sansSerif(9.75));

    Data1 = new platform::DataSource(this);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data1->setCaption(QStringLiteral("Versamenti"));
    Data2 = new platform::DataSource(this);
    Data2->setObjectName(QStringLiteral("Data2"));
    Data2->setCaption(QStringLiteral("Prelievi"));
    // Data1 feeds the upper grid and Data2 the lower one; the captions of source and grid agree,
    // so swap neither alone.
    DBGrid1->setDataSource(Data1);
    DBGrid2->setDataSource(Data2);
}

// Builds both grids from one table, so that they differ only in name, top, caption and back
// colour; whatever is set in the loop applies to both.
void TotPrel::buildGrids()
{
    struct GridSettings {
        // Points at the form's field, which the end of the loop body fills; until then the field
        // must not be used.
        platform::DataGrid** grid;
        const char* name;
        int top;
        const char* caption;
        unsigned back;
    };
    const GridSettings settings[] = {
        {&DBGrid1, "DBGrid1", 315, "VERSAMENTI", 0x00008000},
        {&DBGrid2, "DBGrid2", 3285, "PRELIEVI", 0x000000C0},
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
