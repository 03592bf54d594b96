/*
 * Exercises the setup step end to end: data preparation is run against a drive root made for the
 * test, and the account files it leaves are read back through the platform's data source or
 * compared by hash. The options passed in decide whether demo movements are written, and the
 * returned report lines are checked along with the files. The later tests cover the access
 * password: when it must be asked for, how one line of input becomes a password, and which new
 * passwords are refused.
 */
#include "ledger/schema.h"
#include "platform/core/passwordsetting.h"
#include "platform/core/programpath.h"
#include "platform/data/database.h"
#include "platform/data/datasource.h"
#include "setup/setup.h"
#include "support/driveroot.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

namespace
{

// Passed to prepareData as the current day, so the date limits checked below hold whenever the
// tests run.
const QDate kToday(2024, 3, 10);

// Program paths, not host paths: readLedger takes them as they are, while file checks go through
// host() first. The order matters, because the tests use the index to pair files with their hashes
// and to pick out the third account, which demo data leaves empty.
const char* const kAccountFiles[] = {"C:\\Quilvarasto\\04827.mdb", "C:\\Quilvarasto\\51736.mdb",
                                     "C:\\Quilvarasto\\99Vedoza.mdb"};

// Takes a host path. A file that cannot be opened gives an empty array, which differs from the
// 32-byte hash that even an empty file has.
QByteArray fileHash(const QString& hostPath)
{
    QFile file(hostPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// A table copied into memory: rows[r][f] is the value of the column named fields[f].
struct Ledger {
    QStringList fields;
    QVector<QVector<QVariant>> rows;
};

// Takes a program path. A failed read is recorded as a test failure and gives an empty Ledger,
// since ASSERT cannot be used in a function that returns a value. Empty rows alone therefore do
// not prove an empty table; the check on fields tells the two apart.
Ledger readLedger(const QString& file, const char* table)
{
    platform::DataSource source;
    source.setDatabaseName(file);
    source.setRecordSource(QString::fromLatin1(table));
    const auto status = source.refresh();
    EXPECT_TRUE(status.ok()) << status.error().detail.toStdString();
    Ledger ledger;
    if (!status.ok() || !source.recordset())
        return ledger;
    const platform::RecordSet* records = source.recordset();
    for (const platform::Field& field : records->fields())
        ledger.fields << field.name;
    for (int row = 0; row < records->recordCount(); ++row) {
        QVector<QVariant> values;
        for (int f = 0; f < int(records->fields().size()); ++f)
            values << records->value(row, f);
        ledger.rows << values;
    }
    return ledger;
}

class SetupTest : public testing::Test
{
protected:
    QString host(const char* programPath) const
    {
        return platform::hostPath(QString::fromLatin1(programPath));
    }
    // GoogleTest builds a new fixture for each test, so no test sees the drive object of another.
    testsupport::DriveRoot drive;
};

TEST_F(SetupTest, FreshRunCreatesTheFolderAndThreeEmptyAccountFiles)
{
    // Without this check, a folder left there beforehand would make the creation checks below pass
    // for nothing.
    ASSERT_FALSE(QFileInfo::exists(drive.file(QStringLiteral("Quilvarasto"))));

    const auto report = setup::prepareData({}, kToday);

    ASSERT_TRUE(report.ok()) << report.error().detail.toStdString();
    EXPECT_TRUE(QFileInfo(drive.file(QStringLiteral("Quilvarasto"))).isDir());
    for (const char* file : kAccountFiles) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(QFileInfo(host(file)).isFile());
        const Ledger deposits = readLedger(QString::fromLatin1(file), ledger::kDepositsTable);
        // The lists are compared in order, so a column moved to another place fails as well as a
        // missing one.
        EXPECT_EQ(deposits.fields, (QStringList{"datavers", "causalevers", "importovers"}));
        EXPECT_TRUE(deposits.rows.isEmpty());
        const Ledger withdrawals = readLedger(QString::fromLatin1(file), ledger::kWithdrawalsTable);
        EXPECT_EQ(withdrawals.fields, (QStringList{"dataprel", "causaleprel", "importoprel"}));
        EXPECT_TRUE(withdrawals.rows.isEmpty());
        // The report names the file by its program path, not by the host path it is stored under.
        EXPECT_TRUE(report.value().lines.contains(QStringLiteral("Creato il file del conto: ") +
                                                  QString::fromLatin1(file)));
    }
    EXPECT_FALSE(platform::passwordsetting::exists()) << "the data step sets no password";
}

TEST_F(SetupTest, ExistingFilesAreNeverAltered)
{
    // Each row: which account files exist before the run.
    const bool present[][3] = {
        {true, false, false}, {false, true, false}, {false, false, true}, {true, true, true}};
    for (const auto& row : present) {
        SCOPED_TRACE(std::to_string(row[0]) + std::to_string(row[1]) + std::to_string(row[2]));
        // A new root for each row, so the files made for one combination are not found by the
        // next.
        testsupport::DriveRoot fresh;
        ASSERT_TRUE(QDir(fresh.path()).mkpath(QStringLiteral("Quilvarasto")));
        QByteArray before[3];
        for (int i = 0; i < 3; ++i) {
            if (!row[i])
                continue;
            const QString file = QString::fromLatin1(kAccountFiles[i]);
            ASSERT_TRUE(
                platform::createDatabase(file, QString::fromUtf8(ledger::kAccountSchema)).ok());
            fresh.exec(file, QStringLiteral("INSERT INTO versamenti VALUES "
                                            "('2020-01-02', 'GIA PRESENTE', 1.5)"));
            // Hashed after the insert, so the stored row is part of what must survive. For the row
            // {true, false, false} only before[0] is filled.
            before[i] = fileHash(host(kAccountFiles[i]));
        }

        // Demo data is asked for on purpose: it would be the likeliest reason to write into an
        // account that already exists.
        const auto report = setup::prepareData({.demo = true}, kToday);

        ASSERT_TRUE(report.ok()) << report.error().detail.toStdString();
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(kAccountFiles[i]);
            const QString file = QString::fromLatin1(kAccountFiles[i]);
            if (row[i]) {
                // A hash of the whole file also catches changes that leave the rows alone, such as
                // a rewritten header.
                EXPECT_EQ(fileHash(host(kAccountFiles[i])), before[i]);
                EXPECT_TRUE(report.value().lines.contains(
                    QStringLiteral("File del conto già presente, non modificato: ") + file));
            } else {
                // One existing file must not stop the others from being created.
                EXPECT_TRUE(QFileInfo(host(kAccountFiles[i])).isFile());
            }
        }
    }
}

TEST_F(SetupTest, SecondRunChangesNothing)
{
    ASSERT_TRUE(setup::prepareData({.demo = true}, kToday).ok());
    QByteArray before[3];
    for (int i = 0; i < 3; ++i)
        before[i] = fileHash(host(kAccountFiles[i]));

    // Forty days later is 19 April 2024, so movements generated again for the new day would change
    // the hashes.
    const auto again = setup::prepareData({.demo = true}, kToday.addDays(40));

    ASSERT_TRUE(again.ok());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fileHash(host(kAccountFiles[i])), before[i]) << kAccountFiles[i];
    EXPECT_TRUE(
        again.value().lines.first().startsWith(QStringLiteral("Cartella dei dati già presente")));
}

