// The rules file: read and written back alike, its mistakes named by line, written whole and
// readable by the user alone; the delivered rules when there is none.

#include "categories/categoryrules.h"
#include "platform/core/programpath.h"
#include "support/driveroot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace
{

using categories::CategoryRule;
using categories::RuleLedger;

TEST(CategoryRulesText, ReadsTheFourPartsOfEachLineAndWritesThemBackAlike)
{
    // Each line varies the form: a comment, an empty line, a CRLF ending, no blanks around the
    // bars with some at both ends, and a ledger in capitals. None of this may reach the rules.
    const QByteArray text = "# commento\n"
                            "\n"
                            "AFFITTO | prelievi | Casa\r\n"
                            "  FARMACIA|prelievi|Salute|detraibile  \n"
                            "STIPENDIO | VERSAMENTI | Stipendio e pensione\n"
                            "BOLLO | entrambi | Banca e commissioni\n";
    const auto rules = categories::parseCategoryRules(text);
    ASSERT_TRUE(rules.ok()) << rules.error().userMessage.toStdString();
    const QVector<CategoryRule> expected{
        {QStringLiteral("AFFITTO"), RuleLedger::Withdrawals, QStringLiteral("Casa"), false},
        {QStringLiteral("FARMACIA"), RuleLedger::Withdrawals, QStringLiteral("Salute"), true},
        {QStringLiteral("STIPENDIO"), RuleLedger::Deposits, QStringLiteral("Stipendio e pensione"),
         false},
        {QStringLiteral("BOLLO"), RuleLedger::Both, QStringLiteral("Banca e commissioni"), false},
    };
    EXPECT_EQ(rules.value(), expected);
    // Alike means the same rules, not the same bytes: the writer is given only the rules, so the
    // comment and the spacing of the first text are gone.
    const auto again = categories::parseCategoryRules(categories::categoryRulesText(expected));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value(), expected);
    // The delivered rules pass through the same parser, so one that its checks refuse, or that
    // does not survive writing, fails here.
    const auto delivered = categories::parseCategoryRules(
        categories::categoryRulesText(categories::defaultCategoryRules()));
    ASSERT_TRUE(delivered.ok()) << delivered.error().userMessage.toStdString();
    EXPECT_EQ(delivered.value(), categories::defaultCategoryRules());
}

// The text is held as bytes, since one case is not valid UTF-8. The line counts from 1, and says
// is a piece of the message that tells this mistake from the others.
struct MistakeCase {
    const char* name;
    QByteArray text;
    int line;
    const char* says;
};

class RulesMistake : public ::testing::TestWithParam<MistakeCase>
{
};

TEST_P(RulesMistake, IsNamedByItsLine)
{
    const MistakeCase& c = GetParam();
    const auto rules = categories::parseCategoryRules(c.text);
    // Must stop the test, because the error is read next and exists only when parsing failed.
    ASSERT_FALSE(rules.ok());
    const QString message = rules.error().userMessage;
    // The colon is part of what is looked for, so "riga 1:" is not found in "riga 12:".
    EXPECT_TRUE(message.contains(QStringLiteral("riga %1:").arg(c.line))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << message.toStdString();
}

// UnknownLedger expects 2 because a comment line counts too, and EmptyText because the line before
// it is good. The reserved category is refused in small letters as well. Byte E8 opens a longer
// UTF-8 sequence that the line end cuts short. A \x escape swallows any hex digits that follow, so
// the letter after \x01 must not be one of A to F.
const MistakeCase kMistakes[] = {
    {"TwoParts", "AFFITTO | prelievi\n", 1, "tre o quattro parti"},
    {"FiveParts", "A | prelievi | Casa | detraibile | altro\n", 1, "tre o quattro parti"},
    {"UnknownLedger", "# x\nAFFITTO | uscite | Casa\n", 2, "«uscite»"},
    {"FourthPartNotDeductible", "AFFITTO | prelievi | Casa | sì\n", 1, "detraibile"},
    {"EmptyText", "OK | prelievi | Casa\n | prelievi | Casa\n", 2, "testo"},
    {"EmptyCategory", "AFFITTO | prelievi |  \n", 1, "categoria"},
    {"UncategorisedTaken", "AFFITTO | prelievi | senza categoria\n", 1, "Senza categoria"},
    {"NotUtf8", "AFFITTO | prelievi | Caff\xe8\n", 1, "UTF-8"},
    {"ControlCharacter", "AFF\x01ITTO | prelievi | Casa\n", 1, "controllo"},
};

INSTANTIATE_TEST_SUITE_P(Lines, RulesMistake, ::testing::ValuesIn(kMistakes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CategoryRulesFile, WithoutTheFileTheDeliveredRulesHoldAndNothingIsWritten)
{
    testsupport::DriveRoot drive;
    drive.createAccounts();
    const auto read = categories::readCategoryRulesFile();
    ASSERT_TRUE(read.ok());
    // A missing file is not an error: reading succeeds with no value, which differs from a file
    // that holds no rules.
    EXPECT_FALSE(read.value().has_value());
    const auto inForce = categories::categoryRulesInForce();
    ASSERT_TRUE(inForce.ok());
    EXPECT_EQ(inForce.value(), categories::defaultCategoryRules());
    // Looked at after both reads, so neither may leave the delivered rules behind as a file.
    EXPECT_FALSE(QFileInfo::exists(platform::hostPath(categories::categoryRulesFile())));
}

TEST(CategoryRulesFile, IsWrittenWholeForTheUserAloneAndReadBack)
{
    testsupport::DriveRoot drive;
    drive.createAccounts();
    const QVector<CategoryRule> rules{
        {QStringLiteral("PEDAGGIO"), RuleLedger::Withdrawals, QStringLiteral("Auto"), false}};
    ASSERT_TRUE(categories::writeCategoryRules(rules).ok());
    const QString host = platform::hostPath(categories::categoryRulesFile());
    // The mask takes in owner, user, group and others. Qt reports the owner's rights again as
    // those of the current user, so both pairs are expected, and any right for group or others
    // fails.
    EXPECT_EQ(QFileInfo(host).permissions() & 0x7777,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    const auto read = categories::categoryRulesInForce();
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value(), rules);
    // A list with a mistake is refused and the file stays as it was.
    const QByteArray before = [&] {
        QFile f(host);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The empty text is the mistake the parser also refuses; here it has to be caught before the
    // good file is touched.
    EXPECT_FALSE(categories::writeCategoryRules(
                     {{QString(), RuleLedger::Both, QStringLiteral("Casa"), false}})
                     .ok());
    QFile after(host);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // Compared byte for byte, so a file emptied or half written by the refused call would show.
    EXPECT_EQ(after.readAll(), before);
}

TEST(CategoryRulesFile, AMistakeInTheFileNamesTheFileAndTheLine)
{
    testsupport::DriveRoot drive;
    drive.createAccounts();
    QFile file(platform::hostPath(categories::categoryRulesFile()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written directly, since writeCategoryRules() refuses bad lists. The second line has one part
    // where three or four are needed.
    file.write("AFFITTO | prelievi | Casa\nGUASTA\n");
    // Closed before the read, because QFile may still hold the text in its buffer.
    file.close();
    const auto read = categories::categoryRulesInForce();
    // A faulty file is reported and not quietly replaced by the delivered rules, which hold only
    // when there is no file.
    ASSERT_FALSE(read.ok());
    EXPECT_TRUE(read.error().userMessage.contains(QStringLiteral("categorie.txt")));
    EXPECT_TRUE(read.error().userMessage.contains(QStringLiteral("riga 2:")));
}

} // namespace
