#pragma once

#include "mainwindow/statementimportsteps.h"

#include <QDialog>
#include <QVector>
#include <functional>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableView;
class QWidget;

namespace mainwindow
{

class ImportMovementsModel;

// "Importa estratto conto": the file and the account, the table's header with each column's role
// (a change reads the file again with the roles chosen and shows the new plan), each movement
// with its state, the problems by line, what each ledger gets and the balance after, and the
// statement's closing balance beside the account's. "Importa" hands the plan to the window's
// writer and closes once it is written; "Annulla" writes nothing. Nothing here reads the file
// or the account: the window gives the reading and the plan, and a reread for new roles.
class ImportDialog : public QDialog
{
    Q_OBJECT
public:
    struct Shown {
        QString path;
        QString accountCaption;
        StatementReading reading;
        statements::ImportPlan plan;
    };
    // The file read again with the roles chosen, and planned.
    using Reread = std::function<platform::Result<Shown>(const statements::ColumnRoles& roles)>;
    // Writes the plan, with the header and the roles it was read with; true once it is in the
    // file (then the dialog closes), false after the writer has told the user why not.
    using Writer = std::function<bool(const statements::ImportPlan& plan,
                                      const std::optional<StatementHeader>& chosen)>;

    ImportDialog(Shown shown, Reread reread, Writer writer,
                 std::function<QString(statements::ColumnRole)> roleName,
                 QWidget* parent = nullptr);
    ~ImportDialog() override;

    const statements::ImportPlan& plan() const { return shown_.plan; }
    // For tests and the window.
    ImportMovementsModel* movements() const { return model_; }
    QTableView* movementsView() const { return view_; }
    QPushButton* importButton() const { return importButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    // The role chooser of a column of the header; nullptr past the header or without one.
    QComboBox* roleChooser(int column) const;
    QListWidget* problemList() const { return problems_; }
    // The summary as shown: what each ledger gets, the balance, the closing balance.
    QString summaryText() const;
    QString closingText() const;
    QString statusText() const;

private:
    void buildLayout();
    QWidget* buildRoleChoosers();
    void showPlan();
    void showProblems();
    void rolesChosen();
    void importPlan();

    Shown shown_;
    Reread reread_;
    Writer writer_;
    std::function<QString(statements::ColumnRole)> roleName_;

    ImportMovementsModel* model_ = nullptr;
    QTableView* view_ = nullptr;
    QVector<QComboBox*> roleChoosers_;
    QLabel* fileLabel_ = nullptr;
    QLabel* notesLabel_ = nullptr;
    QListWidget* problems_ = nullptr;
    QLabel* problemsCaption_ = nullptr;
    QLabel* summary_ = nullptr;
    QLabel* closing_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* importButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

} // namespace mainwindow
