// Writes the default report templates, the ones the set-up copies into the data folder, into a
// folder of the installed data; run by the build.
// Usage: gestione-cc-templates output-folder
#include "platform/report/reporttemplate.h"
#include "printing/templatefiles.h"

#include <QDir>
#include <QSaveFile>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s cartella\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    for (const printing::TemplateFile& t : printing::standardTemplates()) {
        QSaveFile file(folder + QLatin1Char('/') + printing::templateFileName(t));
        const QByteArray bytes = platform::reportTemplateText(t.content).toUtf8();
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
            !file.commit()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(file.fileName()),
                         qPrintable(file.errorString()));
            return 1;
        }
    }
    return 0;
}
