/*
 * Gives a test a set of import steps that work on real files. steps() starts from the program's
 * own set and replaces reading, planning and remembering: the read step turns lines into
 * movements, rows left out, problems and a closing balance, and the plan step compares that result
 * with the two ledgers and works out the balances. Amounts pass between them as whole cents,
 * negative for money going out, and lose their sign once a ledger is chosen. Matching depends on
 * both sides building the same text key from date, description and cents.
 */
#pragma once

// The statement steps the window tests give the import while the readers are not in the window:
// a CSV of "Data;Descrizione;Importo" (or "Dare"/"Avere", "Stato") read by its header's names or
// by the roles the dialog chose, and a plan against the account file that counts the movements
// already there one for one. Small on purpose: the readers and the plan have their own tests;
// these tell the dialog and the window's write what a statement holds.

#include "mainwindow/statementimportsteps.h"
#include "platform/core/programpath.h"
#include "platform/data/sqliteconnection.h"

#include <QFile>
#include <QMap>
#include <cmath>
#include <cstdlib>

namespace fakestatements
{

using statements::ColumnRole;

inline ColumnRole roleOfName(const QString& name)
{
    static const QMap<QString, ColumnRole> roles{
        {QStringLiteral("data"), ColumnRole::Date},
        {QStringLiteral("descrizione"), ColumnRole::Description},
        {QStringLiteral("importo"), ColumnRole::Amount},
        {QStringLiteral("dare"), ColumnRole::Debit},
        {QStringLiteral("avere"), ColumnRole::Credit},
        {QStringLiteral("stato"), ColumnRole::Status}};
    return roles.value(name.trimmed().toLower(), ColumnRole::Ignored);
}

// "1.234,56" or "-12,5" in cents; nothing for anything else.
inline std::optional<std::int64_t> cents(QString text)
{
    // Thousands dots have to go before the comma becomes the decimal point: "1.234,56" turns into
    // "1234,56", then "1234.56" and 123456 cents. The other order would remove the decimal point
    // as well.
    text.remove(QLatin1Char('.'));
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // Rounded, not cut: 0.29 * 100 is a little below 29 in a double and would become 28.
    return std::llround(value * 100);
}

inline platform::Result<mainwindow::StatementReading>
readCsv(const QString& path, const statements::ReadOptions& options)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return platform::Error{QStringLiteral("Impossibile leggere il file."), path};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    mainwindow::StatementReading reading;
    reading.read.format = QStringLiteral("CSV");
    reading.read.notes << QStringLiteral("codifica UTF-8");
    mainwindow::StatementHeader header;
    header.names = lines.value(0).trimmed().split(QLatin1Char(';'));
    for (const QString& name : header.names)
        header.roles.push_back(roleOfName(name));
    // Roles chosen in the options replace the ones from the header as a whole, while the names
    // stay as read. Cells past the end of the roles count as Ignored.
    if (options.roles)
        header.roles = *options.roles;
    const auto roleAt = [&](int c) {
        return c < header.roles.size() ? header.roles[c] : ColumnRole::Ignored;
    };
    for (int l = 1; l < lines.size(); ++l) {
        const QString line = lines[l].trimmed();
        if (line.isEmpty())
            continue;
        const QStringList cells = line.split(QLatin1Char(';'));
        const statements::SourcePlace place{l + 1, QString()};
        // Joining the cells drops the empty ones in front, so the label may stand in a later
        // column. With ";Saldo finale;1.234,56;" the last cell is empty and the one before it
        // gives 123456; an unreadable figure counts as 0.
        if (cells.join(QString()).startsWith(QStringLiteral("Saldo finale"))) {
            ++reading.read.balanceLines;
            reading.read.closingBalance =
                statements::StatedBalance{QDate(), cents(cells.value(cells.size() - 1).isEmpty()
                                                             ? cells.value(cells.size() - 2)
                                                             : cells.last())
                                                       .value_or(0)};
            continue;
        }
        statements::Movement movement{place, QDate(), 0, QString(), std::nullopt};
        std::optional<std::int64_t> amount;
        QString status;
        QStringList texts;
        QString dateText;
        for (int c = 0; c < cells.size(); ++c) {
            switch (roleAt(c)) {
            case ColumnRole::Date:
                dateText = cells[c];
                break;
            case ColumnRole::Description:
                texts << cells[c];
                break;
            case ColumnRole::Amount:
                amount = cents(cells[c]);
                break;
            case ColumnRole::Debit:
                // The column decides the sign, whether or not the file writes one: "12,5" and
                // "-12,5" are both -1250 here. An empty cell leaves the amount alone, so it does
                // not wipe out what the credit column gave.
                if (const auto debit = cents(cells[c]))
                    amount = -std::abs(*debit);
                break;
            case ColumnRole::Credit:
                if (const auto credit = cents(cells[c]))
                    amount = std::abs(*credit);
                break;
            case ColumnRole::Status:
                status = cells[c];
                break;
            default:
                break;
            }
        }
        movement.description = texts.join(QStringLiteral(" - "));
        // Checked before the date and the amount, so that a movement not yet booked is left out
        // even when those are missing, and not reported as a problem.
        if (status == QStringLiteral("Autorizzato")) {
            reading.read.leftOut.push_back(
                {place, movement.description,
                 QStringLiteral("non ancora contabilizzato (Autorizzato)")});
            continue;
        }
        movement.date = QDate::fromString(dateText, QStringLiteral("dd/MM/yyyy"));
        if (!movement.date.isValid()) {
            reading.read.problems.push_back(
                {place, QStringLiteral("la data «%1» non esiste").arg(dateText)});
            continue;
        }
        if (!amount) {
            reading.read.problems.push_back({place, QStringLiteral("manca l'importo")});
            continue;
        }
        movement.cents = *amount;
        reading.read.movements.push_back(movement);
    }
    reading.header = header;
    return reading;
}

