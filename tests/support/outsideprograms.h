#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <sys/types.h>


namespace testsupport
{

// What other programs do to an account file while the program has it open, and what a test
// looks at afterwards, for the tests of a program's files beside other programs.

// The files a process holds open that have been removed from their folder ("... (deleted)" in
// /proc/PID/fd) and whose name contains part: a log or index of SQLite's among them means another
// program took the file for unused and removed them while this one still wrote into them.
QStringList deletedFilesHeldBy(pid_t pid, const QString& part);

// Opens the host file as the sqlite3 shell does (read-write, creating nothing), runs one
// statement and closes: empty when it ran, else SQLite's message.
QString runAsTheShellDoes(const QString& host, const QByteArray& sql);


// gestione-cc-dati run on the drive of a test: its data home holds the drive's folder, as the
// default drive C of a user's data home is found.
class DataTool
{
public:
    DataTool(const char* program, const QString& driveFolder);
    // Runs the tool with the arguments; the exit code, -1 when it did not end in time. Its
    // standard output and error go to *output when given.
    int run(const QStringList& arguments, QByteArray* output = nullptr) const;

private:
    QString program_;
    QTemporaryDir home_;
};

} // namespace testsupport
