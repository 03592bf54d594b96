#include "printing/templatefiles.h"

#include "ledger/accounttable.h"
#include "platform/core/newfile.h"
#include "platform/core/programpath.h"
#include "printing/printcommands.h"

#include <QFileInfo>

namespace printing
{

namespace
{

const QString kDataFolder = QString::fromLatin1(ledger::kDataFolder);

platform::ReportTemplate ledgerTemplate(const ledger::Account& account, bool deposits)
{
    const QString suffix = deposits ? QStringLiteral("vers") : QStringLiteral("prel");
    platform::ReportTemplate t;
    t.title = QStringLiteral("%1 - %2").arg(ledger::reportCaption(account),
                                            deposits ? QStringLiteral("Versamenti")
                                                     : QStringLiteral("Prelievi"));
    t.database = QString::fromLatin1(account.databaseFile);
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
    for (const ledger::Account& account : ledger::kAccounts) {
        // The set-up tool writes the names with a capital drive letter; the program asks for
        // them with "c:\", which resolves to the same file.
        const QString folder = kDataFolder + QLatin1Char('\\');
        files.push_back(
            {folder + ledger::depositsTemplateName(account.number), ledgerTemplate(account, true)});
        files.push_back({folder + ledger::withdrawalsTemplateName(account.number),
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
    const QString folder = platform::hostPath(kDataFolder);
    if (!QFileInfo(folder).isDir())
        return platform::Error{QStringLiteral("La cartella dei dati \"%1\" non esiste: i modelli "
                                              "di stampa non si possono scrivere.")
                                   .arg(kDataFolder),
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
