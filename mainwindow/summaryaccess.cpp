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
    summaryAction = new QAction(QStringLiteral("Riepilogo..."), this);
    summaryAction->setObjectName(QStringLiteral("actRiepilogo"));
    summaryAction->setShortcut(QKeySequence(Qt::Key_F4));
    summaryAction->setShortcutContext(Qt::WindowShortcut);
    summaryAction->setWhatsThis(QStringLiteral(
        "Riepilogo: mesi e anni del conto (o di tutti i conti), con grafico e prelievi maggiori"));
    connect(summaryAction, &QAction::triggered, this, [this] { showAndRaise(summaryWindow()); });
    helpAction = new QAction(QStringLiteral("Guida"), this);
    helpAction->setObjectName(QStringLiteral("actGuida"));
    helpAction->setShortcut(QKeySequence(Qt::Key_F1));
    helpAction->setShortcutContext(Qt::WindowShortcut);
    helpAction->setWhatsThis(QStringLiteral("Guida: i tasti e i comandi, i dati e le copie"));
    connect(helpAction, &QAction::triggered, this, [this] { showAndRaise(helpWindow()); });
    addAction(summaryAction);
    addAction(helpAction);
    // The totals block offers both on a right click; nothing of the layout changes.
    for (platform::Label* figure :
         {depositsTotal, depositsLire, withdrawalsTotal, withdrawalsLire, balance, balanceLire,
          depositsTotalCaption, withdrawalsTotalCaption, balanceCaption}) {
        figure->setContextMenuPolicy(Qt::ActionsContextMenu);
        figure->addAction(summaryAction);
        figure->addAction(helpAction);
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
