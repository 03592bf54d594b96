/*
 * Loads an OFX file from disk and turns its movements into the records of a statement, all of them
 * or none. readOfxStatement checks the file, passes its bytes and the account number to readOfx,
 * and converts each movement with recordOf. Errors gain the file's name on the way out, through
 * named for the file as a whole and refusedMovements for single movements.
 */
#include "statements/ofxreader.h"

#include "statements/recordstatements.h"

#include <QFile>
#include <QFileInfo>

namespace statements
{

namespace
{

// A statement holds some hundred movements; a file far larger than any is refused unread.
constexpr qint64 kMaxFileBytes = 256 * 1024 * 1024;

// readOfx's message with the file's name: "Il file «...» ..." reads "Il file \"x\" ...".
platform::Error named(const QString& hostFile, platform::Error error)
{
    const QString prefix = QStringLiteral("Il file ");
    if (error.userMessage.startsWith(prefix))
        error.userMessage.insert(prefix.size(), QStringLiteral("\"%1\" ").arg(hostFile));
    else
        error.userMessage = QStringLiteral("Il file \"%1\": %2").arg(hostFile, error.userMessage);
    return error;
}

platform::Error refusedMovements(const QString& hostFile, const QVector<StatementProblem>& problems)
{
    // Needs at least one problem. The first is described in full, the others only add to the
    // count.
    const StatementProblem& first = problems.front();
    QString place = QStringLiteral("movimento %1").arg(first.place.line);
    if (!first.place.identifier.isEmpty())
        place += QStringLiteral(" (FITID %1)").arg(first.place.identifier);
    // The choice rests on the wording of the first reason: changing "un'altra valuta" where
    // reasons are written changes this message too.
    const QString what = first.reason.contains(QStringLiteral("un'altra valuta"))
                             ? QStringLiteral("ha movimenti in un'altra valuta")
                             : QStringLiteral("ha movimenti che non si possono importare");
    return {QStringLiteral("Il file \"%1\" %2 (%3 in tutto): %4: %5. Non è stato scritto nulla.")
                .arg(hostFile, what)
                .arg(problems.size())
                .arg(place, first.reason),
            QStringLiteral("%1 refused movements").arg(problems.size())};
}

// The sign moves from the amount to the ledger: -1250 cents become "12.50" in prelievi, 5 become
// "0.05" in versamenti, where zero goes as well.
StatementRecord recordOf(const Movement& movement)
{
    StatementRecord record;
    record.line = movement.place.line;
    record.date = movement.date.toString(Qt::ISODate).toLatin1();
    const std::int64_t magnitude = movement.cents < 0 ? -movement.cents : movement.cents;
    record.amount = QByteArray::number(magnitude / 100) + '.' +
                    QByteArray::number(magnitude % 100).rightJustified(2, '0');
    record.ledger =
        movement.cents < 0 ? QByteArrayLiteral("prelievi") : QByteArrayLiteral("versamenti");
    record.description = movement.description.toUtf8();
    return record;
}

} // namespace

platform::Result<QVector<StatementRecord>> readOfxStatement(const QString& hostFile,
                                                            double accountNumber)
{
    const QFileInfo info(hostFile);
    if (!info.isFile() || !info.isReadable())
        return platform::Error{QStringLiteral("Impossibile leggere il file \"%1\".").arg(hostFile),
                               QStringLiteral("not a readable file: ") + hostFile};
    if (info.size() == 0)
        return platform::Error{QStringLiteral("Il file \"%1\" è vuoto.").arg(hostFile),
                               QStringLiteral("empty file ") + hostFile};
    QFile file(hostFile);
    // The size is tested first, so a file over the limit is not even opened.
    if (info.size() > kMaxFileBytes || !file.open(QIODevice::ReadOnly))
        return platform::Error{QStringLiteral("Impossibile leggere il file \"%1\".").arg(hostFile),
                               QStringLiteral("too large or unreadable: ") + hostFile};
    const QByteArray bytes = file.readAll();
    // Converted to an integer first, since QString::number on a double keeps six significant
    // digits and would write 12345678 as 1.23457e+07.
    auto read = readOfx(bytes, QString::number(static_cast<qint64>(accountNumber)));
    if (!read)
        return named(hostFile, read.error());
    // One refused movement refuses the whole file, before a single record is made.
    if (!read.value().problems.isEmpty())
        return refusedMovements(hostFile, read.value().problems);
    QVector<StatementRecord> records;
    for (const Movement& movement : read.value().movements)
        records.push_back(recordOf(movement));
    // An empty result is an error, so a success holds at least one record.
    if (records.isEmpty())
        return platform::Error{
            QStringLiteral("L'estratto conto \"%1\" non contiene movimenti.").arg(hostFile),
            QStringLiteral("no STMTTRN in ") + hostFile};
    return records;
}

} // namespace statements
