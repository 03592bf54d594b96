// The commands of the categories, which the main window does not show: "Categorie…" (F7) and
// "Spese detraibili…" (F8), both also in the context menu of the totals; "Riepilogo per
// categoria" opens from "Categorie…" and from "Riepilogo".

#include "mainwindow/categoriesdialog.h"
#include "mainwindow/categorysummarywindow.h"
#include "mainwindow/deductiblewindow.h"
#include "mainwindow/mainwindow.h"
#include "platform/controls/label.h"

#include <QAction>

namespace mainwindow
{

namespace
{

// show() alone leaves a window that is already open where it is, perhaps behind others; raise()
// and activateWindow() bring it forward with the keyboard focus.
template <typename W> void showAndRaise(W* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

// Makes an action owned by the given widget and adds it to that widget too: an action that sits in
// no widget would not answer its shortcut.
QAction* newCommand(QWidget* owner, const QString& text, const char* name, Qt::Key key,
                    const QString& what)
{
    auto* action = new QAction(text, owner);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(QKeySequence(key));
    action->setShortcutContext(Qt::WindowShortcut);
    action->setWhatsThis(what);
    owner->addAction(action);
    return action;
}

} // namespace

// Needs the labels of controls_ to be built already, since their pointers are used here. Meant to
// run once: a second run would make two more actions on the same keys, and Qt fires neither of two
// actions that share a shortcut.
void MainWindow::addCategoryCommands()
{
    MainWindowControls& c = controls_;
    c.categoriesAction = newCommand(
        this, QStringLiteral("Categorie…"), "actCategorie", Qt::Key_F7,
        QStringLiteral("Categorie…: le regole che danno una categoria ai movimenti secondo la "
                       "descrizione, e il riepilogo per categoria"));
    connect(c.categoriesAction, &QAction::triggered, this,
            [this] { showAndRaise(categoriesDialog()); });
    c.deductibleAction =
        newCommand(this, QStringLiteral("Spese detraibili…"), "actSpeseDetraibili", Qt::Key_F8,
                   QStringLiteral("Spese detraibili…: i movimenti dell'anno presi da una regola "
                                  "\"detraibile\", per categoria, da stampare o salvare"));
    connect(c.deductibleAction, &QAction::triggered, this,
            [this] { showAndRaise(deductibleWindow()); });
    // The nine labels share the same two action objects, so a change to an action's text or state
    // shows on each of them.
    for (platform::Label* figure :
         {c.deposits.total, c.deposits.lire, c.withdrawals.total, c.withdrawals.lire, c.balance,
          c.balanceLire, c.deposits.totalCaption, c.withdrawals.totalCaption, c.balanceCaption}) {
        figure->addAction(c.categoriesAction);
        figure->addAction(c.deductibleAction);
    }
    // What the categories show follows every change of the figures while it is open.
    connect(this, &MainWindow::figuresChanged, this, [this] {
        // The pointers are null until a window is first asked for. A hidden window is skipped to
        // save the summing; the summary window sums again in its showEvent.
        if (categoriesDialog_ && categoriesDialog_->isVisible())
            categoriesDialog_->refresh();
        if (categorySummaryWindow_ && categorySummaryWindow_->isVisible())
            categorySummaryWindow_->refresh();
        if (deductibleWindow_ && deductibleWindow_->isVisible())
            deductibleWindow_->refresh();
    });
}

CategoriesDialog* MainWindow::categoriesDialog()
{
    // Built at the first request and then reused. The connections stay inside this branch, because
    // made at each call they would pile up and one change of the rules would refresh the other
    // windows several times.
    if (!categoriesDialog_) {
        categoriesDialog_ = new CategoriesDialog(*this);
        connect(categoriesDialog_, &CategoriesDialog::rulesChanged, this, [this] {
            if (categorySummaryWindow_ && categorySummaryWindow_->isVisible())
                categorySummaryWindow_->refresh();
            if (deductibleWindow_ && deductibleWindow_->isVisible())
                deductibleWindow_->refresh();
        });
        // The summary window is fetched through its getter, so it is also created here when it was
        // not opened before.
        connect(categoriesDialog_, &CategoriesDialog::summaryAsked, this,
                [this] { showAndRaise(categorySummaryWindow()); });
    }
    return categoriesDialog_;
}

CategorySummaryWindow* MainWindow::categorySummaryWindow()
{
    if (!categorySummaryWindow_)
        categorySummaryWindow_ = new CategorySummaryWindow(*this);
    return categorySummaryWindow_;
}

DeductibleWindow* MainWindow::deductibleWindow()
{
    if (!deductibleWindow_)
        deductibleWindow_ = new DeductibleWindow(*this);
    return deductibleWindow_;
}

} // namespace mainwindow
