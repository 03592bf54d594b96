#pragma once

#include "mainwindow/mainwindow.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace bench
{

// A drive C whose first account file is the benchmark ledger of the given size (a link to it),
// with the other two accounts empty, and the main window open on it; with rows 0 the first
// account is empty too, as a new account's file is. The previous drive root comes back
// afterwards, so the other benchmarks find their files.
class WindowOnLedger
{
public:
    explicit WindowOnLedger(int rows);
    ~WindowOnLedger();
    mainwindow::MainWindow& window() { return *window_; }
    // The first deposit's amount typed in its grid and the row left, as a user does it: the row
    // is written and whatever is open follows it.
    void typeFirstDepositAmount(double amount);
    // The same amount written straight to the record set, no grid, so nothing refreshes; false
    // when it was refused.
    bool writeFirstDepositAmount(double amount);

private:
    QTemporaryDir drive_;
    QString previousRoot_;
    std::unique_ptr<mainwindow::MainWindow> window_;
};

} // namespace bench
