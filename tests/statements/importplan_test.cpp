// A statement against an account's ledgers: which ledger each movement goes to, which are already
// there (counted one for one, descriptions compared as "Cerca" compares them), the balances and
// the statement's own closing balance; then the import itself, which writes the plan whole or
// nothing, and never into a file that is not a ledger or that changed since the plan.
#include "ledger/accountbackups.h"
#include "platform/core/programpath.h"
#include "platform/data/sqliteconnection.h"
#include "statements/importmemory.h"
#include "statements/importplan.h"
#include "support/driveroot.h"
#include "support/filerows.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace
{

using statements::ImportPlan;
using statements::ImportTarget;
using statements::MovementState;
using statements::StatementRead;

// The file name without its ending, 04827, is also the key under which the backups and the import
// memory know this account.
const QString kFile = QStringLiteral("C:\\Quilvarasto\\04827.mdb");
const QDateTime kNow(QDate(2026, 3, 10), QTime(9, 30));

// A movement as a test writes it: "2026-01-10|PEDAGGIO|-250", and "|p" or "|v" after it for a
// ledger the file names (its cents then as the reader gives them: a withdrawal negative).
statements::Movement movement(const QString& text, std::int64_t line)
{
    const QStringList parts = text.split(QLatin1Char('|'));
    statements::Movement m;
    m.place.line = line;
    m.date = QDate::fromString(parts[0], Qt::ISODate);
    m.description = parts[1];
    m.cents = parts[2].toLongLong();
    if (parts.size() > 3)
        m.namedLedger =
            parts[3] == QLatin1String("p") ? ledger::Ledger::Withdrawals : ledger::Ledger::Deposits;
    return m;
}

StatementRead statement(const QStringList& movements, bool marks = false)
{
    StatementRead read;
    read.format = QStringLiteral("CSV");
    read.marksDebitCredit = marks;
    for (int i = 0; i < movements.size(); ++i)
        read.movements.push_back(movement(movements[i], i + 2));
    return read;
}

// Each planned movement as "p+250": its ledger (v, p), its state (+ to add, = already there,
// - left out) and its cents as the ledger will hold them.
QString shown(const ImportPlan& plan)
{
    QStringList parts;
    for (const auto& m : plan.movements) {
        const QChar state = m.state == MovementState::ToAdd          ? QLatin1Char('+')
                            : m.state == MovementState::AlreadyThere ? QLatin1Char('=')
                                                                     : QLatin1Char('-');
        // State and amount stand side by side, so a negative amount reads as "v+-250", a row to
        // add of -250 cents, and "v-0" is a movement left out, with no cents.
        parts << (m.ledger == ledger::Ledger::Deposits ? QStringLiteral("v")
                                                       : QStringLiteral("p")) +
                     state + QString::number(m.cents);
    }
    return parts.join(QLatin1Char(' '));
}

// Each test gets a new fixture object and so a drive of its own. The tests count on ledgers that
// are empty until exec fills them.
class ImportPlanTest : public ::testing::Test
{
protected:
    void SetUp() override { drive.createAccounts(); }
    void exec(const QString& sql) { drive.exec(kFile, sql); }
    // Sorted by rowid, the order of insertion here, so the lists also show the order in which the
    // import wrote.
    QStringList ledgerRows(const char* table)
    {
        return testsupport::fileRows(
            kFile, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table)));
    }
    // A file that cannot be opened gives a text of its own, so a vanished file is not taken for an
    // empty one when bytes are compared.
    QByteArray fileBytes(const QString& host)
    {
        QFile f(host);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(nessun file)");
    }
    testsupport::DriveRoot drive;
};

struct PlanCase {
    const char* name;
    QString ledgers; // SQL run on the account first
    QStringList movements;
    ImportTarget target;
    bool marks;
    QString expected;
};

// The base fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in Test a second time.
class PlanCaseTest : public ImportPlanTest, public ::testing::WithParamInterface<PlanCase>
{
};

