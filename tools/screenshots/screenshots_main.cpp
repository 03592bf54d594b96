// gestione-cc-screenshots: draws the main window and the report preview into PNG files, offscreen,
// on sample data ending at a fixed date, so the pictures change only when the program does.
//
//   gestione-cc-screenshots <folder> <name> [--dark] [--preview | --summary | --help]
//                           [--accounts] [--accounts-dialog]
//
// writes <folder>/<name>.png: the main window (with the deposits ledger selected), or with
// --preview the preview window of the deposits report, --summary the "Riepilogo" window on the
// sample data's last year (with --preview its print preview), --help the "Guida" window.
// --accounts gives the data folder an account setting of its own, with four shown accounts and
// one hidden; --accounts-dialog draws "Conti…" over those accounts. --dark puts a dark desktop
// palette under the window, as a dark theme would. The locale and the scale come from the
// environment, as for the program; tools/screenshots.sh sets them.
#include "mainwindow/accountsdialog.h"
#include "mainwindow/helpwindow.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/summarywindow.h"
#include "platform/controls/monthcalendar.h"
#include "platform/controls/toolkittranslations.h"
#include "platform/core/displayformat.h"
#include "platform/core/passwordsetting.h"
#include "platform/core/programpath.h"
#include "platform/grid/datagrid.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportpreview.h"
#include "printing/printcommands.h"
#include "setup/setup.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QPrintPreviewWidget>
#include <QStyleFactory>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>

namespace
{

const QDate kToday(2026, 12, 22);

QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x2D, 0x2D, 0x2D));
    p.setColor(QPalette::WindowText, QColor(0xE0, 0xE0, 0xE0));
    p.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    p.setColor(QPalette::AlternateBase, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::Text, QColor(0xE0, 0xE0, 0xE0));
    p.setColor(QPalette::Button, QColor(0x3A, 0x3A, 0x3A));
    p.setColor(QPalette::ButtonText, QColor(0xE0, 0xE0, 0xE0));
    p.setColor(QPalette::Highlight, QColor(0x3D, 0x6E, 0xB4));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(0x2D, 0x2D, 0x2D));
    p.setColor(QPalette::ToolTipText, QColor(0xE0, 0xE0, 0xE0));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x70, 0x70, 0x70));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x70, 0x70, 0x70));
    return p;
}

int fail(const char* what)
{
    std::fprintf(stderr, "Errore: %s\n", what);
    return 1;
}

// A left click as the user gives it: a press and a release at the same point.
void click(QWidget* widget, QPoint at)
{
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// What the arguments ask to draw.
struct Request {
    bool dark = false;
    bool preview = false;
    bool accountsDialog = false;
    bool ownAccounts = false;
    bool summary = false;
    bool help = false;
};

Request requestOf(const QStringList& args)
{
    Request request;
    request.dark = args.contains(QStringLiteral("--dark"));
    request.preview = args.contains(QStringLiteral("--preview"));
    request.accountsDialog = args.contains(QStringLiteral("--accounts-dialog"));
    request.ownAccounts = request.accountsDialog || args.contains(QStringLiteral("--accounts"));
    request.summary = args.contains(QStringLiteral("--summary"));
    request.help = args.contains(QStringLiteral("--help"));
    return request;
}

// The sample data folder in drive, with the account setting of its own when asked.
bool prepareSample(const QTemporaryDir& drive, bool ownAccounts)
{
    platform::setDriveRoot(QLatin1Char('C'), drive.path());
    platform::passwordsetting::setConfigFolder(drive.path() + QStringLiteral("/config"));
    setup::SetupOptions options;
    options.demo = true;
    if (ownAccounts)
        options.accounts = QVector<ledger::AccountEntry>{
            {QStringLiteral("c/c  4827"), QStringLiteral("04827.mdb"), true},
            {QStringLiteral("c/c 12345 Risparmi"), QStringLiteral("12345.mdb"), true},
            {QStringLiteral("c/c  51736 P-L"), QStringLiteral("51736.mdb"), true},
            {QStringLiteral("Carta prepagata"), QStringLiteral("777Carta.mdb"), true},
            {QStringLiteral("Veruzedid"), QStringLiteral("99Vedoza.mdb"), false},
        };
    return bool(setup::prepareData(options, kToday));
}

// The preview window of the deposits report, opened by "Stampa tutto"; nothing when it did not
// open.
QPixmap previewPicture(mainwindow::MainWindow& window)
{
    window.controls().printAllButton->click();
    QApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<platform::ReportPreview*>(w) && w->isVisible()) {
            QApplication::processEvents();
            return w->grab();
        }
    }
    return {};
}

QPixmap summaryPicture(mainwindow::MainWindow& window, bool preview)
{
    window.controls().summaryAction->trigger();
    mainwindow::SummaryWindow* shown = window.summaryWindow();
    shown->setToday(kToday);
    shown->yearChoice->setCurrentIndex(shown->yearChoice->findData(kToday.year()));
    shown->refresh();
    QApplication::processEvents();
    if (!preview)
        return shown->grab();
    shown->showPrintPreview();
    QApplication::processEvents();
    return shown->printPreview()->grab();
}

QPixmap picture(mainwindow::MainWindow& window, const Request& request)
{
    if (request.accountsDialog) {
        mainwindow::AccountsDialog dialog(&window);
        dialog.show();
        QApplication::processEvents();
        return dialog.grab();
    }
    if (request.summary)
        return summaryPicture(window, request.preview);
    if (request.preview)
        return previewPicture(window);
    if (request.help) {
        window.controls().helpAction->trigger();
        QApplication::processEvents();
        return window.helpWindow()->grab();
    }
    return window.grab();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return fail("uso: gestione-cc-screenshots <cartella> <nome> [--dark] "
                    "[--preview | --summary | --help]");
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    const Request request = requestOf(args);
    const QString target = QDir(args.at(1)).filePath(args.at(2) + QStringLiteral(".png"));
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (request.dark)
        application.setPalette(darkPalette());
    platform::installToolkitTranslations();
    QLocale::setDefault(platform::locale());

    QTemporaryDir drive;
    if (!drive.isValid())
        return fail("cartella temporanea non creata");
    if (!prepareSample(drive, request.ownAccounts))
        return fail("dati di esempio non creati");

    mainwindow::MainWindow window;
    window.move(0, 0);
    window.show();
    // The sample data end at a fixed day; the calendar shows that day's month.
    window.controls().calendar->setValue(kToday);
    QTableView* deposits = window.controls().deposits.grid->view();
    click(deposits->viewport(), QPoint(60, deposits->viewport()->height() / 2));
    QApplication::processEvents();

    const QPixmap drawn = picture(window, request);
    if (request.preview && !request.summary && drawn.isNull())
        return fail("anteprima non aperta");
    if (!drawn.save(target))
        return fail("immagine non salvata");
    std::printf("%s\n", qPrintable(target));
    return 0;
}
