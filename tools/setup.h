#pragma once

#include "platform/result.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdio>

namespace tools
{

struct SetupOptions {
    // Fill the two visible accounts with sample movements, in account files created by this run.
    bool demo = false;
    // Ask for the password even when one is set.
    bool changePassword = false;
};

// What a set-up run did, one Italian line per piece, in the order done.
struct SetupReport {
    QStringList lines;
};

// Creates what is missing of the data folder and the three account files (empty versamenti and
// prelievi tables). An existing file is never opened for writing, let alone replaced. With
// options.demo, each visible account file this run created gets a few months of sample movements
// ending at today. Stops at the first failure; what was created before it stays.
platform::Result<SetupReport> prepareData(const SetupOptions& options, const QDate& today);

// Writes the sample movements of one account into an account file: deposits and withdrawals over
// the four months ending at today. accountIndex picks the account's set of movements (0 or 1).
// Returns the number of rows written.
platform::Result<int> fillDemo(const QString& accountFile, int accountIndex, const QDate& today);

// Whether the run has to ask for the password: none is set yet, or a change was asked for.
bool needsPassword(const SetupOptions& options);

// Reads one line of a password: the text before the line end, with nothing trimmed but the line
// end ("\n" or "\r\n"). An Error at end of input before any character or line end.
platform::Result<QString> readPasswordLine(std::FILE* in);

// The password as the store will keep it, or an Error in Italian when it cannot be used (empty).
platform::Status checkNewPassword(const QString& password);

} // namespace tools
