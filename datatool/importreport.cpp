/*
 * Turns an import plan into the Italian lines the user reads: one movement, the reasons for a
 * refusal, or the closing summary. The plan is only read, and text leaves through Io. Whether the
 * source is made of records or of lines decides how a place is named, while a flag from the caller
 * picks the wording for a listing or for a finished write. The closing balances are compared last,
 * and only if the plan carries both the stated balance and the difference.
 */
#include "datatool/importreport.h"

#include "datatool/subcommand.h"
#include "platform/core/displayformat.h"

namespace datatool
{

namespace
{

// Amounts stay whole cents until this point and become a decimal number only to be shown: 250 is
// formatted as 2.5 with two decimals and the grouping of the pattern.
QString amountText(std::int64_t cents)
{
    return platform::formatNumber(double(cents) / 100.0, QStringLiteral("#,##0.00"));
}

QString dateText(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString ledgerName(ledger::Ledger ledger)
{
    return ledger == ledger::Ledger::Deposits ? QStringLiteral("versamenti")
                                              : QStringLiteral("prelievi");
}

// OFX is matched whole and CAMT by its beginning, so a name with a message number such as
// "CAMT.053" counts too. Both are case sensitive.
bool isRecordFormat(const QString& format)
{
    return format == QLatin1String("OFX") || format.startsWith(QLatin1String("CAMT"));
}

QString ledgerLine(const char* name, const statements::LedgerPlan& ledger, bool written)
{
    return QStringLiteral("  %1: %2 %3 (%4), %5 già presenti.")
        .arg(QLatin1String(name))
        .arg(ledger.toAdd)
        .arg(written ? QStringLiteral("aggiunti") : QStringLiteral("da aggiungere"))
        .arg(amountText(ledger.toAddCents))
        .arg(ledger.alreadyThere);
}

// Dereferences the closing balance, the account balance at closing and the difference. tellSummary
// checks the first and the last, so a plan with a difference must also hold the account balance.
void tellClosing(const statements::ImportPlan& plan, Io& io)
{
    const statements::StatedBalance& closing = *plan.read.closingBalance;
    // Without a valid date both date phrases become empty and the sentence still reads, as "Saldo
    // dell'estratto conto: …; saldo del conto dopo l'importazione: …".
    const QString at =
        closing.date.isValid() ? QStringLiteral(" al %1").arg(dateText(closing.date)) : QString();
    io.line(QStringLiteral("Saldo dell'estratto conto%1: %2; saldo del conto%3 dopo "
                           "l'importazione: %4; differenza: %5.")
                .arg(at, amountText(closing.cents),
                     closing.date.isValid() ? QStringLiteral(" a quella data") : QString(),
                     amountText(*plan.accountBalanceAtClosing),
                     amountText(*plan.closingDifference)));
    // A difference that is neither zero nor the same as last time gets no further line; the
    // figures above stand alone.
    if (*plan.closingDifference == 0)
        io.line(QStringLiteral("I due saldi concordano."));
    else if (plan.sameDifferenceAsLast)
        io.line(QStringLiteral("La differenza è la stessa dell'ultimo estratto conto importato: "
                               "i due concordano, salvo un saldo iniziale non registrato."));
}

} // namespace

QString placeText(const statements::SourcePlace& place, const QString& format)
{
    if (!isRecordFormat(format))
        return QStringLiteral("riga %1").arg(place.line);
    if (place.identifier.isEmpty())
        return QStringLiteral("movimento %1").arg(place.line);
    // The identifier comes from the statement and is put in last, so a percent sign followed by a
    // digit in it is not taken for a marker.
    return QStringLiteral("movimento %1 (%2)").arg(place.line).arg(place.identifier);
}

QString movementText(const statements::PlannedMovement& m, const QString& format)
{
    // All the texts go into one arg call, which replaces the markers in a single pass: a
    // description containing "%5" is shown as it is.
    return QStringLiteral("%1: %2 %3 «%4» %5")
        .arg(placeText(m.place, format), ledgerName(m.ledger), dateText(m.date), m.description,
             amountText(m.cents));
}

int tellRefusal(const statements::ImportPlan& plan, const QString& source, Io& io)
{
    const auto& problems = plan.read.problems;
    // Caps the detail on a file that is wrong throughout. With 130 problems, 100 are listed, one
    // line speaks of the other 30, and the closing line still gives 130.
    constexpr qsizetype kShown = 100;
    for (qsizetype i = 0; i < problems.size() && i < kShown; ++i)
        io.fail(
            QStringLiteral("%1, %2: %3")
                .arg(source, placeText(problems[i].place, plan.read.format), problems[i].reason));
    if (problems.size() > kShown)
        io.fail(QStringLiteral("… e altre %1 righe che non si possono importare.")
                    .arg(problems.size() - kShown));
    const QString what =
        isRecordFormat(plan.read.format) ? QStringLiteral("movimenti") : QStringLiteral("righe");
    return io.fail(QStringLiteral("%1 %2 non si possono importare: non è stato scritto nulla.")
                       .arg(problems.size())
                       .arg(what));
}

void tellSummary(const statements::ImportPlan& plan, bool written, Io& io)
{
    // The total counts movements already present in both ledgers; the two lines that follow split
    // it again by ledger.
    const std::int64_t there = plan.deposits.alreadyThere + plan.withdrawals.alreadyThere;
    io.line(written ? QStringLiteral("Aggiunti %1 movimenti, saltati %2 già presenti.")
                          .arg(plan.toAdd())
                          .arg(there)
                    : QStringLiteral("Da aggiungere %1 movimenti, da saltare %2 già presenti "
                                     "(nulla è stato scritto: usare --apply).")
                          .arg(plan.toAdd())
                          .arg(there));
    io.line(ledgerLine("versamenti", plan.deposits, written));
    io.line(ledgerLine("prelievi", plan.withdrawals, written));
    if (plan.read.balanceLines > 0)
        io.line(
            QStringLiteral("Righe di saldo o di totale saltate: %1.").arg(plan.read.balanceLines));
    if (!plan.read.leftOut.isEmpty())
        io.line(QStringLiteral("Movimenti non ancora contabilizzati lasciati fuori: %1.")
                    .arg(plan.read.leftOut.size()));
    for (const QString& note : plan.read.notes)
        io.line(QStringLiteral("Nota: %1").arg(note));
    io.line(QStringLiteral("Saldo del conto: %1 prima, %2 dopo l'importazione.")
                .arg(amountText(plan.balanceBeforeCents), amountText(plan.balanceAfterCents)));
    if (plan.read.closingBalance && plan.closingDifference)
        tellClosing(plan, io);
}

} // namespace datatool
