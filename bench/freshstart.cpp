/*
 * One executable plays both sides of a measurement. The parent starts its own binary with kFlag
 * and sends the child's standard output to a file in a temporary folder. The child prints one
 * number and exits, and the parent reads it back from there.
 */
#include "freshstart.h"

#include "childprocess.h"
#include "peakmemory.h"
#include "windowonledger.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench
{

namespace
{

constexpr char kFlag[] = "--fresh-start-resident";

} // namespace

void runFreshStartIfAsked(int argc, char** argv)
{
    if (argc != 2 || std::strcmp(argv[1], kFlag) != 0)
        return;
    double megabytes = -1;
    {
        WindowOnLedger fixture(0);
        QApplication::processEvents();
        megabytes = residentMegabytes();
    }
    std::printf("%.3f\n", megabytes);
    // _Exit need not flush stdio, so without this the figure could be lost.
    std::fflush(stdout);
    // Straight out: the benchmark's report of its peak at exit is not the child's to print.
    std::_Exit(megabytes > 0 ? 0 : 1);
}

double freshStartResidentMegabytes()
{
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("resident.txt"));
    const auto run =
        runChild(QCoreApplication::applicationFilePath(), {QLatin1String(kFlag)}, output);
    if (!run) {
        std::fprintf(stderr, "fresh start: %s\n", qPrintable(run.error().detail));
        return -1;
    }
    QFile file(output);
    bool parsed = false;
    // An unopened file leaves parsed false, as empty or non-numeric text does, so each ends in -1.
    const double megabytes =
        file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toDouble(&parsed) : -1;
    if (!parsed) {
        std::fprintf(stderr, "fresh start: no figure in %s\n", qPrintable(output));
        return -1;
    }
    return megabytes;
}

} // namespace bench
