/*
 * Turns the plan of recurring movements into text lines and back, and reads and writes its file.
 * On reading, parsePlan passes each line's work to parseLine, which splits it at the bars, lets
 * readSchedule fill in the amount, the frequency and the dates, and ends with planProblem.
 * writePlan puts every movement through the same planProblem before planText builds the file from
 * RecurringMovement::line. The format therefore lives in two places that must change together:
 * line() writes it, parseLine and readSchedule read it.
 */
#include "recurring/recurringplan.h"

#include "ledger/accountsetting.h"
#include "ledger/accounttable.h"
#include "ledger/settingfile.h"
#include "platform/core/programpath.h"

#include <QRegularExpression>

namespace recurring
{

namespace
{

// An exclusive limit: an amount of exactly this many cents is already refused, both when read and
// when checked.
constexpr std::int64_t kLargestCents = 1'000'000'000'000'000; // ten thousand billion euro

// The first text is the message in Italian, the second a short detail with the line number alone.
// The reason goes in last, so a percent sign the user typed is not taken for a place to fill.
platform::Error lineError(int line, const QString& reason)
{
    return platform::Error{QStringLiteral("Il file dei movimenti ricorrenti %1, riga %2: %3")
                               .arg(platform::hostPath(planFile()))
                               .arg(line)
                               .arg(reason),
                           QStringLiteral("plan line %1").arg(line)};
}

std::optional<QDate> readDate(const QString& text)
{
    const QDate date = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// Compares with the words frequencyWord writes, so reading and writing cannot drift apart. The
// word must already be in lower case, and a new Frequency has to be added to this list to be
// readable.
std::optional<Frequency> frequencyNamed(const QString& word)
{
    for (const Frequency f :
         {Frequency::Monthly, Frequency::Quarterly, Frequency::HalfYearly, Frequency::Yearly})
        if (word == frequencyWord(f))
            return f;
    return std::nullopt;
}

QString dateText(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// The parts after the description: amount, frequency and day, first and last date.
std::optional<QString> readSchedule(const QStringList& parts, RecurringMovement* m)
{
    // Returns the reason for a failure, and nothing on success. The caller must have checked that
    // there are six or seven parts; after a failure m may be partly filled.
    const auto cents = readPlanAmount(parts[3]);
    if (!cents)
        return QStringLiteral("l'importo «%1» non si legge: scriverlo come 650,00, sopra zero.")
            .arg(parts[3].trimmed());
    m->cents = *cents;
    // Runs of spaces are squeezed first, so "mensile   27" still splits into exactly two words.
    const QStringList when = parts[4].simplified().split(QLatin1Char(' '));
    const auto frequency = when.size() == 2 ? frequencyNamed(when[0].toLower()) : std::nullopt;
    bool dayOk = false;
    // Only that the day is a number is settled here; its range from 1 to 31 is left to
    // planProblem.
    m->day = when.size() == 2 ? when[1].toInt(&dayOk) : 0;
    if (!frequency || !dayOk)
        return QStringLiteral("«%1» non è mensile, trimestrale, semestrale o annuale seguito dal "
                              "giorno (come mensile 27).")
            .arg(parts[4].trimmed());
    m->frequency = *frequency;
    const QString from = parts[5].simplified();
    const auto first =
        from.startsWith(QLatin1String("dal ")) ? readDate(from.mid(4)) : std::nullopt;
    if (!first)
        return QStringLiteral("«%1» non è dal e una data gg/mm/aaaa (come dal 01/01/2026).")
            .arg(parts[5].trimmed());
    m->from = *first;
    // The seventh part, when there, must hold a date: a line ending in a stray bar has an empty
    // seventh part and is refused.
    if (parts.size() == 7) {
        const QString to = parts[6].simplified();
        const auto last = to.startsWith(QLatin1String("al ")) ? readDate(to.mid(3)) : std::nullopt;
        if (!last)
            return QStringLiteral("«%1» non è al e una data gg/mm/aaaa (come al 31/12/2027).")
                .arg(parts[6].trimmed());
        m->until = *last;
    }
    return std::nullopt;
}

platform::Result<RecurringMovement> parseLine(const QString& line, int number)
{
    // Empty parts are kept, so a part left blank does not shift those after it; it is refused by
    // the check for its own place.
    const QStringList parts = line.split(QLatin1Char('|'));
    if (parts.size() < 6 || parts.size() > 7)
        return lineError(number, QStringLiteral("una riga ha sei o sette parti separate da «|»: "
                                                "file del conto | versamenti o prelievi | "
                                                "descrizione | importo | mensile 1 | dal "
                                                "01/01/2026 | al 31/12/2027 (facoltativo)."));
    RecurringMovement m;
    m.accountFile = parts[0].trimmed();
    const QString ledger = parts[1].trimmed().toLower();
    if (ledger == QLatin1String(ledger::kDepositsTable))
        m.ledger = ledger::Ledger::Deposits;
    else if (ledger == QLatin1String(ledger::kWithdrawalsTable))
        m.ledger = ledger::Ledger::Withdrawals;
    else
        return lineError(number, QStringLiteral("il registro «%1» non è versamenti o prelievi.")
                                     .arg(parts[1].trimmed()));
    // Inner runs of spaces become one, the same squeezing parseState applies to a skipped line, so
    // the two texts can be equal.
    m.description = parts[2].simplified();
    if (const auto why = readSchedule(parts, &m))
        return lineError(number, *why);
    // Rules that do not depend on how the line is written come last, once every field is filled.
    if (const QString why = planProblem(m); !why.isEmpty())
        return lineError(number, why);
    return m;
}

} // namespace

// The yearly case leaves the switch for the final return. A Frequency added without a case of its
// own would count as twelve months too.
int RecurringMovement::monthsApart() const
{
    switch (frequency) {
    case Frequency::Monthly:
        return 1;
    case Frequency::Quarterly:
        return 3;
    case Frequency::HalfYearly:
        return 6;
    case Frequency::Yearly:
        break;
    }
    return 12;
}

// Besides being a line of the plan, this text is part of RecurringState::skipKey, so a change to
// its format also stops the skips already saved from matching.
QString RecurringMovement::line() const
{
    QString text =
        QStringLiteral("%1 | %2 | %3 | %4 | %5 %6 | dal %7")
            .arg(accountFile,
                 QLatin1String(ledger == ledger::Ledger::Deposits ? ledger::kDepositsTable
                                                                  : ledger::kWithdrawalsTable),
                 description, planAmount(cents), frequencyWord(frequency))
            .arg(day)
            .arg(dateText(from));
    if (until)
        text += QStringLiteral(" | al %1").arg(dateText(*until));
    return text;
}

QString planFile()
{
    return QLatin1String(ledger::kDataFolder) + QLatin1Char('\\') + QLatin1String(kPlanName);
}

QString frequencyWord(Frequency frequency)
{
    switch (frequency) {
    case Frequency::Monthly:
        return QStringLiteral("mensile");
    case Frequency::Quarterly:
        return QStringLiteral("trimestrale");
    case Frequency::HalfYearly:
        return QStringLiteral("semestrale");
    case Frequency::Yearly:
        break;
    }
    return QStringLiteral("annuale");
}

QString planAmount(std::int64_t cents)
{
    // The cents are padded to two digits: 855 gives 8,55 and 5 gives 0,05. Meant for amounts that
    // are not negative, as the remainder would carry a sign of its own.
    return QStringLiteral("%1,%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

std::optional<std::int64_t> readPlanAmount(const QString& text)
{
    // Points are accepted only before groups of three digits: 1.850,00 and 1850,00 both read as
    // 185000 cents, while 1850.00 and 1.85 are refused.
    static const QRegularExpression form(
        QStringLiteral(R"(^(\d{1,3}(?:\.\d{3})+|\d+)(?:,(\d{1,2}))?$)"));
    const auto match = form.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    QString whole = match.captured(1);
    whole.remove(QLatin1Char('.'));
    // Thirteen digits and two decimals give at most 999999999999999 cents, one below
    // kLargestCents, so the conversion cannot overflow. Leading zeros count as digits here.
    if (whole.size() > 13)
        return std::nullopt;
    QString part = match.captured(2);
    // A single decimal means tenths: 650,5 becomes 50 cents, not 5, and an amount without decimals
    // gets 00.
    while (part.size() < 2)
        part += QLatin1Char('0');
    const std::int64_t cents = whole.toLongLong() * 100 + part.toLongLong();
    if (cents <= 0 || cents >= kLargestCents)
        return std::nullopt;
    return cents;
}

// Reports the first problem found.
QString planProblem(const RecurringMovement& m)
{
    if (const QString why = ledger::fileNameProblem(m.accountFile); !why.isEmpty())
        return why;
    if (m.description.trimmed().isEmpty())
        return QStringLiteral("manca la descrizione.");
    // A bar would be read back as the start of another part.
    if (m.description.contains(QLatin1Char('|')))
        return QStringLiteral("la descrizione non può contenere «|».");
    // Among these is the line break, which would cut the movement into two lines of the file.
    for (const QChar c : m.description)
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("la descrizione contiene caratteri di controllo.");
    if (m.cents <= 0 || m.cents >= kLargestCents)
        return QStringLiteral("l'importo va scritto sopra zero.");
    if (m.day < 1 || m.day > 31)
        return QStringLiteral("il giorno %1 non è fra 1 e 31.").arg(m.day);
    if (!m.from.isValid())
        return QStringLiteral("manca la prima data.");
    // Compared only once the first date is known to be valid. A last date equal to the first is
    // allowed.
    if (m.until && *m.until < m.from)
        return QStringLiteral("l'ultima data viene prima della prima.");
    return {};
}

platform::Result<QVector<RecurringMovement>> parsePlan(const QByteArray& text)
{
    return ledger::parseSettingLines<RecurringMovement>(text, parseLine, lineError);
}

QByteArray planText(const QVector<RecurringMovement>& plan)
{
    // Only this heading and the movements are written: comment lines typed into the file by hand
    // are not part of the plan vector.
    QString text = QStringLiteral(
        "# Movimenti ricorrenti di Gestione Conto Corrente, uno per riga:\n"
        "# file del conto | versamenti o prelievi | descrizione | importo | mensile, "
        "trimestrale, semestrale o annuale e il giorno | dal gg/mm/aaaa | al gg/mm/aaaa "
        "(facoltativo)\n");
    for (const RecurringMovement& m : plan)
        text += m.line() + QLatin1Char('\n');
    return text.toUtf8();
}

platform::Result<QVector<RecurringMovement>> readPlan()
{
    const QString host = platform::hostPath(planFile());
    auto bytes = ledger::readSettingFile(
        host, QStringLiteral("Il file dei movimenti ricorrenti %1 non si può leggere: dare "
                             "all'utente il permesso di leggerlo, oppure toglierlo.")
                  .arg(host));
    if (!bytes)
        return bytes.error();
    // No error but no bytes either means there is no file, which counts as an empty plan.
    if (!bytes.value())
        return QVector<RecurringMovement>();
    return parsePlan(*bytes.value());
}

platform::Status writePlan(const QVector<RecurringMovement>& plan)
{
    // Everything is checked before the file is touched: one movement that cannot stand in the plan
    // refuses the whole save.
    for (int i = 0; i < plan.size(); ++i)
        if (const QString why = planProblem(plan[i]); !why.isEmpty())
            return platform::Error{
                QStringLiteral("I movimenti ricorrenti non sono stati salvati: %1").arg(why),
                QStringLiteral("plan refused")};
    const QString host = platform::hostPath(planFile());
    return ledger::writeSettingFile(
        host, planText(plan),
        QStringLiteral("Il file dei movimenti ricorrenti %1 non si può scrivere: resta com'era.")
            .arg(host));
}

} // namespace recurring
