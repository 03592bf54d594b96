#pragma once

#include "platform/data/recordfinder.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace mainwindow
{

// The small "Cerca" window over the ledger grids: what to look for, where (description, amount,
// date or all three), the buttons for the next and the previous match, and a line for a short
// note. It never blocks the main window. Enter and F3 ask for the next match, Shift+F3 for the
// previous one; Esc closes it. The search itself is LedgerFind's.
class FindDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FindDialog(QWidget* parent = nullptr);

    QString text() const;
    platform::FindTarget target() const;
    void setTarget(platform::FindTarget target);
    // The ledger searched, by its grid's caption ("VERSAMENTI").
    void setLedgerName(const QString& name);
    // A short note under the text ("Nessun risultato"); empty clears it.
    void showNote(const QString& note);
    QString note() const;

    // Shows the window with the text selected and the caret in it.
    void openForTyping();

    QLineEdit* textBox = nullptr;
    QRadioButton* textOption = nullptr;
    QRadioButton* amountOption = nullptr;
    QRadioButton* dateOption = nullptr;
    QRadioButton* allOption = nullptr;
    QPushButton* nextButton = nullptr;
    QPushButton* previousButton = nullptr;

signals:
    void findRequested(platform::FindDirection direction);

private:
    QLabel* ledgerLabel_ = nullptr;
    QLabel* noteLabel_ = nullptr;
};

} // namespace mainwindow
