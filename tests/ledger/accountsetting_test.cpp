// The account setting: what a setting file gives (its accounts, or the message naming the line
// and what to do), what every part of the program reads through ledger::accounts(), and the one
// atomic 0600 write.
#include "ledger/accountsetting.h"
#include "ledger/startupcheck.h"
#include "support/accountfiles.h"
#include "support/driveroot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{

// Tests the account setting at two levels. The table of cases feeds raw text to the parser and
// compares the accounts or the message it gives, with no file involved. The folder tests put a
// real conti.txt on a temporary drive and follow it through reading, writing and the start-up
// check, comparing each time with what ledger::accounts() then answers. The caption check is state
// shared by the whole process, so the parser's fixture sets it before each case and clears it
// afterwards.
struct SettingCase {
    const char* name;
    const char* text;
    // "file|shown|caption" per account, or the message's distinctive part.
    std::vector<const char*> accounts;
    // Null marks a case that must parse; otherwise the text must be refused and accounts stays
    // empty. It is a part of the message, compared by contains.
    const char* message = nullptr;
};

// Found by GoogleTest through the argument's type, so a failure shows the case's name instead of
// the bytes of the struct.
void PrintTo(const SettingCase& c, std::ostream* out)
{
    *out << c.name;
}

const SettingCase kCases[] = {
    {"DefaultTableWithComments",
     "# i miei conti\n\n04827.mdb | mostrato | c/c  4827\n51736.mdb|mostrato|c/c  51736 P-L\r\n"
     "  99Vedoza.mdb | NASCOSTO | Veruzedid  \n",
     {"04827.mdb|1|c/c  4827", "51736.mdb|1|c/c  51736 P-L", "99Vedoza.mdb|0|Veruzedid"}},
    {"CaptionKeepsItsBars", "12345.mdb | mostrato | Casa | Mare\n", {"12345.mdb|1|Casa | Mare"}},
    {"FourShownAccounts",
     "1.mdb | mostrato | Uno\n2x.mdb | mostrato | Due\n3.MDB | mostrato | Tre\n"
     "44444.mdb | mostrato | Quattro\n",
     {"1.mdb|1|Uno", "2x.mdb|1|Due", "3.MDB|1|Tre", "44444.mdb|1|Quattro"}},
    {"TwoAccountsOnOneFile",
     "# commento\n04827.mdb | mostrato | Uno\n04827.MDB | nascosto | Due\n",
     {},
     "errore alla riga 3: il file «04827.MDB» è già quello del conto della riga 2"},
    {"SameNumberTwice",
     "04827.mdb | mostrato | Uno\n4827b.mdb | mostrato | Due\n",
     {},
     "errore alla riga 2: il numero 4827 è già quello del conto della riga 1"},
    {"SlashInFileName",
     "../04827.mdb | mostrato | Uno\n",
     {},
     "errore alla riga 1: il nome del file «../04827.mdb» contiene «/» o «\\»"},
    {"BackslashInFileName",
     "sub\\04827.mdb | mostrato | Uno\n",
     {},
     "errore alla riga 1: il nome del file «sub\\04827.mdb» contiene «/» o «\\»"},
    {"DotsInFileName",
     "12..mdb | mostrato | Uno\n",
     {},
     "errore alla riga 1: il nome del file «12..mdb» contiene «..»"},
    {"NoLeadingDigit",
     "\nconto.mdb | mostrato | Uno\n",
     {},
     "errore alla riga 2: il nome del file «conto.mdb» non comincia con il numero del conto"},
    {"SixDigits", "123456.mdb | mostrato | Uno\n", {}, "ha più di 5 cifre"},
    {"NumberZero", "000.mdb | mostrato | Uno\n", {}, "è 0: il numero va da 1 a 99999"},
    {"NotAnMdbFile", "123.txt | mostrato | Uno\n", {}, "non finisce con .mdb"},
    {"EmptyCaption",
     "12345.mdb | mostrato |   \n",
     {},
     "errore alla riga 1: la scritta del pulsante è vuota"},
    {"CaptionTooLong",
     "12345.mdb | mostrato | Un conto dal nome lunghissimo davvero\n",
     {},
     "errore alla riga 1: la scritta «Un conto dal nome lunghissimo davvero» non entra nel "
     "pulsante"},
    {"ShownMisspelt",
     "12345.mdb | visibile | Uno\n",
     {},
     "errore alla riga 1: «visibile» non è né «mostrato» né «nascosto»"},
    {"TwoParts", "12345.mdb | Uno\n", {}, "errore alla riga 1: la riga vuole tre parti"},
    {"NotUtf8",
     "12345.mdb | mostrato | ok\n54321.mdb | mostrato | caff\xe8\n",
     {},
     "errore alla riga 2: la riga non è testo UTF-8"},
    {"NothingShown",
     "12345.mdb | nascosto | Uno\n",
     {},
     "errore nell'insieme: nessun conto è mostrato"},
    {"NoAccount", "# vuoto\n", {}, "errore nell'insieme: non c'è alcun conto"},
};

