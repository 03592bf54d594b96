#pragma once

#include <QDateTime>
#include <QStringList>

class QIODevice;

namespace datatool
{

// Runs one command line of gestione-cc-dati (arguments after the program name), writing data and
// reports to out and messages to err. Returns the exit status: 0 on success, 1 on a failure, 2
// on a command line it cannot read. now names the backup copies it makes.
int run(const QStringList& arguments, QIODevice& out, QIODevice& err, const QDateTime& now);

} // namespace datatool
