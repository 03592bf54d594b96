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
#include <QPalette>
#include <QPixmap>
#include <QPrintPreviewWidget>
#include <QStyleFactory>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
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

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return fail("uso: gestione-cc-screenshots <cartella> <nome> [--dark] "
                    "[--preview | --summary | --help]");
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    const bool dark = args.contains(QStringLiteral("--dark"));
    const bool preview = args.contains(QStringLiteral("--preview"));
    const bool accountsDialog = args.contains(QStringLiteral("--accounts-dialog"));
    const bool ownAccounts = accountsDialog || args.contains(QStringLiteral("--accounts"));
    const bool summary = args.contains(QStringLiteral("--summary"));
    const bool help = args.contains(QStringLiteral("--help"));
    const QString target = QDir(args.at(1)).filePath(args.at(2) + QStringLiteral(".png"));
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (dark)
        application.setPalette(darkPalette());
    platform::installToolkitTranslations();
    QLocale::setDefault(platform::locale());

    QTemporaryDir drive;
    if (!drive.isValid())
        return fail("cartella temporanea non creata");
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
    if (!setup::prepareData(options, kToday))
        return fail("dati di esempio non creati");

    mainwindow::MainWindow window;
    window.move(0, 0);
    window.show();
    // The sample data end at a fixed day; the calendar shows that day's month.
    window.controls().calendar->setValue(kToday);
    QTableView* deposits = window.controls().deposits.grid->view();
    QTest::mouseClick(deposits->viewport(), Qt::LeftButton, {},
                      QPoint(60, deposits->viewport()->height() / 2));
    QApplication::processEvents();

    QPixmap picture;
    if (accountsDialog) {
        mainwindow::AccountsDialog dialog(&window);
        dialog.show();
        QApplication::processEvents();
        picture = dialog.grab();
    } else if (preview && !summary) {
        window.controls().printAllButton->click();
        QApplication::processEvents();
        auto* shown = qobject_cast<platform::ReportPreview*>([] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<platform::ReportPreview*>(w) && w->isVisible())
                    return w;
            return static_cast<QWidget*>(nullptr);
        }());
        if (!shown)
            return fail("anteprima non aperta");
        QApplication::processEvents();
        picture = shown->grab();
    } else if (summary) {
        window.controls().summaryAction->trigger();
        mainwindow::SummaryWindow* shown = window.summaryWindow();
        shown->yearChoice->setCurrentIndex(shown->yearChoice->findData(kToday.year()));
        shown->refresh();
        QApplication::processEvents();
        picture = shown->grab();
        if (preview) {
            shown->showPrintPreview();
            QApplication::processEvents();
            picture = shown->printPreview()->grab();
        }
    } else if (help) {
        window.controls().helpAction->trigger();
        QApplication::processEvents();
        picture = window.helpWindow()->grab();
    } else {
        picture = window.grab();
    }
    if (!picture.save(target))
        return fail("immagine non salvata");
    std::printf("%s\n", qPrintable(target));
    return 0;
}