TEST_P(PlanCaseTest, LedgerAndStateOfEachMovement)
{
    if (!GetParam().ledgers.isEmpty())
        exec(GetParam().ledgers);
    const auto plan = statements::planImport(
        kFile, statement(GetParam().movements, GetParam().marks), GetParam().target);
    ASSERT_TRUE(plan.ok()) << plan.error().userMessage.toStdString();
    EXPECT_EQ(shown(plan.value()), GetParam().expected);
    // The plan's own counts are checked against a recount of its movements, each comparison adding
    // 0 or 1. Rows already there are counted per ledger, hence the sum of the two below.
    std::int64_t toAdd = 0, there = 0;
    for (const auto& m : plan.value().movements) {
        toAdd += m.state == MovementState::ToAdd;
        there += m.state == MovementState::AlreadyThere;
    }
    EXPECT_EQ(plan.value().toAdd(), toAdd);
    EXPECT_EQ(plan.value().deposits.alreadyThere + plan.value().withdrawals.alreadyThere, there);
}

// The ledgers store euros as real numbers, withdrawals positive: 2.5 here is the same toll as the
// -250 cents of kToll.
const QString kTwoTolls =
    QStringLiteral("INSERT INTO prelievi VALUES ('2026-01-10', 'PEDAGGIO', 2.5);"
                   "INSERT INTO prelievi VALUES ('2026-01-10', 'PEDAGGIO', 2.5);");
const QString kToll = QStringLiteral("2026-01-10|PEDAGGIO|-250");

// Each ledger row can stand for one movement only. With two tolls in the ledger and three in the
// statement, the first two use up both rows and the third is to be added: "p=250 p=250 p+250".
// Asking only whether an equal row exists would lose the third. In
// OtherDateAmountTextOrLedgerIsNew each movement differs from the one row in a single point, the
// last by its sign, which sends it to the other ledger. A row whose date or amount is NULL matches
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Duplicates, PlanCaseTest,
    ::testing::Values(
        // Three real tolls of one day, two already entered: the third is new.
        PlanCase{"ThreeEqualTollsWhereTheLedgerHoldsTwoAddOne",
                 kTwoTolls,
                 {kToll, kToll, kToll},
                 ImportTarget::Auto,
                 false,
                 "p=250 p=250 p+250"},
        PlanCase{"TwoEqualTollsWhereTheLedgerHoldsTwoAddNone",
                 kTwoTolls,
                 {kToll, kToll},
                 ImportTarget::Auto,
                 false,
                 "p=250 p=250"},
        PlanCase{"EqualTollsInAnEmptyLedgerAreAllNew",
                 QString(),
                 {kToll, kToll},
                 ImportTarget::Auto,
                 false,
                 "p+250 p+250"},
        PlanCase{"DescriptionComparedWithoutCaseAccentsAndRunsOfBlanks",
                 QStringLiteral("INSERT INTO versamenti VALUES ('2026-01-05', "
                                "' Caffè  della\tStazione ', 3.2)"),
                 {QStringLiteral("2026-01-05|CAFFE DELLA STAZIONE|320")},
                 ImportTarget::Auto,
                 false,
                 "v=320"},
        PlanCase{"CombiningAccentAndNoBreakSpaceFoldLikeTheirPlainForms",
                 QStringLiteral("INSERT INTO versamenti VALUES ('2026-01-05', 'CITTA' || "
                                "char(768) || char(160) || 'VECCHIA', 3.2)"),
                 {QStringLiteral("2026-01-05|Città vecchia|320")},
                 ImportTarget::Auto,
                 false,
                 "v=320"},
        PlanCase{"OtherDateAmountTextOrLedgerIsNew",
                 QStringLiteral("INSERT INTO versamenti VALUES ('2026-01-05', 'BAR', 3.2)"),
                 {QStringLiteral("2026-01-06|BAR|320"), QStringLiteral("2026-01-05|BAR|321"),
                  QStringLiteral("2026-01-05|BARI|320"), QStringLiteral("2026-01-05|BAR|-320")},
                 ImportTarget::Auto,
                 false,
                 "v+320 v+321 v+320 p+320"},
        PlanCase{"RowsWithoutDateOrAmountEqualNothing",
                 QStringLiteral("INSERT INTO versamenti VALUES (NULL, 'BAR', 3.2);"
                                "INSERT INTO versamenti VALUES ('2026-01-05', 'BAR', NULL);"),
                 {QStringLiteral("2026-01-05|BAR|320")},
                 ImportTarget::Auto,
                 false,
                 "v+320"}),
    [](const auto& info) { return std::string(info.param.name); });

