#include "printing/templatefiles.h"

#include "ledger/accounttable.h"
#include "platform/core/newfile.h"
#include "platform/core/programpath.h"
#include "printing/printcommands.h"

#include <QFileInfo>
#include <optional>
#include <utility>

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

// The delivered template of the first fixed account for one ledger: the installed one when it
// reads, the built-in one otherwise.
platform::ReportTemplate deliveredTemplate(bool deposits, const QString& defaultsFolder)
{
    const TemplateFile builtIn = standardTemplates()[deposits ? 0 : 1];
    const auto text = QString::fromUtf8(templateBytes(builtIn, defaultsFolder));
    const auto parsed = platform::parseReportTemplate(text);
    return parsed ? parsed.value() : builtIn.content;
}

// The delivered template of the fixed table at the same place for the same file, if any.
std::optional<TemplateFile> standardMatching(const TemplateFile& file)
{
    for (const TemplateFile& t : standardTemplates()) {
        if (t.path == file.path && t.content.database == file.content.database)
            return t;
    }
    return std::nullopt;
}

// The two templates of an account with what each file is to hold.
QVector<std::pair<TemplateFile, QByteArray>>
accountTemplateFiles(const ledger::AccountEntry& account, const QString& defaultsFolder)
{
    QVector<std::pair<TemplateFile, QByteArray>> files;
    for (const TemplateFile& t : accountTemplates(account, defaultsFolder))
        files.push_back({t, standardMatching(t)
                                ? templateBytes(t, defaultsFolder)
                                : platform::reportTemplateText(t.content).toUtf8()});
    return files;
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

QVector<TemplateFile> accountTemplates(const ledger::AccountEntry& account,
                                       const QString& defaultsFolder)
{
    const QString folder = kDataFolder + QLatin1Char('\\');
    QVector<TemplateFile> files;
    for (const bool deposits : {true, false}) {
        TemplateFile t;
        t.path = folder + (deposits ? ledger::depositsTemplateName(account.number())
                                    : ledger::withdrawalsTemplateName(account.number()));
        t.content = deliveredTemplate(deposits, defaultsFolder);
        t.content.title = QStringLiteral("%1 - %2").arg(ledger::reportCaption(account),
                                                        deposits ? QStringLiteral("Versamenti")
                                                                 : QStringLiteral("Prelievi"));
        t.content.database = account.databaseFile();
        // An account of the fixed table keeps its delivered template as it is.
        files.push_back(standardMatching(t).value_or(t));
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
    for (const ledger::AccountEntry& account : ledger::accounts()) {
        if (const auto status = writeAccountTemplates(account, written, defaultsFolder); !status)
            return status;
    }
    return {};
}

platform::Status writeAccountTemplates(const ledger::AccountEntry& account, QStringList* written,
                                       const QString& defaultsFolder)
{
    for (const auto& [t, bytes] : accountTemplateFiles(account, defaultsFolder)) {
        const QString host = platform::hostPath(t.path);
        if (QFileInfo::exists(host) || QFileInfo(host).isSymLink())
            continue;
        // Built aside and given its name whole, never over a file that appeared meanwhile: a
        // template is there complete or not at all.
        const auto placed = platform::writeNewFile(host, bytes);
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