class AccountSettingFile : public testing::TestWithParam<SettingCase>
{
protected:
    void SetUp() override
    {
        // Captions longer than 30 characters stand for those no button can hold.
        ledger::setCaptionCheck([](const QString& caption) { return caption.size() <= 30; });
    }
    // Without this the limit of 30 characters would stay in force for the tests that run later in
    // the same process.
    void TearDown() override { ledger::setCaptionCheck({}); }
};

TEST_P(AccountSettingFile, GivesItsAccountsOrNamesTheLineAndWhatToDo)
{
    const SettingCase& c = GetParam();
    const auto parsed = ledger::parseAccountSetting(QByteArray(c.text));
    if (c.message) {
        // Must stop the test here: the lines below read error(), which exists just for a refused
        // text.
        ASSERT_FALSE(parsed.ok());
        EXPECT_TRUE(parsed.error().userMessage.contains(QString::fromUtf8(c.message)))
            << parsed.error().userMessage.toStdString();
        // The way out is the same for each refusal, whether the mistake is in one line or in the
        // whole list.
        EXPECT_TRUE(parsed.error().userMessage.contains(
            QStringLiteral("Correggere il file, oppure toglierlo: senza di esso il programma usa "
                           "i conti predefiniti.")));
        return;
    }
    ASSERT_TRUE(parsed.ok()) << parsed.error().userMessage.toStdString();
    QStringList got;
    // Each account is flattened to the form used in the table, for instance
    // "99Vedoza.mdb|0|Veruzedid", so a mismatch prints readably and the order of the accounts
    // counts too.
    for (const ledger::AccountEntry& a : parsed.value())
        got << QStringLiteral("%1|%2|%3").arg(a.fileName).arg(a.visible ? 1 : 0).arg(a.caption);
    QStringList want;
    for (const char* a : c.accounts)
        want << QString::fromUtf8(a);
    EXPECT_EQ(got, want);
    // What is written reads back to the same accounts.
    const auto again = ledger::parseAccountSetting(ledger::accountSettingText(parsed.value()));
    ASSERT_TRUE(again.ok());
    // Entries are compared, not bytes, since the input may hold comments and loose spacing that
    // are no part of an account.
    EXPECT_EQ(again.value(), parsed.value());
}

// The case names become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Settings, AccountSettingFile, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class AccountSettingFolder : public testing::Test
{
protected:
    // The host path of the setting, for looking at the file directly, past the ledger's own
    // functions.
    QString settingHost() const { return drive.file(QStringLiteral("Quilvarasto/conti.txt")); }
    testsupport::DriveRoot drive;
};

TEST_F(AccountSettingFolder, WithoutASettingTheAccountsAreTheFixedTable)
{
    drive.createAccounts();
    const auto read = ledger::readAccountSetting();
    ASSERT_TRUE(read.ok());
    // A missing setting is a success with an empty optional, which keeps it apart from a setting
    // that cannot be used.
    EXPECT_FALSE(read.value().has_value());
    ASSERT_EQ(ledger::accounts().size(), 3);
    EXPECT_EQ(ledger::accounts(), ledger::defaultAccounts());
    EXPECT_EQ(ledger::accounts()[2].databaseFile(),
              QStringLiteral("C:\\Quilvarasto\\99Vedoza.mdb"));
    // The number is the run of digits that opens the file name: 99 from 99Vedoza.mdb.
    EXPECT_EQ(ledger::accounts()[2].number(), 99);
    // Reading must not create the file, or the fixed table would be frozen into a setting nobody
    // wrote.
    EXPECT_FALSE(QFileInfo::exists(settingHost()));
}

TEST_F(AccountSettingFolder, AWriteIsWholeTheUsersAloneAndReadByEveryone)
{
    drive.createAccounts();
    QVector<ledger::AccountEntry> mine = ledger::defaultAccounts();
    mine.push_back({QStringLiteral("c/c 12345 Risparmi"), QStringLiteral("12345.mdb"), true});
    ASSERT_TRUE(ledger::writeAccountSetting(mine).ok());
    struct stat st {
    };
    ASSERT_EQ(::stat(QFile::encodeName(settingHost()).constData(), &st), 0);
    // The mask drops the file type bits from st_mode, leaving the permissions: read and write for
    // the owner, nothing for group and others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The new list is in force at once, with no explicit read after the write.
    EXPECT_EQ(ledger::accounts(), mine);
    // Four accounts, three shown: the added one and two of the fixed table, whose remaining
    // account is hidden.
    EXPECT_EQ(ledger::shownAccounts(mine).size(), 3);
    // No temporary stays beside it.
    EXPECT_EQ(QDir(drive.file(QStringLiteral("Quilvarasto")))
                  .entryList(QDir::Hidden | QDir::Files)
                  .filter(QStringLiteral("conti")),
              QStringList({QStringLiteral("conti.txt")}));
}