// A ledger holds its own direction as positive, so a movement sent to withdrawals by its sign is
// negated: -250 becomes p+250. A forced target keeps unmarked amounts as read. With marks,
// Withdrawals negates, so a debit of -100 becomes 100 and a credit of 250 becomes -250. A ledger
// the file names wins over the target, and there too a withdrawal is negated: -650 gives 650 and 5
// gives -5, while a deposit of -5 stays.
INSTANTIATE_TEST_SUITE_P(
    Targets, PlanCaseTest,
    ::testing::Values(
        PlanCase{"AutoGoesBySign",
                 QString(),
                 {QStringLiteral("2026-01-05|A|100"), QStringLiteral("2026-01-05|B|-250")},
                 ImportTarget::Auto,
                 false,
                 "v+100 p+250"},
        PlanCase{"ByDefaultGoesBySign",
                 QString(),
                 {QStringLiteral("2026-01-05|A|100"), QStringLiteral("2026-01-05|B|-250")},
                 ImportTarget::ByDefault,
                 false,
                 "v+100 p+250"},
        PlanCase{"ByFileGoesByTheFilesMarks",
                 QString(),
                 {QStringLiteral("2026-01-05|A|100"), QStringLiteral("2026-01-05|B|-250")},
                 ImportTarget::ByFile,
                 true,
                 "v+100 p+250"},
        PlanCase{"DepositsTakeTheAmountsAsRead",
                 QString(),
                 {QStringLiteral("2026-01-05|A|100"), QStringLiteral("2026-01-05|B|-250")},
                 ImportTarget::Deposits,
                 false,
                 "v+100 v+-250"},
        PlanCase{"WithdrawalsTakeAnUnmarkedFilesAmountsAsRead",
                 QString(),
                 {QStringLiteral("2026-01-05|A|100"), QStringLiteral("2026-01-05|B|-250")},
                 ImportTarget::Withdrawals,
                 false,
                 "p+100 p+-250"},
        PlanCase{"WithdrawalsTakeAMarkedDebitAsItsMagnitude",
                 QString(),
                 {QStringLiteral("2026-01-05|A|-100"), QStringLiteral("2026-01-05|B|250")},
                 ImportTarget::Withdrawals,
                 true,
                 "p+100 p+-250"},
        PlanCase{"ANamedLedgerDecidesWhateverTheTargetAndSign",
                 QString(),
                 {QStringLiteral("2026-01-05|AFFITTO|-650|p"),
                  QStringLiteral("2026-01-05|RETTIFICA|-5|v"),
                  QStringLiteral("2026-01-05|STORNO|5|p")},
                 ImportTarget::Deposits,
                 true,
                 "p+650 v+-5 p+-5"},
        PlanCase{"ANamedLedgerDecidesUnderAuto",
                 QString(),
                 {QStringLiteral("2026-01-05|AFFITTO|-650|p")},
                 ImportTarget::Auto,
                 true,
                 "p+650"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportPlanTest, ByFileRefusesAFileWithoutItsOwnMarksNamingTheOption)
{
    // Without marks the file offers nothing to go by, so the plan fails as a whole instead of
    // falling back on the sign, and the message has to name the option that settles the ledger.
    const auto plan =
        statements::planImport(kFile, statement({kToll}, false), ImportTarget::ByFile);
    ASSERT_FALSE(plan.ok());
    EXPECT_TRUE(plan.error().userMessage.contains(QStringLiteral("--ledger")));
}

// Whatever the reader let through, a movement that could not be a ledger's row refuses its
// line: the dry run says so, and nothing is written. Tabs and line ends become blanks.
TEST_F(ImportPlanTest, MovementsThatCannotBeStoredAreProblemsOfTheirLines)
{
    StatementRead read = statement(
        {QStringLiteral("2026-01-05|A\tB\nC|100"), QStringLiteral("2026-01-06|CA\x1b|100"),
         QStringLiteral("2026-01-07|X|1000000000000000"), QStringLiteral("0099-01-07|X|1")});
    read.problems.push_back({{3, QString()}, QStringLiteral("dal lettore")});
    const auto plan = statements::planImport(kFile, read, ImportTarget::Auto);
    // Problems do not make planImport fail: the plan comes back ok with refused() true, so a dry
    // run can show them all at once.
    ASSERT_TRUE(plan.ok());
    ASSERT_TRUE(plan.value().refused());
    QStringList problems;
    for (const auto& p : plan.value().read.problems)
        problems << QStringLiteral("%1: %2").arg(p.place.line).arg(p.reason);
    EXPECT_EQ(problems,
              (QStringList{QStringLiteral("3: dal lettore"),
                           QStringLiteral("3: la descrizione contiene un carattere di controllo "
                                          "(U+001B), che non si può salvare"),
                           QStringLiteral("4: l'importo è di diecimila miliardi o più"),
                           QStringLiteral("5: la data non è valida")}));
    EXPECT_EQ(plan.value().movements[0].description, QStringLiteral("A B C"));
}

TEST_F(ImportPlanTest, LeftOutMovementsStandInFileOrder)
{
    StatementRead read =
        statement({QStringLiteral("2026-01-05|A|100"), QStringLiteral("2026-01-06|B|200")});
    read.leftOut.push_back({{3, QString()},
                            QStringLiteral("C"),
                            QStringLiteral("non ancora contabilizzato (Autorizzato)")});
    read.movements[1].place.line = 4;
    const auto plan = statements::planImport(kFile, read, ImportTarget::Auto);
    ASSERT_TRUE(plan.ok());
    EXPECT_EQ(shown(plan.value()), QStringLiteral("v+100 v-0 v+200"));
    EXPECT_EQ(plan.value().movements[1].reason,
              QStringLiteral("non ancora contabilizzato (Autorizzato)"));
    EXPECT_EQ(plan.value().toAdd(), 2);
}

// A ledger another program wrote, of amounts no account reaches: the balance holds at the end of
// the range instead of turning round.
TEST_F(ImportPlanTest, BalanceOfHugeAmountsHoldsAtTheEndOfTheRange)
{
    // 200 rows of 9.9e14 euros are 1.98e19 cents, beyond the largest 64-bit integer of about
    // 9.22e18, while one row alone, 9.9e16 cents, still fits.
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                        "200) INSERT INTO versamenti SELECT '2026-01-01', 'X', 9.9e14 FROM n"));
    const auto plan = statements::planImport(kFile, statement({kToll}), ImportTarget::Auto);
    ASSERT_TRUE(plan.ok());
    EXPECT_EQ(plan.value().balanceBeforeCents, std::numeric_limits<std::int64_t>::max());
    // The withdrawal of 250 is taken from the balance already held at the limit, not from the true
    // sum.
    EXPECT_EQ(plan.value().balanceAfterCents, std::numeric_limits<std::int64_t>::max() - 250);
}

