// gestione-cc-dati: the data folder's backups, export, import and check from the command line.
#include "datatool/datatool.h"
#include "platform/core/nocoredump.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    platform::forbidCoreDumps();
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments();
    arguments.removeFirst();
    QFile out;
    QFile err;
    if (!out.open(stdout, QIODevice::WriteOnly) || !err.open(stderr, QIODevice::WriteOnly))
        return 1;
    return datatool::run(arguments, out, err, QDateTime::currentDateTime());
}
