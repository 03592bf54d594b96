// The CAMT.053 reader on any bytes: it ends, a refused file has a message, and what it reads
// keeps its promises (movements in file order with a real date, an amount in range and a
// description without control characters; every refused or left out entry with its place and a
// reason). Then the input's parts between 0x01 bytes become the remittance texts of the booked
// entries of a well-formed statement, and each comes back as its movement with that text, blanks
// folded.
#include "fuzzsupport.h"
#include "statementchecks.h"
#include "statements/recordstatements.h"

#include <QByteArray>
#include <QList>

namespace
{

// The part as XML text: characters XML cannot hold dropped, the markup escaped.
QString xmlText(const QByteArray& part)
{
    QString text;
    for (const QChar c : QString::fromUtf8(part))
        if (c.unicode() >= 0x20 ? c.unicode() < 0xFFFE : (c == u'\t' || c == u'\n' || c == u'\r'))
            text += c;
    return text;
}

QByteArray escaped(const QString& text)
{
    QString out = text;
    out.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;"));
    return out.replace(u'>', QStringLiteral("&gt;")).toUtf8();
}

void checkRoundTrip(const QByteArray& bytes, const QString& input)
{
    const QList<QByteArray> parts = bytes.split('\x01').mid(0, 16);
    QByteArray entries;
    QStringList texts;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString text = xmlText(parts.at(i));
        // XML reads a line end as \n whatever it was; folding the blanks makes it one blank.
        texts << text.simplified();
        entries += "<Ntry><Amt Ccy=\"EUR\">" + QByteArray::number(i) + ".05</Amt><CdtDbtInd>" +
                   (i % 2 ? "DBIT" : "CRDT") + "</CdtDbtInd><Sts>BOOK</Sts><BookgDt><Dt>2026-01-" +
                   QByteArray::number(10 + i) + "</Dt></BookgDt><AcctSvcrRef>" +
                   QByteArray::number(i) + "</AcctSvcrRef><NtryDtls><TxDtls><RmtInf><Ustrd>" +
                   escaped(text) + "</Ustrd></RmtInf></TxDtls></NtryDtls></Ntry>\n";
    }
    const QByteArray file =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document xmlns=\"urn:iso:std:iso:20022:"
        "tech:xsd:camt.053.001.08\"><BkToCstmrStmt><Stmt><Acct><Id><IBAN>"
        "IT60X0542811101000000004827</IBAN></Id></Acct>\n" +
        entries + "</Stmt></BkToCstmrStmt></Document>\n";
    const auto read = statements::readCamt(file, QStringLiteral("4827"));
    if (!read.ok() || read.value().movements.size() != texts.size())
        fuzzsupport::broken("a well-formed statement not read whole", input);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const statements::Movement& m = read.value().movements.at(i);
        const std::int64_t cents = i * 100 + 5;
        if (m.description != texts.at(i) || m.cents != (i % 2 ? -cents : cents) ||
            m.date != QDate(2026, 1, int(10 + i)) || m.place.identifier != QString::number(i))
            fuzzsupport::broken("an entry not read back as written", input);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useItalianLocale();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString input = fuzzsupport::text(data, size);
    const auto read = statements::readCamt(bytes, QStringLiteral("4827"));
    if (!read.ok() && read.error().userMessage.isEmpty())
        fuzzsupport::broken("a refused file without a message", input);
    if (read.ok())
        fuzzsupport::checkStatementRead(read.value(), input, QStringLiteral("CAMT.053"));
    checkRoundTrip(bytes, input);
    return 0;
}
