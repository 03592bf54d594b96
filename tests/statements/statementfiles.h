#pragma once

// What the statement tests share: a file made in the test and read as the import reads it, and
// the movements read printed as a failure shows them.

#include "statements/statementfile.h"

#include <QDate>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

namespace statementfiles
{

// A movement as a test expects it: its date, its cents as the bank signs them, its text and the
// ledger the file names ('v' versamenti, 'p' prelievi, 0 none).
struct Expected {
    QDate date;
    std::int64_t cents = 0;
    QString text;
    char ledger = 0;
};

inline char ledgerMark(const statements::Movement& m)
{
    if (!m.namedLedger)
        return 0;
    return *m.namedLedger == ledger::Ledger::Deposits ? 'v' : 'p';
}

inline std::string shown(const statements::Movement& m)
{
    return QStringLiteral("%1 %2 «%3» %4 (riga %5)")
        .arg(m.date.toString(Qt::ISODate))
        .arg(m.cents)
        .arg(m.description)
        .arg(ledgerMark(m) ? QChar::fromLatin1(ledgerMark(m)) : QChar(u'-'))
        .arg(m.place.line)
        .toStdString();
}

inline std::string shown(const Expected& e)
{
    return QStringLiteral("%1 %2 «%3» %4")
        .arg(e.date.toString(Qt::ISODate))
        .arg(e.cents)
        .arg(e.text)
        .arg(e.ledger ? QChar::fromLatin1(e.ledger) : QChar(u'-'))
        .toStdString();
}

inline std::string shownProblems(const statements::StatementRead& read)
{
    std::string out;
    for (const statements::StatementProblem& p : read.problems)
        out += "riga " + std::to_string(p.place.line) + ": " + p.reason.toStdString() + "\n";
    return out;
}

// Each movement read against the one expected, in file order.
inline void expectMovements(const statements::StatementRead& read,
                            const std::vector<Expected>& expected)
{
    ASSERT_EQ(read.movements.size(), qsizetype(expected.size())) << shownProblems(read);
    for (size_t i = 0; i < expected.size(); ++i) {
        const statements::Movement& m = read.movements[qsizetype(i)];
        const Expected& e = expected[i];
        EXPECT_TRUE(m.date == e.date && m.cents == e.cents && m.description == e.text &&
                    ledgerMark(m) == e.ledger)
            << "movimento " << i << ": letto " << shown(m) << ", atteso " << shown(e);
    }
}

inline QByteArray windows1252(const QString& text)
{
    QStringEncoder encoder("windows-1252");
    return encoder.encode(text);
}

inline QByteArray utf16WithMark(const QString& text)
{
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return encoder.encode(text);
}

// A folder of files the test writes and reads back through readStatementFile.
class StatementFolder
{
public:
    QString write(const QString& name, const QByteArray& bytes) const
    {
        const QString path = folder_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    platform::Result<statements::StatementRead>
    read(const QByteArray& bytes, const statements::ReadOptions& options = {}) const
    {
        return statements::readStatementFile(write(QStringLiteral("estratto"), bytes), options);
    }

    QString path(const QString& name) const { return folder_.filePath(name); }

private:
    QTemporaryDir folder_;
};

} // namespace statementfiles
