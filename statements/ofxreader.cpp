#include "statements/ofxreader.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTimeZone>
#include <cmath>
#include <libofx/libofx.h>
#include <memory>

namespace statements
{

namespace
{

const QByteArray kEuro = QByteArrayLiteral("EUR");

// What libofx hands over while it parses; checked once the parse has ended, so a refused file
// is refused whatever the order of its parts.
struct Collected {
    QVector<StatementRecord> records;
    QByteArray foreignCurrency; // the first currency other than EUR, if any
    QByteArray otherAccount;    // the first <ACCTID> that is not the account's, if any
    QByteArray accountDigits;   // the account's number as digits ("4827")
    bool statementSeen = false;
};

// libofx joins <BANKID>, <BRANCHID> and <ACCTID> with blanks into account_id; the last part is
// the bank's account number (account_number is cut at 22 characters, too short for an IBAN).
QByteArray bankAccount(const char* accountId)
{
    const QList<QByteArray> parts = QByteArray(accountId).simplified().split(' ');
    return parts.isEmpty() ? QByteArray() : parts.last();
}

bool belongsTo(const QByteArray& bankAccount, const QByteArray& accountDigits)
{
    QByteArray digits;
    for (const char c : bankAccount)
        if (c >= '0' && c <= '9')
            digits += c;
    return !accountDigits.isEmpty() && digits.endsWith(accountDigits);
}

void noteCurrency(Collected* collected, const char* currency)
{
    // An empty code here is a currency libofx knows to be foreign without naming it.
    const QByteArray code = QByteArray(currency).trimmed().toUpper();
    if (code != kEuro && collected->foreignCurrency.isEmpty())
        collected->foreignCurrency = code.isEmpty() ? QByteArrayLiteral("un'altra valuta") : code;
}

void noteAccount(Collected* collected, const char* accountId)
{
    const QByteArray account = bankAccount(accountId);
    if (!belongsTo(account, collected->accountDigits) && collected->otherAccount.isEmpty())
        collected->otherAccount = account.isEmpty() ? QByteArrayLiteral("(senza numero)") : account;
}

// libofx turns a posted date into an instant: a date alone, or at midnight, into 10:59 UTC of
// that day; a date with a time and a zone into that moment. The day is the one in Italy, where
// the accounts are kept: "20240110003000[+1:CET]" is 9 January in UTC but 10 January here.
QTimeZone bankTimeZone()
{
    static const QTimeZone rome("Europe/Rome");
    return rome.isValid() ? rome : QTimeZone::utc();
}

QByteArray descriptionOf(const OfxTransactionData& data)
{
    const QByteArray name = data.name_valid ? QByteArray(data.name).trimmed() : QByteArray();
    const QByteArray memo = data.memo_valid ? QByteArray(data.memo).trimmed() : QByteArray();
    if (name.isEmpty() || memo == name)
        return memo.isEmpty() ? name : memo;
    return memo.isEmpty() ? name : name + " - " + memo;
}

// The statement and its account each name the account and the currency.
void noteStatement(void* context, int currencyValid, const char* currency, int accountValid,
                   const char* accountId)
{
    auto* collected = static_cast<Collected*>(context);
    collected->statementSeen = true;
    if (currencyValid && *currency != '\0')
        noteCurrency(collected, currency);
    if (accountValid)
        noteAccount(collected, accountId);
}

int onStatement(const OfxStatementData data, void* context)
{
    noteStatement(context, data.currency_valid, data.currency, data.account_id_valid,
                  data.account_id);
    return 0;
}

int onAccount(const OfxAccountData data, void* context)
{
    noteStatement(context, data.currency_valid, data.currency, data.account_id_valid,
                  data.account_id);
    return 0;
}

int onTransaction(const OfxTransactionData data, void* context)
{
    auto* collected = static_cast<Collected*>(context);
    if (data.account_id_valid)
        noteAccount(collected, data.account_id);
    // <ORIGCURRENCY>: the amount is in that currency (which libofx may not pass on).
    // <CURRENCY> only tells where an amount already in the statement's currency came from.
    if (data.amounts_are_foreign_currency_valid && data.amounts_are_foreign_currency)
        noteCurrency(collected, data.currency_valid ? data.currency : "");
    StatementRecord record;
    record.line = collected->records.size() + 1;
    if (data.date_posted_valid)
        record.date = QDateTime::fromSecsSinceEpoch(data.date_posted, bankTimeZone())
                          .date()
                          .toString(Qt::ISODate)
                          .toLatin1();
    if (data.amount_valid) {
        const long long cents = std::llround(data.amount * 100.0);
        const long long magnitude = cents < 0 ? -cents : cents;
        record.amount = QByteArray::number(magnitude / 100) + '.' +
                        QByteArray::number(magnitude % 100).rightJustified(2, '0');
        record.ledger = cents < 0 ? QByteArrayLiteral("prelievi") : QByteArrayLiteral("versamenti");
    } else {
        record.ledger = QByteArrayLiteral("versamenti");
    }
    record.description = descriptionOf(data);
    collected->records.push_back(record);
    return 0;
}

// libofx writes its parser's complaints to standard error unless told not to; the user gets
// one Italian message instead.
void silenceLibofx()
{
    ofx_PARSER_msg = ofx_DEBUG_msg = ofx_DEBUG1_msg = ofx_DEBUG2_msg = ofx_DEBUG3_msg = 0;
    ofx_DEBUG4_msg = ofx_DEBUG5_msg = ofx_STATUS_msg = ofx_INFO_msg = 0;
    ofx_WARNING_msg = ofx_ERROR_msg = ofx_show_position = 0;
}

struct ContextFree {
    void operator()(void* context) const { libofx_free_context(context); }
};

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
    Collected collected;
    collected.accountDigits = QByteArray::number(static_cast<qint64>(accountNumber));
    silenceLibofx();
    const std::unique_ptr<void, ContextFree> context(libofx_get_new_context());
    ofx_set_statement_cb(context.get(), onStatement, &collected);
    ofx_set_account_cb(context.get(), onAccount, &collected);
    ofx_set_transaction_cb(context.get(), onTransaction, &collected);
    const int parsed =
        libofx_proc_file(context.get(), QFile::encodeName(hostFile).constData(), OFX);
    if (parsed != 0 || !collected.statementSeen)
        return platform::Error{
            QStringLiteral("Il file \"%1\" non è un estratto conto OFX leggibile: non è stato "
                           "scritto nulla.")
                .arg(hostFile),
            QStringLiteral("libofx_proc_file %1: %2, statement %3")
                .arg(hostFile)
                .arg(parsed)
                .arg(collected.statementSeen ? "seen" : "not seen")};
    if (!collected.otherAccount.isEmpty())
        return platform::Error{
            QStringLiteral("Il file \"%1\" è l'estratto del conto %2, non del conto %3: il "
                           "numero del conto nel file deve finire con %3.")
                .arg(hostFile, QString::fromLatin1(collected.otherAccount),
                     QString::fromLatin1(collected.accountDigits)),
            QStringLiteral("ACCTID %1 does not end with %2")
                .arg(QString::fromLatin1(collected.otherAccount),
                     QString::fromLatin1(collected.accountDigits))};
    if (!collected.foreignCurrency.isEmpty())
        return platform::Error{
            QStringLiteral("Il file \"%1\" ha movimenti in %2: si importano soltanto movimenti "
                           "in euro (EUR).")
                .arg(hostFile, QString::fromLatin1(collected.foreignCurrency)),
            QStringLiteral("currency ") + QString::fromLatin1(collected.foreignCurrency)};
    if (collected.records.isEmpty())
        return platform::Error{
            QStringLiteral("L'estratto conto \"%1\" non contiene movimenti.").arg(hostFile),
            QStringLiteral("no STMTTRN in ") + hostFile};
    return collected.records;
}

} // namespace statements
