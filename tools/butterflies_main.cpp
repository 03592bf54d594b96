// Paints the butterfly pictures of the exit image from their pixel descriptions.
// Usage: gestione-cc-butterflies [description-folder output-folder]
// Without arguments it reads tools/butterflies and writes resources, both below the current folder,
// which is meant to be the source tree's root.
#include "tools/butterflies.h"

#include <QString>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 1 && argc != 3) {
        std::fprintf(stderr, "uso: %s [cartella-descrizioni cartella-figure]\n", argv[0]);
        return 2;
    }
    const QString descriptions =
        argc == 3 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("tools/butterflies");
    const QString output =
        argc == 3 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("resources");
    const platform::Status status = tools::renderButterflies(descriptions, output);
    if (!status) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(status.error().userMessage),
                     qPrintable(status.error().detail));
        return 1;
    }
    return 0;
}
