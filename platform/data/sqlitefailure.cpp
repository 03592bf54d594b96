// What a failure of SQLite means for the user, in Italian, and the one busy timeout those words
// name; the binding (sqliteconnection.cpp) tells each result code's kind.

#include "sqlitefailure_p.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

namespace platform
{

namespace
{

// In milliseconds. waitText() reads it when a message is built, so a Busy message names the wait
// in force at that moment.
int busyTimeout = 5000;

// "5 secondi", "1 secondo", "0,25 secondi".
QString waitText()
{
    // Dividing by 1000.0 keeps the fraction: 250 ms gives 0.25, which the Italian locale writes as
    // "0,25". The 'g' format drops trailing zeros, so 5000 ms reads "5".
    const double seconds = busyTimeout / 1000.0;
    const QString number = QLocale(QLocale::Italian).toString(seconds, 'g', 3);
    return number + (seconds == 1.0 ? QStringLiteral(" secondo") : QStringLiteral(" secondi"));
}

} // namespace

int busyTimeoutMs()
{
    return busyTimeout;
}

void setBusyTimeoutMs(int milliseconds)
{
    // A negative wait is stored as 0.
    busyTimeout = std::max(0, milliseconds);
}

// Each phrase starts in lower case and has no final full stop, because accessFailure() and
// openFailure() set it after a colon and add the stop themselves.
QString failureCause(SqliteFailure kind)
{
    switch (kind) {
    case SqliteFailure::FolderNotWritable:
        return QStringLiteral("la cartella che lo contiene non permette di scrivere, e accanto al "
                              "file non si può creare il registro delle modifiche (-wal): dare il "
                              "permesso di scrittura sulla cartella e riprovare");
    case SqliteFailure::Busy:
        return QStringLiteral("il file è in uso da un altro programma e dopo un'attesa di %1 è "
                              "ancora bloccato: chiudere l'altro programma e riprovare")
            .arg(waitText());
    case SqliteFailure::DiskFull:
        return QStringLiteral("il disco è pieno: liberare spazio sul disco e riprovare");
    case SqliteFailure::ReadOnly:
        return QStringLiteral("il file è di sola lettura: togliere la sola lettura e riprovare");
    case SqliteFailure::Denied:
        return QStringLiteral("mancano i permessi per leggere o scrivere il file");
    case SqliteFailure::CannotOpen:
        return QStringLiteral("il file, o i file di appoggio che il programma crea accanto, non "
                              "si possono aprire: controllare i permessi del file e della sua "
                              "cartella");
    case SqliteFailure::Damaged:
        return QStringLiteral("il file è danneggiato: ripristinare una copia di sicurezza");
    case SqliteFailure::DiskError:
        return QStringLiteral("il disco ha dato un errore di lettura o di scrittura");
    case SqliteFailure::NoMemory:
        return QStringLiteral("la memoria non basta");
    // The empty string returned for these two is what callers test to choose a sentence without a
    // cause.
    case SqliteFailure::None:
    case SqliteFailure::Other:
        break;
    }
    return {};
}

// The cause is recovered from the text of the message, since the kind is not read here. The detail
// passes through unchanged.
Error restated(Error failure, const QString& userMessage)
{
    // Must match the sentence accessFailure() builds, word for word: if only one of the two
    // changes, the cause is silently dropped. Messages from openFailure() begin differently and do
    // not match. The last full stop stays outside the capture, while any inside the cause are
    // kept.
    static const QRegularExpression withCause(
        QStringLiteral("^Errore nell'accesso al file dei dati \"[^\"]*\": (.*)\\.$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = withCause.match(failure.userMessage);
    QString message = userMessage;
    if (match.hasMatch()) {
        // "Impossibile salvare." with the cause "la memoria non basta" becomes "Impossibile
        // salvare: la memoria non basta."
        if (message.endsWith(QLatin1Char('.')))
            message.chop(1);
        message += QStringLiteral(": ") + match.captured(1) + QLatin1Char('.');
    }
    failure.userMessage = message;
    return failure;
}

QString genericFailure()
{
    return QStringLiteral("Errore nell'accesso al file dei dati.");
}

Error accessFailure(const QString& programPath, SqliteFailure kind, QString detail)
{
    const QString cause = failureCause(kind);
    if (cause.isEmpty())
        return Error{genericFailure(), std::move(detail)};
    return Error{
        QStringLiteral("Errore nell'accesso al file dei dati \"%1\": %2.").arg(programPath, cause),
        std::move(detail)};
}

QString openFailure(const QString& programPath, SqliteFailure kind)
{
    const QString cause = failureCause(kind);
    // With no cause to name, a failed open is reported as a file that is not valid; Damaged has
    // its own phrase and goes below.
    if (cause.isEmpty())
        return QStringLiteral("Il file \"%1\" non è un file dei dati valido.").arg(programPath);
    return QStringLiteral("Impossibile aprire il file dei dati \"%1\": %2.")
        .arg(programPath, cause);
}

} // namespace platform