TEST_F(SetupTest, DemoFillsOnlyTheVisibleAccountsWithMonthsOfMovements)
{
    const auto report = setup::prepareData({.demo = true}, kToday);
    ASSERT_TRUE(report.ok()) << report.error().detail.toStdString();

    // With today at 10 March 2024, the movements may fall in December, January, February or March.
    const QDate earliest(2023, 12, 1);
    for (int i = 0; i < 3; ++i) {
        const QString file = QString::fromLatin1(kAccountFiles[i]);
        SCOPED_TRACE(kAccountFiles[i]);
        for (const char* table : {ledger::kDepositsTable, ledger::kWithdrawalsTable}) {
            SCOPED_TRACE(table);
            const Ledger ledger = readLedger(file, table);
            // The third account must exist but hold no movements, in either table, even with demo
            // data on.
            if (i == 2) {
                EXPECT_TRUE(ledger.rows.isEmpty());
                continue;
            }
            EXPECT_GE(ledger.rows.size(), 4);
            // Starts as a null date, which Qt orders before every valid one, so the first row
            // passes the order check. It is declared inside the loop because the order holds
            // within one table.
            QDate previous;
            // The month number is enough without the year, since the four months allowed have
            // different numbers.
            QSet<int> months;
            for (const auto& values : ledger.rows) {
                const QDate date = values[0].toDate();
                // Stops here on an invalid date, before it is compared with the limits.
                ASSERT_TRUE(date.isValid());
                EXPECT_GE(date, earliest);
                EXPECT_LE(date, kToday);
                EXPECT_GE(date, previous) << "oldest first";
                previous = date;
                months.insert(date.month());
                EXPECT_FALSE(values[1].toString().isEmpty());
                const double amount = values[2].toDouble();
                EXPECT_GT(amount, 0.0);
                // The tolerance absorbs binary rounding: 12.34 gives about 1234 and passes, while
                // 12.345 gives about 1234.5, half a unit from a whole number, and fails.
                EXPECT_NEAR(amount * 100.0, std::round(amount * 100.0), 1e-6) << "whole cents";
            }
            EXPECT_GE(months.size(), 3);
        }
    }
    // One line for each of the two accounts that were filled.
    EXPECT_TRUE(report.value().lines.filter(QStringLiteral("movimenti di esempio")).size() == 2);
}