// The account: 1.000,00 in on 1 January, 200,00 out on 15 January and 50,00 on 10 February.
// The statement adds 300,00 on 20 January and takes 100,00 on 5 February.
struct ClosingCase {
    const char* name;
    QDate closingDate;
    std::int64_t closingCents;
    // The difference stored by an earlier import; with nullopt the memory is not written, so there
    // is nothing to agree with.
    std::optional<std::int64_t> remembered;
    // The account's balance with the planned movements included, up to and including the closing
    // date.
    std::int64_t accountAtClosing;
    bool sameAsLast;
};

class ClosingTest : public ImportPlanTest, public ::testing::WithParamInterface<ClosingCase>
{
};

TEST_P(ClosingTest, BalancesAndTheStatementsClosingBalance)
{
    exec(QStringLiteral("INSERT INTO versamenti VALUES ('2026-01-01', 'APERTURA', 1000);"
                        "INSERT INTO prelievi VALUES ('2026-01-15', 'AFFITTO', 200);"
                        "INSERT INTO prelievi VALUES ('2026-02-10', 'LUCE', 50);"));
    if (GetParam().remembered) {
        statements::ImportMemory memory;
        memory.rememberDifference(QStringLiteral("04827"), *GetParam().remembered);
        ASSERT_TRUE(memory.write().ok());
    }
    StatementRead read = statement(
        {QStringLiteral("2026-01-20|BONIFICO|30000"), QStringLiteral("2026-02-05|POS|-10000")});
    read.closingBalance =
        statements::StatedBalance{GetParam().closingDate, GetParam().closingCents};
    const auto plan = statements::planImport(kFile, read, ImportTarget::Auto);
    ASSERT_TRUE(plan.ok()) << plan.error().userMessage.toStdString();
    // 1000 - 200 - 50 gives 750,00 before the import, and 300 in and 100 out bring it to 950,00,
    // whatever the closing date.
    EXPECT_EQ(plan.value().balanceBeforeCents, 75000);
    EXPECT_EQ(plan.value().balanceAfterCents, 95000);
    EXPECT_EQ(plan.value().accountBalanceAtClosing, GetParam().accountAtClosing);
    // Statement minus account, so a positive difference means the bank states more than the
    // account holds: 115000 - 110000 is 5000 at the end of January.
    EXPECT_EQ(plan.value().closingDifference,
              GetParam().closingCents - GetParam().accountAtClosing);
    EXPECT_EQ(plan.value().sameDifferenceAsLast, GetParam().sameAsLast);
}

