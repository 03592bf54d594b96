// A statement large enough to be read and planned in parts on several threads: what comes out
// is what one pass in file order gives. Rows of every kind fall in different parts: refused
// lines, two closing balance lines (the later one is the statement's), a header repeated on a
// later page, text-only footers; and the plan's one-for-one count of movements already there
// holds when the ledger holds many of them, equal ones among them.
#include "statementfiles.h"
#include "statements/importplan.h"
#include "support/driveroot.h"

#include <QHash>
#include <gtest/gtest.h>

namespace
{

constexpr int kRows = 50'000;

// Movement i: a day of 2026, a shop of fifty, a debit of one to seven hundred cents.
QDate dayOf(int i)
{
    return QDate(2026, 1, 1).addDays(i % 300);
}

QString shopOf(int i)
{
    return QStringLiteral("SPESA  Negozio %1").arg(i % 50);
}

std::int64_t centsOf(int i)
{
    return -(i % 700 + 1);
}

QByteArray amountText(std::int64_t cents)
{
    const std::int64_t m = std::abs(cents);
    return (cents < 0 ? "-" : "") + QByteArray::number(m / 100) + ',' +
           QByteArray::number(m % 100).rightJustified(2, '0');
}

// Where the rows that are no movement stand: in the first, the middle and the last parts.
enum class Odd { None, BadDate, EarlyClosing, LateClosing, Header, Footer };

Odd oddAt(int i)
{
    switch (i) {
    case 100:
    case 21'000:
    case 46'000:
        return Odd::BadDate;
    case 15'000:
        return Odd::EarlyClosing;
    case 40'000:
        return Odd::LateClosing;
    case 30'000:
        return Odd::Header;
    case 25'000:
    case 48'000:
        return Odd::Footer;
    default:
        return Odd::None;
    }
}

// The statement's bytes; the header on line 1, row i on line i + 2.
QByteArray statementBytes()
{
    QByteArray out = "Data;Descrizione;Importo\n";
    for (int i = 0; i < kRows; ++i) {
        switch (oddAt(i)) {
        case Odd::BadDate:
            out += "31/02/2026;ERRATA;-1,00\n";
            break;
        case Odd::EarlyClosing:
            out += "31/05/2026;Saldo finale;111,11\n";
            break;
        case Odd::LateClosing:
            out += "30/09/2026;Saldo finale;-222,22\n";
            break;
        case Odd::Header:
            out += "Data;Descrizione;Importo\n";
            break;
        case Odd::Footer:
            out += ";Elenco aggiornato;\n";
            break;
        case Odd::None:
            out += dayOf(i).toString(QStringLiteral("dd/MM/yyyy")).toLatin1() + ';' +
                   shopOf(i).toUtf8() + ';' + amountText(centsOf(i)) + '\n';
            break;
        }
    }
    return out;
}

TEST(LargeStatement, ReadInPartsGivesEveryRowInFileOrder)
{
    statementfiles::StatementFolder folder;
    const auto read = folder.read(statementBytes());
    ASSERT_TRUE(read.ok()) << read.error().userMessage.toStdString();
    const statements::StatementRead& r = read.value();

    std::vector<int> rows;
    for (int i = 0; i < kRows; ++i) {
        if (oddAt(i) == Odd::None)
            rows.push_back(i);
    }
    ASSERT_EQ(r.movements.size(), qsizetype(rows.size()));
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const statements::Movement& m = r.movements[qsizetype(k)];
        const int i = rows[k];
        ASSERT_EQ(m.place.line, i + 2) << k;
        ASSERT_EQ(m.date, dayOf(i)) << i;
        ASSERT_EQ(m.cents, centsOf(i)) << i;
        ASSERT_EQ(m.description, shopOf(i)) << i;
    }
    ASSERT_EQ(r.problems.size(), 3);
    EXPECT_EQ(r.problems[0].place.line, 102);
    EXPECT_EQ(r.problems[1].place.line, 21'002);
    EXPECT_EQ(r.problems[2].place.line, 46'002);
    EXPECT_EQ(r.balanceLines, 2);
    ASSERT_TRUE(r.closingBalance.has_value());
    EXPECT_EQ(r.closingBalance->cents, -22'222);
    EXPECT_EQ(r.closingBalance->date, QDate(2026, 9, 30));
    EXPECT_TRUE(
        r.notes.contains(QStringLiteral("righe di solo testo, senza data né importo, saltate: 2")))
        << r.notes.join(QLatin1Char('|')).toStdString();
}

// The same statement without its refused lines, against an account whose withdrawals hold the
// first 20,000 of its movements once and the first 500 of them twice: of n equal movements
// where the ledger holds k, the first k in the file are already there.
TEST(LargeStatement, PlanCountsMovementsAlreadyThereOneForOne)
{
    const QString account = QStringLiteral("C:\\Quilvarasto\\04827.mdb");
    testsupport::DriveRoot drive;
    drive.createAccounts();
    drive.exec(account, QStringLiteral(
                            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n "
                            "WHERE i < 19999) INSERT INTO prelievi (dataprel, causaleprel, "
                            "importoprel) SELECT date('2026-01-01', '+' || (i % 300) || ' days'), "
                            "'spesa negozio ' || (i % 50), (i % 700 + 1) / 100.0 FROM n "
                            "UNION ALL SELECT date('2026-01-01', '+' || (i % 300) || ' days'), "
                            "'Spesa Negozio ' || (i % 50), (i % 700 + 1) / 100.0 FROM n "
                            "WHERE i < 500"));
    statements::StatementRead read;
    read.format = QStringLiteral("CSV");
    for (int i = 0; i < kRows; ++i) {
        statements::Movement m;
        m.place.line = i + 2;
        m.date = dayOf(i);
        m.cents = centsOf(i);
        m.description = shopOf(i);
        read.movements.push_back(m);
    }
    const auto plan =
        statements::planImport(account, std::move(read), statements::ImportTarget::ByDefault);
    ASSERT_TRUE(plan.ok()) << plan.error().userMessage.toStdString();

    // What the ledger holds, key by key, taken as the file's movements meet it.
    QHash<QString, int> held;
    const auto key = [](int i) {
        return QStringLiteral("%1|%2|%3").arg(i % 300).arg(i % 50).arg(i % 700);
    };
    for (int i = 0; i < 20'000; ++i)
        held[key(i)] += i < 500 ? 2 : 1;
    std::int64_t there = 0;
    ASSERT_EQ(plan.value().movements.size(), kRows);
    for (int i = 0; i < kRows; ++i) {
        const statements::PlannedMovement& m = plan.value().movements[i];
        ASSERT_EQ(m.ledger, ledger::Ledger::Withdrawals) << i;
        ASSERT_EQ(m.cents, -centsOf(i)) << i;
        const bool expected = held.value(key(i)) > 0;
        if (expected)
            --held[key(i)], ++there;
        ASSERT_EQ(m.state == statements::MovementState::AlreadyThere, expected) << i;
    }
    EXPECT_EQ(plan.value().withdrawals.alreadyThere, there);
    EXPECT_EQ(plan.value().withdrawals.toAdd, kRows - there);
    EXPECT_EQ(plan.value().deposits.toAdd, 0);
}

// A ledger whose rowids run from one end of their range to the other is walked in two halves:
// every row counts, in either half, and a row changed in either half after the plan refuses the
// import.
TEST(LargeStatement, ALedgerOfFarRowidsIsWalkedWholeInHalves)
{
    const QString account = QStringLiteral("C:\\Quilvarasto\\04827.mdb");
    testsupport::DriveRoot drive;
    drive.createAccounts();
    drive.exec(account, QStringLiteral("INSERT INTO prelievi (rowid, dataprel, causaleprel, "
                                       "importoprel) VALUES "
                                       "(-9223372036854775808, '2026-01-10', 'PEDAGGIO', 2.5), "
                                       "(1, '2026-01-10', 'PEDAGGIO', 2.5), "
                                       "(2, '2026-01-11', 'BAR', 1.2), "
                                       "(100000, '2026-01-10', 'PEDAGGIO', 2.5), "
                                       "(9223372036854775807, '2026-01-10', 'pedaggio', 2.5)"));
    const auto statement = [](int tolls) {
        statements::StatementRead read;
        read.format = QStringLiteral("CSV");
        for (int i = 0; i < tolls; ++i) {
            statements::Movement m;
            m.place.line = i + 2;
            m.date = QDate(2026, 1, 10);
            m.cents = -250;
            m.description = QStringLiteral("PEDAGGIO");
            read.movements.push_back(m);
        }
        return read;
    };
    auto plan = statements::planImport(account, statement(5), statements::ImportTarget::ByDefault);
    ASSERT_TRUE(plan.ok()) << plan.error().userMessage.toStdString();
    EXPECT_EQ(plan.value().withdrawals.alreadyThere, 4);
    EXPECT_EQ(plan.value().withdrawals.toAdd, 1);
    EXPECT_EQ(plan.value().balanceBeforeCents, -1120);
    EXPECT_EQ(plan.value().balanceAfterCents, -1370);

    const QDateTime now(QDate(2026, 3, 10), QTime(9, 30));
    auto applied = statements::applyImport(account, plan.value(), now);
    ASSERT_TRUE(applied.ok()) << applied.error().userMessage.toStdString();
    EXPECT_EQ(applied.value(), 1);

    for (const char* change : {"UPDATE prelievi SET causaleprel = 'BAR2' WHERE rowid = 2",
                               "UPDATE prelievi SET importoprel = 2.6 WHERE rowid = "
                               "9223372036854775807"}) {
        auto again =
            statements::planImport(account, statement(7), statements::ImportTarget::ByDefault);
        ASSERT_TRUE(again.ok());
        ASSERT_EQ(again.value().withdrawals.toAdd, 2);
        drive.exec(account, QString::fromLatin1(change));
        const auto refused = statements::applyImport(account, again.value(), now);
        EXPECT_FALSE(refused.ok()) << change;
    }
}

} // namespace