TEST_F(SetupTest, WithoutDemoNoRowsAreWritten)
{
    ASSERT_TRUE(setup::prepareData({}, kToday).ok());
    for (const char* file : kAccountFiles)
        EXPECT_TRUE(readLedger(QString::fromLatin1(file), ledger::kDepositsTable).rows.isEmpty())
            << file;
}

TEST_F(SetupTest, AFileInPlaceOfTheDataFolderIsAnErrorAndNothingIsCreated)
{
    // Opening for writing creates an empty file under the name the data folder needs.
    QFile blocker(drive.file(QStringLiteral("Quilvarasto")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const auto report = setup::prepareData({.demo = true}, kToday);

    ASSERT_FALSE(report.ok());
    EXPECT_FALSE(report.error().userMessage.isEmpty());
    EXPECT_TRUE(QFileInfo(drive.file(QStringLiteral("Quilvarasto"))).isFile());
    // The blocking file must be the sole entry in the root, so no folder or account file was put
    // beside it.
    EXPECT_EQ(QDir(drive.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Quilvarasto")});
}

TEST_F(SetupTest, PasswordIsAskedOnlyWhenUnsetUnusableOrAChangeIsAsked)
{
    EXPECT_TRUE(setup::needsPassword({}));
    EXPECT_TRUE(setup::needsPassword({.changePassword = true}));
    // Four characters are fewer than checkNewPassword accepts, yet store takes them: the length
    // rule is applied to new passwords, not by the store.
    ASSERT_TRUE(platform::passwordsetting::store(QStringLiteral("ABCD")).ok());
    EXPECT_FALSE(setup::needsPassword({}));
    EXPECT_FALSE(setup::needsPassword({.demo = true}));
    EXPECT_TRUE(setup::needsPassword({.changePassword = true}));

    QFile file(platform::passwordsetting::settingFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("garbage");
    // Closing flushes the bytes to disk before needsPassword reads the file.
    file.close();
    EXPECT_TRUE(setup::needsPassword({}));
}

TEST_F(SetupTest, PasswordLineKeepsEverythingButTheLineEnd)
{
    // ok is false just for input that ends before any byte. A bare line end is a valid, empty
    // line, and it is left to checkNewPassword to refuse it.
    struct LineCase {
        const char* input;
        bool ok;
        const char* password;
    };
    const LineCase cases[] = {
        {"ABCD\n", true, "ABCD"},
        {"ABCD\r\n", true, "ABCD"},
        {"ABCD", true, "ABCD"},
        {" AB CD \n", true, " AB CD "},
        {"abcd\nEFGH\n", true, "abcd"},
        {"\n", true, ""},
        {"", false, ""},
        {"pàss\n", true, "pàss"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(std::string("'") + c.input + "'");
        char buffer[64];
        // fmemopen wants a writable buffer, and this one must outlive the stream.
        std::strcpy(buffer, c.input);
        // The length leaves out the closing zero, which would otherwise be read as input. An empty
        // temporary file stands for empty input because fmemopen may refuse a size of zero.
        std::FILE* in =
            std::strlen(c.input) > 0 ? fmemopen(buffer, std::strlen(c.input), "r") : std::tmpfile();
        ASSERT_NE(in, nullptr);
        const auto line = setup::readPasswordLine(in);
        // Closed before the checks, since a failed ASSERT leaves the test at once.
        std::fclose(in);
        ASSERT_EQ(line.ok(), c.ok);
        if (c.ok) {
            EXPECT_EQ(line.value(), QString::fromUtf8(c.password));
        }
    }
}

// Bytes that are no UTF-8 were read as replacement characters and stored as a password that no
// keyboard types; a control character (a zero, a tab) cannot reach the login box either.
TEST_F(SetupTest, PasswordThatCannotBeTypedIsRefused)
{
    // In turn: a Latin-1 "è", two bytes that UTF-8 never uses, and the first byte of a two-byte
    // character followed by the line end instead of its second byte.
    for (const char* input : {"pa\xe8ss\n", "\xff\xfe\n", "AB\xc3\n"}) {
        SCOPED_TRACE(input);
        char buffer[16];
        std::strcpy(buffer, input);
        std::FILE* in = fmemopen(buffer, std::strlen(input), "r");
        ASSERT_NE(in, nullptr);
        const auto line = setup::readPasswordLine(in);
        std::fclose(in);
        ASSERT_FALSE(line.ok());
        EXPECT_EQ(line.error().userMessage,
                  QStringLiteral("La password ricevuta non è un testo UTF-8 valido."));
    }
    // Each of these has at least eight characters, so the length rule cannot be what refuses them.
    // U+0085 lies in the second range of control characters, above ASCII.
    for (const QString& password :
         {QStringLiteral("ABCD\tEFGH"), QStringLiteral("ABCDEFGH") + QChar(0),
          QStringLiteral("\x1b[ABCDEFGH"), QStringLiteral("ABCDEFGH\u0085")}) {
        SCOPED_TRACE(password.toStdString());
        const auto usable = setup::checkNewPassword(password);
        ASSERT_FALSE(usable.ok());
        EXPECT_TRUE(usable.error().userMessage.contains(QStringLiteral("caratteri di controllo")));
    }
    EXPECT_TRUE(setup::checkNewPassword(QStringLiteral("pàss è lunga")).ok());
}

TEST_F(SetupTest, EmptyNewPasswordIsRefused)
{
    EXPECT_FALSE(setup::checkNewPassword(QString()).ok());
    EXPECT_TRUE(setup::checkNewPassword(QStringLiteral("ABCDEFGH")).ok());
    // Eight spaces count as eight characters: the password is not trimmed before it is measured.
    EXPECT_TRUE(setup::checkNewPassword(QStringLiteral("        ")).ok());
}

// The name becomes the end of the test's name, so it must be unique and hold letters and digits
// only.
struct LengthCase {
    const char* name;
    QString password;
    bool usable;
};

class NewPasswordLengthTest : public ::testing::TestWithParam<LengthCase>
{
};

// Characters are counted as typed: "è" is one, a character outside the basic plane (two UTF-16
// units) is one too.
TEST_P(NewPasswordLengthTest, ShortPasswordIsRefusedInItalian)
{
    const auto usable = setup::checkNewPassword(GetParam().password);
    EXPECT_EQ(usable.ok(), GetParam().usable);
    if (!GetParam().usable) {
        EXPECT_EQ(usable.error().userMessage,
                  QStringLiteral("La password di accesso deve avere almeno 8 caratteri."));
    }
}

// Seven and eight letters sit on either side of the limit. The four wide characters take eight
// UTF-16 units, so a count by QString::size() would wrongly accept them.
INSTANTIATE_TEST_SUITE_P(
    Lengths, NewPasswordLengthTest,
    ::testing::Values(LengthCase{"TwoLetters", QStringLiteral("ab"), false},
                      LengthCase{"SevenLetters", QStringLiteral("abcdefg"), false},
                      LengthCase{"EightLetters", QStringLiteral("abcdefgh"), true},
                      LengthCase{"EightWithAccents", QStringLiteral("àèìòùàèì"), true},
                      LengthCase{"FourWideCharactersAreFour",
                                 QString::fromUtf8("\xF0\x9F\x92\xB6\xF0\x9F\x92\xB6"
                                                   "\xF0\x9F\x92\xB6\xF0\x9F\x92\xB6"),
                                 false}),
    [](const ::testing::TestParamInfo<LengthCase>& info) { return std::string(info.param.name); });

} // namespace