// The rows of a ledger of the account file as "date|text|cents", one per row.
inline QStringList ledgerKeys(const QString& accountFile, const char* table, std::int64_t* total)
{
    // total is added to, not set, so the caller starts it at zero. A file that does not open or a
    // table that is not there gives no keys and leaves total as it was; the plan then counts that
    // ledger's movements as new.
    QStringList keys;
    auto connection =
        platform::SqliteConnection::open(platform::hostPath(accountFile), accountFile,
                                         platform::SqliteConnection::OpenMode::ReadOnly);
    if (!connection)
        return keys;
    const QByteArray sql = QByteArray("SELECT * FROM ") + table;
    auto statement = connection.value()->prepare(sql);
    if (!statement)
        return keys;
    for (;;) {
        const auto stepped = statement.value().step();
        if (!stepped || !stepped.value())
            break;
        const std::int64_t value = std::llround(statement.value().columnDouble(2) * 100);
        *total += value;
        keys << statement.value().columnText(0) + QLatin1Char('|') +
                    statement.value().columnText(1) + QLatin1Char('|') + QString::number(value);
    }
    return keys;
}

inline platform::Result<statements::ImportPlan>
plan(const QString& accountFile, statements::StatementRead read, bool sameDifferenceAsLast)
{
    statements::ImportPlan plan;
    std::int64_t deposits = 0;
    std::int64_t withdrawals = 0;
    // The order matters: int(planned.ledger) is the index below, with 0 for deposits and 1 for
    // withdrawals.
    QStringList there[2] = {ledgerKeys(accountFile, "versamenti", &deposits),
                            ledgerKeys(accountFile, "prelievi", &withdrawals)};
    plan.balanceBeforeCents = deposits - withdrawals;
    for (const statements::Movement& movement : read.movements) {
        statements::PlannedMovement planned;
        planned.place = movement.place;
        planned.ledger =
            movement.cents < 0 ? ledger::Ledger::Withdrawals : ledger::Ledger::Deposits;
        planned.date = movement.date;
        planned.cents = std::abs(movement.cents);
        planned.description = movement.description;
        const int l = int(planned.ledger);
        statements::LedgerPlan& totals = l ? plan.withdrawals : plan.deposits;
        const QString key = movement.date.toString(Qt::ISODate) + QLatin1Char('|') +
                            movement.description + QLatin1Char('|') +
                            QString::number(planned.cents);
        // removeOne() uses up one row for a match: a statement with two equal movements and a
        // ledger with one gives one AlreadyThere and one to add.
        if (there[l].removeOne(key)) {
            planned.state = statements::MovementState::AlreadyThere;
            ++totals.alreadyThere;
        } else {
            ++totals.toAdd;
            totals.toAddCents += planned.cents;
        }
        plan.movements.push_back(planned);
    }
    for (const statements::LeftOutMovement& left : read.leftOut) {
        statements::PlannedMovement planned;
        planned.place = left.place;
        planned.description = left.text;
        planned.state = statements::MovementState::LeftOut;
        planned.reason = left.reason;
        plan.movements.push_back(planned);
    }
    // Rows left out were appended after the movements; sorting by line puts them back among them
    // as in the file.
    std::stable_sort(plan.movements.begin(), plan.movements.end(),
                     [](const auto& a, const auto& b) { return a.place.line < b.place.line; });
    // Rows already there are part of the balance before, so the new ones alone move it: 1000,00
    // with 50,00 in and 20,00 out gives 1030,00. A stated closing of 1040,00 then leaves a
    // difference of +10,00.
    plan.balanceAfterCents =
        plan.balanceBeforeCents + plan.deposits.toAddCents - plan.withdrawals.toAddCents;
    if (read.closingBalance) {
        plan.accountBalanceAtClosing = plan.balanceAfterCents;
        plan.closingDifference = read.closingBalance->cents - plan.balanceAfterCents;
        plan.sameDifferenceAsLast = sameDifferenceAsLast;
    }
    // Moved last, because the loops and the closing balance above still read from it.
    plan.read = std::move(read);
    return plan;
}

struct Remembered {
    int calls = 0;
    std::optional<mainwindow::StatementHeader> header;
};

// Both pointers are kept by the returned steps and must outlive their use. The flag is read at
// each plan, so a test can change it between two; null counts as false, and with a null remembered
// the calls are not recorded.
inline mainwindow::StatementImportSteps steps(const bool* sameDifferenceAsLast = nullptr,
                                              Remembered* remembered = nullptr)
{
    mainwindow::StatementImportSteps steps = mainwindow::programImportSteps();
    steps.read = [](const QString& path, const QString&, const statements::ReadOptions& options) {
        return readCsv(path, options);
    };
    steps.plan = [sameDifferenceAsLast](const QString& accountFile,
                                        statements::StatementRead read) {
        return plan(accountFile, std::move(read), sameDifferenceAsLast && *sameDifferenceAsLast);
    };
    steps.remember = [remembered](const QString&,
                                  const std::optional<mainwindow::StatementHeader>& header,
                                  const statements::ImportPlan&) {
        if (remembered) {
            ++remembered->calls;
            remembered->header = header;
        }
        return platform::Status();
    };
    return steps;
}

} // namespace fakestatements