// Up to 31 January the account holds 1000 - 200 + 300, or 110000 cents. On 5 February the movement
// of that very day counts, giving 100000, and the later 50,00 does not. With no date the whole
// 95000 is compared. A remembered 5000 equals the January difference and sets the flag; 4999 is a
// cent off and does not. A difference of 0 with nothing remembered gives false as well.
INSTANTIATE_TEST_SUITE_P(
    Balances, ClosingTest,
    ::testing::Values(
        ClosingCase{"AtTheEndOfJanuary", QDate(2026, 1, 31), 115000, std::nullopt, 110000, false},
        ClosingCase{"OnTheDayOfAMovementCountsIt", QDate(2026, 2, 5), 100000, std::nullopt, 100000,
                    false},
        ClosingCase{"WithoutADateTheWholeBalanceAfter", QDate(), 95000, std::nullopt, 95000, false},
        ClosingCase{"TheSameDifferenceAsTheLastStatement", QDate(2026, 1, 31), 115000, 5000, 110000,
                    true},
        ClosingCase{"AnotherDifferenceThanTheLastStatement", QDate(2026, 1, 31), 115000, 4999,
                    110000, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportPlanTest, ApplyWritesTheNewMovementsInFileOrderOnceWithACopy)
{
    exec(kTwoTolls);
    // Three tolls against the two in the ledger leave one to add, which with the deposit makes the
    // two rows applyImport reports.
    StatementRead read =
        statement({kToll, QStringLiteral("2026-01-11|Stipendio «gennaio»|185010"), kToll, kToll});
    // The account will stand at 185010 - 750 = 184260, so this closing balance leaves a difference
    // of -260.
    read.closingBalance = statements::StatedBalance{QDate(2026, 1, 31), 184000};
    const auto plan = statements::planImport(kFile, read, ImportTarget::Auto);
    ASSERT_TRUE(plan.ok());
    const auto applied = statements::applyImport(kFile, plan.value(), kNow);
    ASSERT_TRUE(applied.ok()) << applied.error().userMessage.toStdString();
    EXPECT_EQ(applied.value(), 2);
    EXPECT_EQ(ledgerRows("versamenti"),
              QStringList{QStringLiteral("2026-01-11|Stipendio «gennaio»|1850.1")});
    EXPECT_EQ(ledgerRows("prelievi"), QStringList(3, QStringLiteral("2026-01-10|PEDAGGIO|2.5")));
    // The copy holds the account as it was: the two tolls alone.
    const auto copies =
        ledger::listBackups(QStringLiteral("C:\\Quilvarasto"), QStringLiteral("04827"));
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(
        testsupport::fileRows(QStringLiteral("C:\\Quilvarasto\\backup\\") + copies[0].fileName,
                              QStringLiteral("SELECT count(*) FROM prelievi")),
        QStringList{QStringLiteral("2")});
    // The difference is remembered for the next statement: the same again agrees.
    const auto memory = statements::ImportMemory::read();
    ASSERT_TRUE(memory.ok());
    EXPECT_EQ(memory.value().lastDifference(QStringLiteral("04827")), 184000 - (185010 - 750));
    // Planned again, the same file finds its four movements in the ledgers and adds nothing. Its
    // balance now comes from the ledger rows alone, and the difference is again -260, equal to the
    // remembered one.
    const auto again = statements::planImport(kFile, read, ImportTarget::Auto);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value().toAdd(), 0);
    EXPECT_EQ(again.value().closingDifference, 184000 - (185010 - 750));
    EXPECT_TRUE(again.value().sameDifferenceAsLast);
}

// Through the window's own connection: the same import, and the rows it wrote by ledger and
// rowid in file order, for the window's history.
TEST_F(ImportPlanTest, ApplyThroughAnOpenConnectionGivesTheRowsWritten)
{
    // A row entered first, so that the new withdrawal gets rowid 2 while the deposit gets 1:
    // swapping the two ledgers would show.
    exec(QStringLiteral("INSERT INTO prelievi VALUES ('2026-01-01', 'AFFITTO', 650)"));
    const auto plan = statements::planImport(
        kFile, statement({QStringLiteral("2026-01-05|A|100"), kToll}), ImportTarget::Auto);
    ASSERT_TRUE(plan.ok());
    auto connection = platform::SqliteConnection::open(
        platform::hostPath(kFile), kFile, platform::SqliteConnection::OpenMode::ExistingFile);
    ASSERT_TRUE(connection.ok());
    std::vector<statements::WrittenRow> written;
    const auto applied = statements::applyImport(*connection.value(), plan.value(), kNow, &written);
    ASSERT_TRUE(applied.ok()) << applied.error().userMessage.toStdString();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].ledger, ledger::Ledger::Deposits);
    EXPECT_EQ(written[0].rowid, 1);
    EXPECT_EQ(written[1].ledger, ledger::Ledger::Withdrawals);
    EXPECT_EQ(written[1].rowid, 2);
    EXPECT_EQ(ledgerRows("prelievi").last(), QStringLiteral("2026-01-10|PEDAGGIO|2.5"));
}

