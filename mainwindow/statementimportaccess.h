#pragma once

#include "mainwindow/importdialog.h"
#include "mainwindow/statementimportsteps.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace mainwindow
{

class MainWindow;

// "Importa estratto conto…" of the main window: Ctrl+I, the context menus of the grids and of
// the totals, and a file dropped on a grid or on the window open the dialog on the account in
// view; "Importa" writes the plan's new movements into both ledgers in one transaction through
// the window's own connection, after the backup copy of the account, as one step of both
// ledgers' histories, and the grids, totals and Riepilogo follow.
class StatementImportAccess : public QObject
{
    Q_OBJECT
public:
    explicit StatementImportAccess(MainWindow& window);

    // The steps of statements/ the import runs (programImportSteps() unless a test gives others).
    void setSteps(StatementImportSteps steps) { steps_ = std::move(steps); }
    // Where "Importa estratto conto…" asks for the file: a file dialog unless a test gives
    // another; an empty path asks nothing more.
    void setFileChooser(std::function<QString()> chooser) { chooseFile_ = std::move(chooser); }

    // Opens the dialog for a file, on the account in view; the dialog open already is raised.
    // A file that cannot be read or planned is told in a message and opens nothing.
    void openFor(const QString& path);
    // The dialog while it is open.
    ImportDialog* dialog() const { return dialog_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseAndOpen();
    platform::Result<ImportDialog::Shown>
    readAndPlan(const QString& path, const std::optional<statements::ColumnRoles>& roles);
    bool write(const statements::ImportPlan& plan, const std::optional<StatementHeader>& header);
    bool accountStillInView() const;

    MainWindow& window_;
    StatementImportSteps steps_;
    std::function<QString()> chooseFile_;
    QPointer<ImportDialog> dialog_;
    // The account of the open dialog: its file and its caption.
    QString accountFile_;
    QString accountCaption_;
};

} // namespace mainwindow