TEST_F(AccountSettingFolder, AListWithAMistakeIsRefusedAndTheSettingStaysAsItWas)
{
    drive.createAccounts();
    ASSERT_TRUE(ledger::writeAccountSetting(ledger::defaultAccounts()).ok());
    const QByteArray before = testsupport::readBytes(settingHost());
    QVector<ledger::AccountEntry> wrong = ledger::defaultAccounts();
    // The fixed table already holds 04827.mdb, so this fourth entry clashes with the first. The
    // list comes from memory and has no lines, so the message names the other account by its
    // caption.
    wrong.push_back({QStringLiteral("Doppio"), QStringLiteral("04827.mdb"), true});
    const auto written = ledger::writeAccountSetting(wrong);
    ASSERT_FALSE(written.ok());
    EXPECT_TRUE(written.error().userMessage.startsWith(
        QStringLiteral("I conti non sono stati salvati: il file «04827.mdb» è già quello di "
                       "«c/c  4827»")))
        << written.error().userMessage.toStdString();
    // The list is checked before the file is touched: a refused write leaves the former setting
    // byte for byte.
    EXPECT_EQ(testsupport::readBytes(settingHost()), before);
}

TEST_F(AccountSettingFolder, ASettingWithAMistakeLeavesTheFixedTableAndIsNamed)
{
    drive.createAccounts();
    // The first line is valid on its own, yet it is not used: one mistake discards the whole
    // setting. The second lacks the leading number.
    testsupport::writeBytes(settingHost(),
                            "04827.mdb | mostrato | Uno\nconto.mdb | mostrato | X\n");
    const auto read = ledger::readAccountSetting();
    ASSERT_FALSE(read.ok());
    EXPECT_TRUE(read.error().userMessage.startsWith(
        QStringLiteral("Il file dei conti %1 ha un errore alla riga 2:").arg(settingHost())));
    EXPECT_EQ(ledger::accounts(), ledger::defaultAccounts());
}

// The setting is read through the reader of every setting file, which does not take in a file
// far larger than any list of accounts (the older reader of this file alone read it whole).
TEST_F(AccountSettingFolder, AFileFarLargerThanAnyListIsNotReadAndStaysAsItWas)
{
    drive.createAccounts();
    // One good account followed by a comment of 17 MiB (17 << 20 bytes), so the content has no
    // mistake to report and the size alone causes the refusal.
    const QByteArray huge = "04827.mdb | mostrato | Uno\n" + QByteArray(17 << 20, '#') + '\n';
    testsupport::writeBytes(settingHost(), huge);
    const auto read = ledger::readAccountSetting();
    ASSERT_FALSE(read.ok());
    // The size gives the same message as a file that cannot be opened, with no line named.
    EXPECT_EQ(read.error().userMessage,
              QStringLiteral("Il file dei conti %1 non si può leggere: dare all'utente il "
                             "permesso di leggerlo, oppure toglierlo per usare i conti "
                             "predefiniti.")
                  .arg(settingHost()));
    EXPECT_EQ(ledger::accounts(), ledger::defaultAccounts());
    EXPECT_EQ(testsupport::readBytes(settingHost()), huge);
}

TEST_F(AccountSettingFolder, AMissingFileOfTheUsersAccountsDoesNotStopTheStart)
{
    drive.createAccounts();
    ASSERT_TRUE(
        ledger::writeAccountSetting({{QStringLiteral("Uno"), QStringLiteral("04827.mdb"), true},
                                     {QStringLiteral("Due"), QStringLiteral("22222.mdb"), true}})
            .ok());
    EXPECT_EQ(ledger::missingAccountFiles(ledger::accounts()),
              QStringList({QStringLiteral("C:\\Quilvarasto\\22222.mdb")}));
    const auto status = ledger::checkStartup();
    // Passes when the start-up check succeeds, and also when it fails for another reason; what it
    // rules out is a complaint about 22222.mdb while another shown account has its file.
    EXPECT_FALSE(status.ok() ? false : status.error().userMessage.contains(QStringLiteral("22222")))
        << status.error().userMessage.toStdString();
    // Without a single shown file it does.
    QFile::remove(drive.file(QStringLiteral("Quilvarasto/04827.mdb")));
    // With 04827.mdb gone too, neither shown account has a file, so the same missing 22222.mdb now
    // stops the start.
    const auto none = ledger::checkStartup();
    ASSERT_FALSE(none.ok());
    EXPECT_TRUE(none.error().userMessage.contains(
        QStringLiteral("Manca il file del conto C:\\Quilvarasto\\22222.mdb.")));
}

} // namespace
