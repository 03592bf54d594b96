#pragma once

#include "ledger/accounttable.h"
#include "platform/core/result.h"

#include <QVector>
#include <QWidget>

class QPushButton;
class QTableWidget;

namespace app
{

// The accounts the first run is to create, filled in with the data folder's accounts (the fixed
// table when there is no account setting): the user may change numbers and captions, show or
// hide, add and take away rows before anything is created.
class FirstRunAccounts : public QWidget
{
    Q_OBJECT
public:
    explicit FirstRunAccounts(QWidget* parent = nullptr);

    // The accounts as the table has them, checked as the account setting wants them; an
    // account whose number is one of the accounts filled in keeps that account's file name.
    platform::Result<QVector<ledger::AccountEntry>> accounts() const;
    // Whether they differ from those filled in: only then is an account setting written.
    bool changed() const;

    // Adds a row for one more account.
    void addRow(const QString& number, const QString& caption, bool shown);

    QTableWidget* table = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* removeButton = nullptr;

private:
    QVector<ledger::AccountEntry> filledIn_;
};

} // namespace app
