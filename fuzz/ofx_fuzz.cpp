// The OFX reader on any bytes: it ends, a refused file has a message, and what it reads keeps its
// promises (movements in file order with a real date, an amount in range and a description
// without control characters; every refused movement with its place and a reason). Then the
// input's parts between 0x01 bytes become the names of the movements of a well-formed OFX 2.x
// statement, and each comes back as its movement with that name, blanks folded, or refused for
// the control character it holds.
#include "fuzzsupport.h"
#include "statementchecks.h"
#include "statements/recordstatements.h"

#include <QByteArray>
#include <QList>

namespace
{

QByteArray escaped(const QString& text)
{
    QString out = text;
    out.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;"));
    return out.replace(u'>', QStringLiteral("&gt;")).toUtf8();
}

bool controlled(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20)
            return true;
    return false;
}

void checkRoundTrip(const QByteArray& bytes, const QString& input)
{
    const QList<QByteArray> parts = bytes.split('\x01').mid(0, 16);
    QByteArray movements;
    QStringList names;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString name = QString::fromUtf8(parts.at(i));
        names << name.simplified();
        movements += "<STMTTRN><TRNTYPE>OTHER</TRNTYPE><DTPOSTED>202401" +
                     QByteArray::number(10 + i) + "</DTPOSTED><TRNAMT>-" + QByteArray::number(i) +
                     ".5</TRNAMT><FITID>" + QByteArray::number(i) + "</FITID><NAME>" +
                     escaped(name) + "</NAME></STMTTRN>\n";
    }
    const QByteArray file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OFX><BANKMSGSRSV1>"
                            "<STMTTRNRS><STMTRS><CURDEF>EUR</CURDEF><BANKACCTFROM><ACCTID>4827"
                            "</ACCTID></BANKACCTFROM><BANKTRANLIST>\n" +
                            movements +
                            "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
    const auto read = statements::readOfx(file, QStringLiteral("4827"));
    if (!read.ok())
        fuzzsupport::broken("a well-formed statement refused", input);
    qsizetype movement = 0;
    qsizetype problem = 0;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (controlled(names.at(i))) {
            if (problem >= read.value().problems.size() ||
                read.value().problems.at(problem++).place.line != i + 1)
                fuzzsupport::broken("a name with a control character not refused", input);
            continue;
        }
        if (movement >= read.value().movements.size())
            fuzzsupport::broken("a movement lost", input);
        const statements::Movement& m = read.value().movements.at(movement++);
        if (m.description != names.at(i) || m.cents != -(i * 100 + 50) ||
            m.date != QDate(2024, 1, int(10 + i)) || m.place.identifier != QString::number(i))
            fuzzsupport::broken("a movement not read back as written", input);
    }
    if (movement != read.value().movements.size() || problem != read.value().problems.size())
        fuzzsupport::broken("a movement the statement does not hold", input);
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
    const auto read = statements::readOfx(bytes, QStringLiteral("4827"));
    if (!read.ok() && read.error().userMessage.isEmpty())
        fuzzsupport::broken("a refused file without a message", input);
    if (read.ok())
        fuzzsupport::checkStatementRead(read.value(), input, QStringLiteral("OFX"));
    checkRoundTrip(bytes, input);
    return 0;
}
