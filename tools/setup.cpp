/*
 * Prepares the data a first run needs and vets the access password. prepareData works in a fixed
 * order: data folder, account files, sample rows, report templates. The folder must come first,
 * and rows go only into a file created in the same pass. Sample rows flow from a fixed table
 * through rowsFor, which turns monthly patterns into dated amounts, to addRows, which stores them.
 * The password functions are independent of that path: needsPassword decides whether to ask,
 * readPasswordLine reads and checkNewPassword judges.
 */
#include "tools/setup.h"

#include "ledger/schema.h"
#include "mainwindow/accounttable.h"
#include "platform/database.h"
#include "platform/datasource.h"
#include "platform/installeddata.h"
#include "platform/passwordsetting.h"
#include "platform/programpath.h"
#include "printing/templatefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <vector>

namespace tools
{

namespace
{

// Written as a Windows path, so prepareData converts it with platform::hostPath before any Qt file
// call.
const QString kDataFolder = QStringLiteral("C:\\Quilvarasto");

// A movement repeated on the given day (the month's last day where it has fewer) of every month, or
// of every second or third month; step is added to the amount from one month to the next.
struct MonthlyMovement {
    // Counted from 1: rowsFor lowers a day too high for the month but does not raise one below 1.
    int day;
    const char* description;
    double amount;
    // Used as a divisor, so never 0. Counted from the first of the four months: 2 selects months 0
    // and 2, 3 selects months 0 and 3.
    int every = 1;
    // Multiplied by the month's position, not by the number of earlier occurrences: 132.47 with
    // step 7.35 gives 132.47, 139.82, 147.17, 154.52.
    double step = 0.0;
};

struct DemoAccount {
    std::vector<MonthlyMovement> deposits;
    std::vector<MonthlyMovement> withdrawals;
};

// The index is not range-checked here; fillDemo reduces it to 0 or 1 first. The table is static,
// so the returned reference stays valid.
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
    // Starting from day 1 keeps addMonths from having to shorten a date. For a today of 10
    // February 2024 the first month is November 2023.
    const QDate firstMonth = QDate(today.year(), today.month(), 1).addMonths(-3);
    for (int m = 0; m < 4; ++m) {
        const QDate month = firstMonth.addMonths(m);
        for (const MonthlyMovement& movement : movements) {
            if (m % movement.every != 0)
                continue;
            // Without the clamp, day 31 in April would make an invalid QDate; with it, the row
            // falls on 30 April.
            const QDate date(month.year(), month.month(),
                             std::min(movement.day, month.daysInMonth()));
            // Can only happen in the last month, today's own: on the 10th, a movement of the 27th
            // is left out.
            if (date > today)
                continue;
            // Rounds to whole cents, so that adding steps in binary floating point leaves no stray
            // digits.
            const double amount = std::round((movement.amount + m * movement.step) * 100.0) / 100.0;
            rows.push_back({date, QString::fromLatin1(movement.description), amount});
        }
    }
    // Rows were built in table order within each month, where day 27 may precede day 15. A stable
    // sort keeps table order for rows of the same date.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.date < b.date; });
    return rows;
}

// Appends the rows in the order given and returns their count only if every one was added; the
// first failure ends the loop with its error.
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
        // Sized to the table's full field count; fields past the third stay invalid QVariants.
        // Values are matched by position, so the table must begin with date, description and
        // amount.
        QVector<QVariant> values(records->fields().size());
        values[0] = row.date;
        values[1] = row.description;
        values[2] = row.amount;
        if (const auto added = records->addRecord(values); !added)
            return added.error();
    }
    return int(rows.size());
}

} // namespace