TEST_F(ImportPlanTest, ApplyRefusesLedgersChangedSinceThePlan)
{
    const auto plan = statements::planImport(kFile, statement({kToll}), ImportTarget::Auto);
    ASSERT_TRUE(plan.ok());
    // The very row the plan means to add: applied blindly, the import would enter the toll twice.
    exec(QStringLiteral("INSERT INTO prelievi VALUES ('2026-01-10', 'PEDAGGIO', 2.5)"));
    const auto applied = statements::applyImport(kFile, plan.value(), kNow);
    ASSERT_FALSE(applied.ok());
    EXPECT_TRUE(applied.error().userMessage.contains(QStringLiteral("non è stato scritto nulla")));
    EXPECT_EQ(ledgerRows("prelievi").size(), 1);
    // No backup may remain either, so a refused import leaves no trace in the folder of copies.
    EXPECT_TRUE(ledger::listBackups(QStringLiteral("C:\\Quilvarasto")).isEmpty());
}

TEST_F(ImportPlanTest, ApplyRefusesAPlanWithProblemsWritingNothing)
{
    StatementRead read = statement({kToll});
    read.problems.push_back({{3, QString()}, QStringLiteral("la data «31/02/2026» non esiste")});
    const auto plan = statements::planImport(kFile, read, ImportTarget::Auto);
    ASSERT_TRUE(plan.ok());
    EXPECT_TRUE(plan.value().refused());
    EXPECT_FALSE(statements::applyImport(kFile, plan.value(), kNow).ok());
    EXPECT_TRUE(ledgerRows("prelievi").isEmpty());
}

// Names in the order listBackups gives them, for comparing before and after: a copy added or
// rotated out changes the list.
QStringList copyNames()
{
    QStringList names;
    for (const ledger::BackupCopy& copy : ledger::listBackups(QStringLiteral("C:\\Quilvarasto")))
        names << copy.fileName;
    return names;
}

// Ten copies of a long-gone year: one more would make the rotation rule remove the oldest. An
// import refused once its copy is under way (a movement that cannot be stored, after others
// were written) writes nothing, and neither its copy nor the rotation stays.
TEST_F(ImportPlanTest, ApplyRefusedOnTheWayLeavesTheCopiesAndLedgersAsTheyWere)
{
    for (int day = 1; day <= 10; ++day) {
        // The day is padded to two digits. A row is added before each copy, so the copies differ
        // in content and the ledger holds ten rows, the number expected at the end.
        exec(QStringLiteral("INSERT INTO versamenti VALUES ('2020-01-%1', 'V', 1)")
                 .arg(day, 2, 10, QLatin1Char('0')));
        ASSERT_TRUE(ledger::backupAccount(kFile, QDateTime(QDate(2020, 1, day), QTime(8, 0))).ok());
    }
    const QStringList copies = copyNames();
    ASSERT_EQ(copies.size(), 10);
    auto plan = statements::planImport(
        kFile, statement({QStringLiteral("2026-01-05|A|100"), QStringLiteral("2026-01-06|B|200")}),
        ImportTarget::Auto);
    ASSERT_TRUE(plan.ok());
    // Altered after planning, because planImport would itself have reported the control character
    // as a problem. As the second movement it fails once the first has been written, so both the
    // row and the copy have to be taken back; the message names its line, 3.
    plan.value().movements[1].description = QStringLiteral("B\x1b[2J");
    const auto applied = statements::applyImport(kFile, plan.value(), kNow);
    ASSERT_FALSE(applied.ok());
    EXPECT_TRUE(applied.error().userMessage.contains(QStringLiteral("riga 3")))
        << applied.error().userMessage.toStdString();
    EXPECT_EQ(copyNames(), copies);
    EXPECT_EQ(ledgerRows("versamenti").size(), 10);
}

