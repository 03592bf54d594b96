#include "printing/templatefiles.h"

#include "platform/newfile.h"
#include "platform/programpath.h"
#include "printing/printcommands.h"

#include <QFileInfo>

namespace printing
{

namespace
{

struct AccountTemplates {
    double number;
    const char* caption;
    const char* databaseFile;
};

constexpr AccountTemplates kAccounts[] = {
    {4827, "c/c 4827", "C:\\Quilvarasto\\04827.mdb"},
    {51736, "c/c 51736 P-L", "C:\\Quilvarasto\\51736.mdb"},
    {99, "Veruzedid", "C:\\Quilvarasto\\99Vedoza.mdb"},
};

platform::ReportTemplate ledgerTemplate(const AccountTemplates& account, bool deposits)
{
    const QString suffix = deposits ? QStringLiteral("vers") : QStringLiteral("prel");
    platform::ReportTemplate t;
    t.title = QStringLiteral("%1 - %2").arg(QLatin1String(account.caption),
                                            deposits ? QStringLiteral("Versamenti")
                                                     : QStringLiteral("Prelievi"));
    t.database = QLatin1String(account.databaseFile);
    t.table = deposits ? QStringLiteral("versamenti") : QStringLiteral("prelievi");
    t.columns = {
        {QStringLiteral("data") + suffix, QStringLiteral("Data"), 25, Qt::AlignLeft,
         platform::ColumnFormat::Date, QString()},
        {QStringLiteral("causale") + suffix, QStringLiteral("Causale"), 120, Qt::AlignLeft,
         platform::ColumnFormat::Text, QString()},
        {QStringLiteral("importo") + suffix, QStringLiteral("Importo"), 35, Qt::AlignRight,
         platform::ColumnFormat::Number, QStringLiteral("#,##0.00")},
    };
    t.sort = {{QStringLiteral("data") + suffix, false}};
    t.totals = {QStringLiteral("importo") + suffix};
    return t;
}

// The installed default when there is one to read, the built-in template otherwise.
QByteArray templateBytes(const TemplateFile& t, const QString& defaultsFolder)
{
    if (!defaultsFolder.isEmpty()) {
        QFile installed(defaultsFolder + QLatin1Char('/') + templateFileName(t));
        if (installed.open(QIODevice::ReadOnly))
            return installed.readAll();
    }
    return platform::reportTemplateText(t.content).toUtf8();
}

} // namespace

QVector<TemplateFile> standardTemplates()
{
    QVector<TemplateFile> files;
    for (const AccountTemplates& account : kAccounts) {
        // The set-up tool writes the names with a capital drive letter; the program asks for
        // them with "c:\", which resolves to the same file.
        const QString number = accountNumberText(account.number);
        files.push_back({QStringLiteral("C:\\Quilvarasto\\%1versamenti.rpt").arg(number),
                         ledgerTemplate(account, true)});
        files.push_back({QStringLiteral("C:\\Quilvarasto\\%1prelievi.rpt").arg(number),
                         ledgerTemplate(account, false)});
    }
    return files;
}

QString templateFileName(const TemplateFile& file)
{
    return file.path.section(QLatin1Char('\\'), -1);
}

platform::Status writeMissingTemplates(QStringList* written, const QString& defaultsFolder)
{
    const QString folder = platform::hostPath(QStringLiteral("C:\\Quilvarasto"));
    if (!QFileInfo(folder).isDir())
        return platform::Error{QStringLiteral("La cartella dei dati \"C:\\Quilvarasto\" non "
                                              "esiste: i modelli di stampa non si possono "
                                              "scrivere."),
                               QStringLiteral("no folder %1").arg(folder)};
    for (const TemplateFile& t : standardTemplates()) {
        const QString host = platform::hostPath(t.path);
        if (QFileInfo::exists(host) || QFileInfo(host).isSymLink())
            continue;
        // Built aside and given its name whole, never over a file that appeared meanwhile: a
        // template is there complete or not at all.
        const auto placed = platform::writeNewFile(host, templateBytes(t, defaultsFolder));
        if (!placed)
            return platform::Error{
                QStringLiteral("Il modello di stampa «%1» non si può scrivere.").arg(t.path),
                placed.error().detail};
        if (placed.value() && written)
            *written << t.path;
    }
    return {};
}

} // namespace printing
