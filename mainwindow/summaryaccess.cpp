// The commands the main window does not show: "Riepilogo..." (F4, and the context menu of the
// totals) and "Guida" (F1). F3 is the grids' "find next", so the summary takes F4.

#include "mainwindow/helpwindow.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/summarywindow.h"
#include "platform/controls/label.h"

#include <QAction>

namespace mainwindow
{

namespace
{

template <typename W> void showAndRaise(W* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

void MainWindow::addSummaryAndHelp()
{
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
    c.helpAction->setWhatsThis(QStringLiteral("Guida: i tasti e i comandi, i dati e le copie"));
    connect(c.helpAction, &QAction::triggered, this, [this] { showAndRaise(helpWindow()); });
    addAction(c.summaryAction);
    addAction(c.helpAction);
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