platform::Result<int> fillDemo(const QString& accountFile, int accountIndex, const QDate& today)
{
    // Any index other than 0 selects the second set, which keeps the array access in range.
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

platform::Result<SetupReport> prepareData(const SetupOptions& options, const QDate& today)
{
    SetupReport report;

    const QString folderHost = platform::hostPath(kDataFolder);
    const QFileInfo folderInfo(folderHost);
    if (folderInfo.isDir()) {
        report.lines << QStringLiteral("Cartella dei dati già presente: %1").arg(folderHost);
    } else if (folderInfo.exists()) {
        return platform::Error{
            QStringLiteral("Al posto della cartella dei dati %1 c'è un file.").arg(folderHost),
            QStringLiteral("%1 is not a folder").arg(folderHost)};
    } else {
        // Personal money records: the folder is the user's alone.
        if (!QDir().mkpath(folderHost) ||
            !QFile::setPermissions(folderHost,
                                   QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return platform::Error{
                QStringLiteral("Non è stato possibile creare la cartella dei dati %1.")
                    .arg(folderHost),
                QStringLiteral("mkpath %1 failed").arg(folderHost)};
        report.lines << QStringLiteral("Creata la cartella dei dati: %1").arg(folderHost);
    }

    // Counts visible accounts, including those whose file already exists, so an account's sample
    // set doesn't depend on which files are missing. If only the second visible file is missing,
    // it still gets set 1.
    int demoIndex = 0;
    for (const mainwindow::Account& account : mainwindow::kAccounts) {
        const QString file = QString::fromLatin1(account.databaseFile);
        const int index = account.visible ? demoIndex++ : -1;
        // The continue also skips the sample rows, so a repeated run adds no duplicates.
        if (platform::fileExists(file)) {
            report.lines
                << QStringLiteral("File del conto già presente, non modificato: %1").arg(file);
            continue;
        }
        if (const auto created =
                platform::createDatabase(file, QString::fromUtf8(ledger::kAccountSchema));
            !created)
            return created.error();
        report.lines << QStringLiteral("Creato il file del conto: %1").arg(file);
        if (options.demo && index >= 0) {
            const auto filled = fillDemo(file, index, today);
            if (!filled)
                return filled.error();
            report.lines << QStringLiteral("Inseriti %1 movimenti di esempio in %2")
                                .arg(filled.value())
                                .arg(file);
        }
    }

    // The report templates, two per account; an existing one is never rewritten.
    QStringList templates;
    const auto written =
        printing::writeMissingTemplates(&templates, platform::installedDataFolder());
    for (const QString& file : templates)
        report.lines << QStringLiteral("Scritto il modello di stampa: %1").arg(file);
    if (!written)
        return written.error();

    return report;
}

bool needsPassword(const SetupOptions& options)
{
    // Any result of check() that is not ok leads to asking, whatever its cause. When a change was
    // requested, check() isn't called.
    return options.changePassword || !platform::passwordsetting::check().ok();
}

platform::Result<QString> readPasswordLine(std::FILE* in)
{
    QByteArray bytes;
    bool ended = false;
    // An int, since a char could not tell EOF from the byte 0xFF.
    int c;
    while ((c = std::fgetc(in)) != EOF) {
        if (c == '\n') {
            ended = true;
            break;
        }
        bytes.append(char(c));
    }
    // Removes one carriage return at most, also when input ends without a line feed.
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    // Bytes that are no UTF-8 (a terminal in another encoding) would be stored as replacement
    // characters, a password no keyboard types.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder returns a lazy object, and conversion runs when it becomes a QString. Both
    // wiping the bytes and asking hasError must therefore come after this line.
    QString text = decoder(bytes);
    bytes.fill('\0');
    if (decoder.hasError()) {
        text.fill(QChar(0));
        return platform::Error{QStringLiteral("La password ricevuta non è un testo UTF-8 valido."),
                               QStringLiteral("input is not UTF-8")};
    }
    // An empty line that was properly ended passes as an empty text, which checkNewPassword
    // refuses. Text cut off by end of input, such as "abc" with no line end, is accepted.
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
    // The login box takes no control character (a tab moves the focus, a line end presses OK): a
    // password holding one could never be typed.
    for (const QChar c : password) {
        // This category covers U+0000 to U+001F and U+007F to U+009F; spaces and accented letters
        // pass.
        if (c.category() == QChar::Other_Control)
            return platform::Error{
                QStringLiteral("La password di accesso non può contenere caratteri di controllo "
                               "(tabulazioni, zeri, escape)."),
                QStringLiteral("control character in password")};
    }
    return {};
}

} // namespace tools
