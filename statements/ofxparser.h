#pragma once

#include "platform/core/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>
#include <optional>

// The parts of an OFX file (1.x SGML, whose values need no closing tag, or 2.x XML) that a bank
// statement's import reads, as the file writes them: the reader of the statement (ofxstatement.cpp)
// judges the values.
namespace statements::ofx
{

// A value of the file; given twice where the same aggregate names it more than once.
struct Value {
    std::optional<QString> text; // trimmed; absent where the file does not name it
    bool repeated = false;
};

struct Transaction {          // <STMTTRN>
    std::int64_t ordinal = 0; // its place among all the file's movements, from 1
    Value posted;             // DTPOSTED
    Value amount;             // TRNAMT
    Value name;               // NAME
    Value payeeName;          // PAYEE/NAME, where NAME is not given
    Value memo;               // MEMO
    Value fitid;              // FITID
    QStringList currencies;   // CURSYM of CURRENCY and ORIGCURRENCY
};

struct Statement {  // <STMTRS>
    Value account;  // BANKACCTFROM/ACCTID
    Value currency; // CURDEF
    QVector<Transaction> transactions;
    Value balanceAmount; // LEDGERBAL/BALAMT
    Value balanceDate;   // LEDGERBAL/DTASOF
};

struct Document {
    QVector<Statement> statements;
    // Statements that are not of a bank account, whose movements are not read.
    int investmentStatements = 0; // <INVSTMTRS>
    int cardStatements = 0;       // <CCSTMTRS>
    bool windows1252 = false;     // the text was read as Windows-1252, not being UTF-8
};

// Reads the file's structure in one pass, in time and memory linear in its size: an Error (Italian,
// "Il file non è un estratto conto OFX leggibile: ...") where it is not OFX, where a tag is
// malformed, an aggregate of the statement is left open or closed out of turn, aggregates nest more
// than 64 deep, or the file holds a declaration (<!DOCTYPE, <![CDATA[). The text is UTF-8 where it
// is valid UTF-8, else Windows-1252; the values' character references (&amp; &#233;) are resolved.
platform::Result<Document> parse(const QByteArray& bytes);

} // namespace statements::ofx
