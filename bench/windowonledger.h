#pragma once

#include "mainwindow/mainwindow.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace bench
{

// A drive C whose first account file is the benchmark ledger of the given size (a link to it),
// with the other two accounts empty; with rows 0 the first account is empty too, as a new
// account's file is. The previous drive root comes back afterwards, so the other benchmarks find
// their files.
class DriveOnLedger
{
public:
    explicit DriveOnLedger(int rows);
    ~DriveOnLedger();
    // The host path of the drive's data folder.
    QString dataFolder() const;

private:
    QTemporaryDir drive_;
    QString previousRoot_;
};

// That drive with the main window open on it.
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
    DriveOnLedger drive_;
    std::unique_ptr<mainwindow::MainWindow> window_;
};

} // namespace bench
