/*
 * Keeps the day up to which movements were seen and the dates skipped, as lines of text in a file
 * of their own. parseState and stateText are each other's counterpart and share the two prefixes
 * below; readState and writeState add the file around them. A skipped date is stored as the text
 * skipKey builds, and is found again only by comparing that whole text.
 */
#include "recurring/recurringstate.h"

#include "ledger/accounttable.h"
#include "ledger/settingfile.h"
#include "platform/core/programpath.h"

#include <algorithm>

namespace recurring
{

namespace
{

// Both prefixes end in a space, which lines lose when trimmed: a bare "saltato" with nothing after
// it matches neither and is reported as an error.
const QString kSeen = QStringLiteral("visti fino al ");
const QString kSkipped = QStringLiteral("saltato ");

platform::Error stateError(int line)
{
    return platform::Error{QStringLiteral("Il file %1, riga %2, non si legge: toglierlo fa "
                                          "riproporre i movimenti ricorrenti dovuti.")
                               .arg(platform::hostPath(stateFile()))
                               .arg(line),
                           QStringLiteral("state line %1").arg(line)};
}

} // namespace

// Holds the movement's whole plan line, so editing any field of it, such as an amount from 650,00
// to 700,00, makes its earlier skips stop applying.
QString RecurringState::skipKey(const RecurringMovement& movement, const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" | ") + movement.line();
}

QString stateFile()
{
    return QLatin1String(ledger::kDataFolder) + QLatin1Char('\\') + QLatin1String(kStateName);
}

platform::Result<RecurringState> parseState(const QByteArray& text)
{
    RecurringState state;
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(kSeen)) {
            const QDate date =
                QDate::fromString(line.mid(kSeen.size()).trimmed(), QStringLiteral("dd/MM/yyyy"));
            // One unreadable line fails the whole state, with no partial result. Lines are counted
            // from 1 in the message.
            if (!date.isValid())
                return stateError(i + 1);
            // If the line appears more than once, the last one holds.
            state.seenUntil = date;
        } else if (line.startsWith(kSkipped)) {
            // Kept as text, without checking the date or the movement: a key that matches no
            // movement of the plan simply has no effect.
            state.skipped.insert(line.mid(kSkipped.size()).simplified());
        } else {
            return stateError(i + 1);
        }
    }
    return state;
}

QByteArray stateText(const RecurringState& state)
{
    QString text = QStringLiteral("# Scritto da Gestione Conto Corrente: i movimenti ricorrenti "
                                  "visti e quelli saltati.\n");
    if (state.seenUntil)
        text += kSeen + state.seenUntil->toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('\n');
    QStringList skipped(state.skipped.begin(), state.skipped.end());
    // A QSet has no fixed order; sorting makes equal states give the same text. The order is that
    // of the text, so by day of the month first, not by time.
    std::sort(skipped.begin(), skipped.end());
    for (const QString& key : skipped)
        text += kSkipped + key + QLatin1Char('\n');
    return text.toUtf8();
}

platform::Result<RecurringState> readState()
{
    const QString host = platform::hostPath(stateFile());
    auto bytes = ledger::readSettingFile(
        host, QStringLiteral("Il file %1 non si può leggere: toglierlo fa riproporre i movimenti "
                             "ricorrenti dovuti.")
                  .arg(host));
    if (!bytes)
        return bytes.error();
    // A missing file is an ordinary start, not an error.
    if (!bytes.value())
        return RecurringState{};
    return parseState(*bytes.value());
}

platform::Status writeState(const RecurringState& state)
{
    const QString host = platform::hostPath(stateFile());
    return ledger::writeSettingFile(
        host, stateText(state),
        QStringLiteral("Il file %1 non si può scrivere: i movimenti ricorrenti visti saranno "
                       "riproposti.")
            .arg(host));
}

} // namespace recurring