TEST_F(ImportPlanTest, ApplyWhoseCopyCannotBeMadeWritesNothing)
{
    const QString elsewhere = drive.file(QStringLiteral("altrove"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // The backup folder is a link to another folder. The copy has to be refused rather than made
    // through the link, and the check that the other folder is empty shows that nothing went
    // there.
    ASSERT_TRUE(QFile::link(elsewhere, drive.file(QStringLiteral("Quilvarasto/backup"))));
    const auto plan = statements::planImport(kFile, statement({kToll}), ImportTarget::Auto);
    ASSERT_TRUE(plan.ok());
    const auto applied = statements::applyImport(kFile, plan.value(), kNow);
    ASSERT_FALSE(applied.ok());
    EXPECT_TRUE(applied.error().userMessage.startsWith(
        QStringLiteral("Impossibile fare la copia di sicurezza del file dei dati "
                       "\"C:\\Quilvarasto\\04827.mdb\": la cartella delle copie")))
        << applied.error().userMessage.toStdString();
    EXPECT_TRUE(ledgerRows("prelievi").isEmpty());
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

// Files at the account's name that are no ledger: refused by the plan and by the import, every
// byte left as it was and nothing made beside them.
struct NotALedger {
    const char* name;
    // Chooses how the file is made: with SQL it is a real SQLite database, without it just the
    // bytes, which may be none.
    QString sql; // run on a fresh SQLite file; none: bytes
    QByteArray bytes;
};

class NotALedgerTest : public ImportPlanTest, public ::testing::WithParamInterface<NotALedger>
{
};

TEST_P(NotALedgerTest, RefusedAndLeftByteForByte)
{
    const QString host = platform::hostPath(kFile);
    // The account made by SetUp has to go first, or the SQL would run on a proper ledger file.
    ASSERT_TRUE(QFile::remove(host));
    if (!GetParam().sql.isEmpty()) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(host).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, GetParam().sql.toUtf8().constData(), nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    } else {
        QFile f(host);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(GetParam().bytes);
    }
    const QByteArray before = fileBytes(host);
    // Hidden files are listed too, before the calls, so a journal or another file left in the
    // folder shows up as a difference.
    const QStringList folder = QDir(QFileInfo(host).path()).entryList(QDir::Files | QDir::Hidden);
    // planImport refuses these files, so no plan can be had from it. This one is built by hand,
    // with one withdrawal to add, so that applyImport has something to write and its own refusal
    // is put to the test.
    ImportPlan forged;
    forged.read = statement({kToll});
    forged.movements.push_back({{2, QString()},
                                ledger::Ledger::Withdrawals,
                                QDate(2026, 1, 10),
                                250,
                                QStringLiteral("PEDAGGIO"),
                                MovementState::ToAdd,
                                QString()});
    forged.withdrawals.toAdd = 1;
    EXPECT_FALSE(statements::planImport(kFile, statement({kToll}), ImportTarget::Auto).ok());
    EXPECT_FALSE(statements::applyImport(kFile, forged, kNow).ok());
    EXPECT_EQ(fileBytes(host), before);
    EXPECT_EQ(QDir(QFileInfo(host).path()).entryList(QDir::Files | QDir::Hidden), folder);
}

// An empty file has its own case because SQLite opens zero bytes as a valid database without
// tables. OneLedgerOnly has versamenti but no prelievi, so finding one ledger must not be enough.
INSTANTIATE_TEST_SUITE_P(
    Files, NotALedgerTest,
    ::testing::Values(NotALedger{"Empty", QString(), QByteArray()},
                      NotALedger{"Text", QString(), QByteArray("data;descrizione;importo\n")},
                      NotALedger{"ForeignDatabase",
                                 QStringLiteral("CREATE TABLE clienti (nome TEXT);"
                                                "INSERT INTO clienti VALUES ('Rossi');"),
                                 QByteArray()},
                      NotALedger{"OneLedgerOnly",
                                 QStringLiteral("CREATE TABLE versamenti (datavers DATE, "
                                                "causalevers TEXT, importovers REAL);"),
                                 QByteArray()}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
