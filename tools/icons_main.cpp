// Writes the program's icon theme tree from the spread-wings pixel description; run by the build.
// Usage: gestione-cc-icons description-file output-folder icon-name
#include "tools/appicon.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "uso: %s file-descrizione cartella-icone nome-icona\n", argv[0]);
        return 2;
    }
    const auto status =
        tools::writeIcons(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                          QString::fromLocal8Bit(argv[3]));
    if (!status) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(status.error().userMessage),
                     qPrintable(status.error().detail));
        return 1;
    }
    return 0;
}
