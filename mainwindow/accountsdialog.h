#pragma once

#include "ledger/accounttable.h"

#include <QDialog>
#include <QVector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace mainwindow
{

// "Conti": the accounts in button order, with what can be done to them: add one, change a
// caption, show or hide, move up or down. Nothing is ever deleted: a hidden account keeps its
// file. Every change is one write of the account setting, and accountsChanged() tells the window
// at once; a change refused is shown and leaves the accounts as they were.
class AccountsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AccountsDialog(QWidget* parent = nullptr);

    const QVector<ledger::AccountEntry>& accounts() const { return accounts_; }

    // The changes, as the buttons make them; false when refused (the reason was shown).
    bool addAccount(const QString& number, const QString& caption);
    bool changeCaption(int row, const QString& caption);
    bool toggleShown(int row);
    bool move(int row, int by);

    QTableWidget* table = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* captionButton = nullptr;
    QPushButton* shownButton = nullptr;
    QPushButton* upButton = nullptr;
    QPushButton* downButton = nullptr;
    QPushButton* closeButton = nullptr;

signals:
    void accountsChanged();

private:
    bool commit(const QVector<ledger::AccountEntry>& after, int current);
    void fillTable(int current);
    void updateButtons();
    void askNewAccount();
    void askCaption();

    QVector<ledger::AccountEntry> accounts_;
};

// "Nuovo conto": the number and the caption of an account to add.
class NewAccountDialog : public QDialog
{
    Q_OBJECT
public:
    explicit NewAccountDialog(QWidget* parent = nullptr);

    QLineEdit* number = nullptr;
    QLineEdit* caption = nullptr;
    QPushButton* addButton = nullptr;

private:
    bool captionTyped_ = false;
};

} // namespace mainwindow
