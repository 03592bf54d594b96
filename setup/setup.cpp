#include "setup/setup.h"

#include "ledger/accountsetting.h"
#include "ledger/accounttable.h"
#include "ledger/ledgerfile.h"
#include "ledger/schema.h"
#include "platform/core/installeddata.h"
#include "platform/core/newfile.h"
#include "platform/core/passwordsetting.h"
#include "platform/core/privatefolder.h"
#include "platform/core/programpath.h"
#include "platform/data/database.h"
#include "platform/data/datasource.h"
#include "printing/templatefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QVariant>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace setup
{

namespace
{

const QString kDataFolder = QString::fromLatin1(ledger::kDataFolder);

// A movement repeated on the given day (the month's last day where it has fewer) of every month, or
// of every second or third month; step is added to the amount from one month to the next.
struct MonthlyMovement {
    int day;
    const char* description;
    double amount;
    int every = 1;
    double step = 0.0;
};

struct DemoAccount {
    std::vector<MonthlyMovement> deposits;
    std::vector<MonthlyMovement> withdrawals;
};

const DemoAccount& demoAccount(int index)
{
    static const DemoAccount accounts[2] = {
        {{{27, "STIPENDIO", 1850.00}, {15, "RIMBORSO SPESE", 120.50, 2}},
         {{1, "AFFITTO", 650.00},
          {5, "BOLLETTA LUCE", 78.34, 2},
          {10, "SPESA SUPERMERCATO", 132.47, 1, 7.35},
          {12, "AZIONE AIUTO", 15.49},
          {20, "PRELIEVO BANCOMAT", 200.00}}},
        {{{3, "PENSIONE", 1240.00}, {18, "VERSAMENTO CONTANTI", 300.00, 2}},
         {{6, "CONDOMINIO", 180.00},
          {14, "ASSICURAZIONE AUTO", 412.80, 3},
          {22, "TELEFONO", 29.90},
          {25, "FARMACIA", 36.20, 1, 4.15}}},
    };
    return accounts[index];
}

struct Row {
    QDate date;
    QString description;
    double amount;
};

// The movements of the four months ending at today, oldest first; nothing after today.
std::vector<Row> rowsFor(const std::vector<MonthlyMovement>& movements, const QDate& today)
{
    std::vector<Row> rows;
    const QDate firstMonth = QDate(today.year(), today.month(), 1).addMonths(-3);
    for (int m = 0; m < 4; ++m) {
        const QDate month = firstMonth.addMonths(m);
        for (const MonthlyMovement& movement : movements) {
            if (m % movement.every != 0)
                continue;
            const QDate date(month.year(), month.month(),
                             std::min(movement.day, month.daysInMonth()));
            if (date > today)
                continue;
            const double amount = std::round((movement.amount + m * movement.step) * 100.0) / 100.0;
            rows.push_back({date, QString::fromLatin1(movement.description), amount});
        }
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.date < b.date; });
    return rows;
}

platform::Result<int> addRows(const QString& accountFile, const QString& table,
                              const std::vector<Row>& rows)
{
    platform::DataSource source;
    source.setDatabaseName(accountFile);
    source.setRecordSource(table);
    if (const auto status = source.refresh(); !status)
        return status.error();
    platform::RecordSet* records = source.recordset();
    if (!records || records->fields().size() < 3)
        return platform::Error{QStringLiteral("Il file del conto %1 non ha la tabella %2 attesa.")
                                   .arg(accountFile, table),
                               QStringLiteral("table %1 lacks the three ledger fields").arg(table)};
    for (const Row& row : rows) {
        QVector<QVariant> values(records->fields().size());
        values[0] = row.date;
        values[1] = row.description;
        values[2] = row.amount;
        if (const auto added = records->addRecord(values); !added)
            return added.error();
    }
    return int(rows.size());
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Makes the data folder, or finds it; either way it ends the user's alone (0700), whatever the
// umask.
platform::Status prepareFolder(const QString& folderHost, SetupReport* report)
{
    const QFileInfo folderInfo(folderHost);
    const QByteArray name = QFile::encodeName(folderHost);
    if (folderInfo.isDir()) {
        report->lines << QStringLiteral("Cartella dei dati già presente: %1").arg(folderHost);
        struct stat st {
        };
        if (::stat(name.constData(), &st) == 0 && (st.st_mode & 07777) != S_IRWXU) {
            if (::chmod(name.constData(), S_IRWXU) != 0)
                return platform::Error{
                    QStringLiteral("Non è stato possibile riservare all'utente la cartella dei "
                                   "dati %1.")
                        .arg(folderHost),
                    QStringLiteral("chmod %1: %2").arg(folderHost, systemError())};
            report->lines << QStringLiteral("Cartella dei dati riservata all'utente (permessi "
                                            "0700): %1")
                                 .arg(folderHost);
        }
        return {};
    }
    if (folderInfo.exists() || folderInfo.isSymLink())
        return platform::Error{
            QStringLiteral("Al posto della cartella dei dati %1 c'è un file.").arg(folderHost),
            QStringLiteral("%1 is not a folder").arg(folderHost)};
    // Personal money records: the folder, and any made above it, are the user's alone from the
    // moment they exist.
    if (const auto made = platform::makePrivateFolder(folderHost); !made)
        return platform::Error{
            QStringLiteral("Non è stato possibile creare la cartella dei dati %1.").arg(folderHost),
            made.error().detail};
    report->lines << QStringLiteral("Creata la cartella dei dati: %1").arg(folderHost);
    return {};
}

// A killed run leaves its temporaries behind; the files the tool makes are all checked here, so
// none stays, whether or not this run makes that file again.
void removeAbandonedTemporaries(SetupReport* report)
{
    QStringList targets;
    for (const ledger::AccountEntry& account : ledger::accounts()) {
        targets << platform::hostPath(account.databaseFile());
        for (const printing::TemplateFile& t : printing::accountTemplates(account))
            targets << platform::hostPath(t.path);
    }
    targets << platform::hostPath(ledger::accountSettingFile());
    targets << platform::passwordsetting::settingFile();
    int removed = 0;
    for (const QString& target : targets) {
        if (QFileInfo(target).absoluteDir().exists())
            removed += platform::NewFile::removeAbandoned(target);
    }
    if (removed > 0)
        report->lines << QStringLiteral("Rimossi %1 file temporanei lasciati da una preparazione "
                                        "interrotta.")
                             .arg(removed);
}

// What the user can do about an account file that is not a ledger; the file stays as it is.
QString adviceFor(platform::FileProblem problem, bool repair)
{
    switch (problem) {
    case platform::FileProblem::Empty:
    case platform::FileProblem::NoTables:
        return repair ? QStringLiteral("Il file non è stato modificato.")
                      : QStringLiteral("Il file non è stato modificato; per ricrearlo, se non "
                                       "contiene dati: gestione-cc-setup --repair");
    case platform::FileProblem::Locked:
    case platform::FileProblem::NotReadable:
        return QStringLiteral("Il file non è stato modificato.");
    default:
        return QStringLiteral("Il file non è stato modificato, e non lo sarà nemmeno con "
                              "--repair: ripristinarne una copia, oppure spostarlo altrove e "
                              "rieseguire la preparazione per crearne uno nuovo.");
    }
}

// An account file found unusable and left as it is.
struct Unusable {
    QString message;
    QString detail;
};

// Creates the account file if it is missing; a present one is checked and left as it is, or,
// with repair, recreated when it holds nothing at all. A write failure is the Error; a file
// found unusable is added to unusable, for the run to report once the rest is done.
platform::Status prepareAccountFile(const QString& file, bool repair, int demoIndex,
                                    const QDate& today, SetupReport* report,
                                    QVector<Unusable>* unusable)
{
    const QString schema = QString::fromUtf8(ledger::kAccountSchema);
    // The sample movements go in while the file still has its temporary name: it appears with
    // all of them or not at all.
    int demoRows = -1;
    platform::DatabaseFill fill;
    if (demoIndex >= 0)
        fill = [&](const QString& temporary) -> platform::Status {
            const auto filled = fillDemo(temporary, demoIndex, today);
            if (!filled)
                return filled.error();
            demoRows = filled.value();
            return {};
        };
    const auto reportDemo = [&] {
        if (demoRows >= 0)
            report->lines
                << QStringLiteral("Inseriti %1 movimenti di esempio in %2").arg(demoRows).arg(file);
    };
    const platform::DatabaseCheck check = ledger::checkLedgerFile(file);
    if (check.ok()) {
        report->lines
            << QStringLiteral("File del conto già presente, non modificato: %1").arg(file);
        return {};
    }
    if (check.problem == platform::FileProblem::Missing) {
        if (const auto created = platform::createDatabase(file, schema, fill); !created)
            return created.error();
        report->lines << QStringLiteral("Creato il file del conto: %1").arg(file);
        reportDemo();
        return {};
    }
    const bool blankCandidate = check.problem == platform::FileProblem::Empty ||
                                check.problem == platform::FileProblem::NoTables;
    if (repair && blankCandidate) {
        const auto recreated = platform::recreateBlankDatabase(file, schema, fill);
        if (recreated) {
            report->lines << QStringLiteral("Ricreato il file del conto, che non conteneva "
                                            "nulla: %1")
                                 .arg(file);
            reportDemo();
            return {};
        }
        unusable->push_back(
            {recreated.error().userMessage + QLatin1Char(' ') + adviceFor(check.problem, repair),
             recreated.error().detail});
        return {};
    }
    unusable->push_back(
        {check.error.userMessage + QLatin1Char(' ') + adviceFor(check.problem, repair),
         check.error.detail});
    return {};
}

} // namespace

platform::Result<int> fillDemo(const QString& accountFile, int accountIndex, const QDate& today)
{
    const DemoAccount& account = demoAccount(accountIndex == 0 ? 0 : 1);
    const auto deposits = addRows(accountFile, QString::fromLatin1(ledger::kDepositsTable),
                                  rowsFor(account.deposits, today));
    if (!deposits)
        return deposits.error();
    const auto withdrawals = addRows(accountFile, QString::fromLatin1(ledger::kWithdrawalsTable),
                                     rowsFor(account.withdrawals, today));
    if (!withdrawals)
        return withdrawals.error();
    return deposits.value() + withdrawals.value();
}

platform::Result<SetupReport> prepareData(const SetupOptions& options, const QDate& today,
                                          SetupReport* done)
{
    SetupReport local;
    SetupReport& report = done ? *done : local;
    report.lines.clear();

    const QString folderHost = platform::hostPath(kDataFolder);
    if (const auto folder = prepareFolder(folderHost, &report); !folder)
        return folder.error();
    if (options.accounts) {
        if (const auto written = ledger::writeAccountSetting(*options.accounts); !written)
            return written.error();
        report.lines << QStringLiteral("Scritto il file dei conti: %1")
                            .arg(platform::hostPath(ledger::accountSettingFile()));
    } else if (const auto setting = ledger::readAccountSetting(); !setting) {
        // The accounts the user meant are not known: nothing is made for others.
        return setting.error();
    }
    removeAbandonedTemporaries(&report);

    QVector<Unusable> unusable;
    int demoIndex = 0;
    for (const ledger::AccountEntry& account : ledger::accounts()) {
        const QString file = account.databaseFile();
        const int index = account.visible ? demoIndex++ : -1;
        if (const auto prepared = prepareAccountFile(
                file, options.repair, options.demo ? index : -1, today, &report, &unusable);
            !prepared)
            return prepared.error();
    }

    // The report templates, two per account; an existing one is never rewritten.
    QStringList templates;
    const auto written =
        printing::writeMissingTemplates(&templates, platform::installedDataFolder());
    for (const QString& file : templates)
        report.lines << QStringLiteral("Scritto il modello di stampa: %1").arg(file);
    if (!written)
        return written.error();

    if (!unusable.isEmpty()) {
        QString message = unusable.size() == 1
                              ? QStringLiteral("Un file dei conti non è utilizzabile:")
                              : QStringLiteral("Alcuni file dei conti non sono utilizzabili:");
        QStringList details;
        for (const Unusable& file : unusable) {
            message += QLatin1Char('\n') + file.message;
            details << file.detail;
        }
        return platform::Error{message, details.join(QStringLiteral("; "))};
    }
    return report;
}

bool needsPassword(const SetupOptions& options)
{
    return options.changePassword || !platform::passwordsetting::check().ok();
}

platform::Result<QString> readPasswordLine(std::FILE* in)
{
    QByteArray bytes;
    bool ended = false;
    int c;
    while ((c = std::fgetc(in)) != EOF) {
        if (c == '\n') {
            ended = true;
            break;
        }
        bytes.append(char(c));
    }
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    // Bytes that are no UTF-8 (a terminal in another encoding) would be stored as replacement
    // characters, a password no keyboard types.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    bytes.fill('\0');
    if (decoder.hasError()) {
        text.fill(QChar(0));
        return platform::Error{QStringLiteral("La password ricevuta non è un testo UTF-8 valido."),
                               QStringLiteral("input is not UTF-8")};
    }
    if (!ended && text.isEmpty())
        return platform::Error{QStringLiteral("Nessuna password ricevuta."),
                               QStringLiteral("end of input before a password")};
    return text;
}

platform::Status checkNewPassword(const QString& password)
{
    if (password.isEmpty())
        return platform::Error{QStringLiteral("La password di accesso non può essere vuota."),
                               QStringLiteral("empty password")};
    // Counted in characters as the user types them, not in UTF-16 units.
    if (password.toUcs4().size() < kMinPasswordLength)
        return platform::Error{QStringLiteral("La password di accesso deve avere almeno %1 "
                                              "caratteri.")
                                   .arg(kMinPasswordLength),
                               QStringLiteral("password shorter than the minimum")};
    // The login box takes no control character (a tab moves the focus, a line end presses OK): a
    // password holding one could never be typed.
    for (const QChar c : password) {
        if (c.category() == QChar::Other_Control)
            return platform::Error{
                QStringLiteral("La password di accesso non può contenere caratteri di controllo "
                               "(tabulazioni, zeri, escape)."),
                QStringLiteral("control character in password")};
    }
    return {};
}

} // namespace setup
