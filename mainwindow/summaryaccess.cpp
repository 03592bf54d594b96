// The commands the main window does not show: "Riepilogo..." (F4, and the context menu of the
// totals), "Guida" (F1) and "Conti…" (F6, and a right click on the account buttons). F3 is the
// grids' "find next", so the summary takes F4; Ctrl+K is the cell editor's "delete to the end of
// the line", so "Conti…" takes F6.

#include "mainwindow/helpwindow.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/summarywindow.h"
#include "platform/controls/label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>

namespace mainwindow
{

namespace
{

// "Riepilogo" and "Guida" are windows of their own: without this a screen reader takes a plain
// widget for a filler inside the main window.
QAccessibleInterface* accessibleWindow(const QString& className, QObject* object)
{
    static const QString summary = QLatin1String(SummaryWindow::staticMetaObject.className());
    static const QString help = QLatin1String(HelpWindow::staticMetaObject.className());
    if ((className == summary || className == help) && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

template <typename W> void showAndRaise(W* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

void MainWindow::addSummaryAndHelp()
{
    static const bool rolesInstalled = [] {
        QAccessible::installFactory(&accessibleWindow);
        return true;
    }();
    (void)rolesInstalled;
    MainWindowControls& c = controls_;
    c.summaryAction = new QAction(QStringLiteral("Riepilogo..."), this);
    c.summaryAction->setObjectName(QStringLiteral("actRiepilogo"));
    c.summaryAction->setShortcut(QKeySequence(Qt::Key_F4));
    c.summaryAction->setShortcutContext(Qt::WindowShortcut);
    c.summaryAction->setWhatsThis(QStringLiteral(
        "Riepilogo: mesi e anni del conto (o di tutti i conti), con grafico e prelievi maggiori"));
    connect(c.summaryAction, &QAction::triggered, this, [this] { showAndRaise(summaryWindow()); });
    c.helpAction = new QAction(QStringLiteral("Guida"), this);
    c.helpAction->setObjectName(QStringLiteral("actGuida"));
    c.helpAction->setShortcut(QKeySequence(Qt::Key_F1));
    c.helpAction->setShortcutContext(Qt::WindowShortcut);
    c.helpAction->setWhatsThis(
        QStringLiteral("Guida: i tasti e i comandi, i compiti passo per passo, i dati e le copie"));
    connect(c.helpAction, &QAction::triggered, this, [this] { showAndRaise(helpWindow()); });
    c.accountsAction = new QAction(QStringLiteral("Conti…"), this);
    c.accountsAction->setObjectName(QStringLiteral("actConti"));
    c.accountsAction->setShortcut(QKeySequence(Qt::Key_F6));
    c.accountsAction->setShortcutContext(Qt::WindowShortcut);
    c.accountsAction->setWhatsThis(
        QStringLiteral("Conti…: aggiunge, nomina, mostra, nasconde e ordina i conti (anche con un "
                       "clic destro sui pulsanti dei conti)"));
    connect(c.accountsAction, &QAction::triggered, this, &MainWindow::openAccountsDialog);
    addAction(c.summaryAction);
    addAction(c.helpAction);
    addAction(c.accountsAction);
    // The totals block offers both on a right click; nothing of the layout changes.
    for (platform::Label* figure :
         {c.deposits.total, c.deposits.lire, c.withdrawals.total, c.withdrawals.lire, c.balance,
          c.balanceLire, c.deposits.totalCaption, c.withdrawals.totalCaption, c.balanceCaption}) {
        figure->setContextMenuPolicy(Qt::ActionsContextMenu);
        figure->addAction(c.summaryAction);
        figure->addAction(c.helpAction);
    }
}

SummaryWindow* MainWindow::summaryWindow()
{
    if (!summaryWindow_) {
        summaryWindow_ = new SummaryWindow(*this);
        connect(this, &MainWindow::figuresChanged, summaryWindow_, [this] {
            if (summaryWindow_->isVisible())
                summaryWindow_->refresh();
        });
    }
    return summaryWindow_;
}

HelpWindow* MainWindow::helpWindow()
{
    if (!helpWindow_)
        helpWindow_ = new HelpWindow(*this);
    return helpWindow_;
}

} // namespace mainwindow
