// The child the test of a killed save runs: writes the rules of the categories over and over into
// the data folder of a drive the test made, as "Categorie…" writes them at each change, two lists
// in turn, and is killed somewhere inside a save.
//
//   rulessave_child <host folder of drive C>
//
// Prints "pronto" before the first save. Exits 2 on a failure, said on standard error.
#include "categories/categoryrules.h"
#include "platform/core/programpath.h"
#include "support/reportline.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: rulessave_child <drive C folder>\n");
        return 2;
    }
    platform::setDriveRoot(QLatin1Char('C'), QString::fromLocal8Bit(argv[1]));
    QVector<categories::CategoryRule> longer = categories::defaultCategoryRules();
    const QVector<categories::CategoryRule> shorter = longer.mid(0, 3);
    if (!testsupport::reportLine("pronto"))
        return 2;
    for (int i = 0;; ++i) {
        if (const auto written = categories::writeCategoryRules(i % 2 ? shorter : longer);
            !written) {
            std::fprintf(stderr, "%s\n", qPrintable(written.error().detail));
            return 2;
        }
    }
}
