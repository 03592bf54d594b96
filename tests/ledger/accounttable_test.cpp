/*
 * Checks how an account's number is read from its database path and turned into a caption, and how
 * a text picks an account from a list. The number is looked for after the folder, and the fixed
 * table is held to one folder for all its paths. The lookup runs on the default accounts.
 */
#include "ledger/accounttable.h"

#include <gtest/gtest.h>

namespace
{

TEST(AccountNumber, ReadFromTheFileNameAfterTheFolder)
{
    // The leading digits count, up to the first other character: 00007x gives 7, and a name
    // without any gives 0.
    const struct {
        const char* file;
        double number;
        const char* caption;
    } cases[] = {
        {"C:\\Quilvarasto\\04827.mdb", 4827, "c/c  4827"},
        {"C:\\Quilvarasto\\51736.mdb", 51736, "c/c  51736"},
        {"C:\\Quilvarasto\\99Vedoza.mdb", 99, "Veruzedid"},
        {"C:\\Quilvarasto\\Vedoza.mdb", 0, "c/c  0"},
        {"C:\\Quilvarasto\\", 0, "c/c  0"},
        {"", 0, "c/c  0"},
        {"C:\\Quilvarasto\\00007x.mdb", 7, "c/c  7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const double number = ledger::accountNumber(QString::fromLatin1(c.file));
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(ledger::accountCaption(number), QString::fromLatin1(c.caption));
    }
}

TEST(AccountTable, EveryFileNameStartsAtTheSixteenthCharacter)
{
    // The folder takes 3 + 11 + 1 = 15 characters, so the name begins at the next one.
    for (const auto& account : ledger::kAccounts)
        EXPECT_EQ(QString::fromLatin1(account.databaseFile).left(15),
                  QStringLiteral("C:\\Quilvarasto\\"));
}

TEST(FindAccount, ByNameWithoutRegardToCaseOrByTheNumberOfANumberCaption)
{
    const QVector<ledger::AccountEntry> accounts = ledger::defaultAccounts();
    const struct {
        const char* text;
        const char* file; // nullptr: no account
    } cases[] = {
        {"04827", "04827.mdb"},
        {"4827", "04827.mdb"},
        {"51736", "51736.mdb"},
        {"99vedoza", "99Vedoza.mdb"},
        {"99Vedoza", "99Vedoza.mdb"},
        // 99's caption is not its number, so the number does not name it.
        {"99", nullptr},
        {"04827.mdb", nullptr},
        {"", nullptr},
        {"c/c  4827", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto found = ledger::findAccount(accounts, QString::fromUtf8(c.text));
        // Stops at a mismatch, so the file name below is compared only where an account was
        // expected.
        ASSERT_EQ(found.has_value(), c.file != nullptr);
        if (found) {
            EXPECT_EQ(found->fileName, QString::fromUtf8(c.file));
        }
    }
    EXPECT_EQ(accounts[0].name(), QStringLiteral("04827"));
}

} // namespace
