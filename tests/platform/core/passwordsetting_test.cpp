/*
 * Checks that the access password can be stored, verified and replaced in a single file of the
 * configuration folder. That folder is a setting of the whole process, so the fixture points it at
 * a temporary place before each test touches the password. Verification has three outcomes that
 * callers must keep apart: accepted, refused, which is a good result holding false, and an error
 * when the setting is missing or corrupt. The tests also hold the store to its promises on disk:
 * private permissions, a fresh salt each time, and the old setting kept when a write fails.
 */
#include "platform/core/passwordsetting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ps = platform::passwordsetting;

namespace
{

class PasswordSettingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ps::setConfigFolder(folder());
    }
    // The folder setting outlives the fixture. It is moved to a path that does not exist rather
    // than cleared, because an empty name selects the default folder, where the user's real
    // setting would be.
    void TearDown() override { ps::setConfigFolder(dir_.path() + QStringLiteral("/gone")); }

    // Neither level below the temporary folder exists at first, so the first store has to make
    // both.
    QString folder() const { return dir_.path() + QStringLiteral("/config/gestione-cc"); }
    QByteArray settingBytes() const
    {
        QFile file(ps::settingFile());
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning bytes does not allow.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    void writeSetting(const QByteArray& bytes) const
    {
        ASSERT_TRUE(QDir().mkpath(folder()));
        QFile file(ps::settingFile());
        // Truncating keeps the tail of a longer earlier setting from surviving behind the new
        // bytes.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QTemporaryDir dir_;
};

TEST_F(PasswordSettingTest, SettingFileLivesInTheConfigFolder)
{
    EXPECT_EQ(ps::configFolder(), folder());
    EXPECT_EQ(ps::settingFile(), folder() + QStringLiteral("/password"));
    // An empty name brings back the default folder; TearDown moves the setting away from it again.
    ps::setConfigFolder(QString());
    EXPECT_EQ(ps::configFolder(), QDir::cleanPath(ps::defaultConfigFolder()));
    EXPECT_TRUE(ps::defaultConfigFolder().endsWith(QStringLiteral("/gestione-cc")));
}

struct VerifyCase {
    const char* stored;
    const char* typed;
    bool accepted;
};

TEST_F(PasswordSettingTest, VerifyComparesCapitalsOfTheWholeText)
{
    // Letter case is ignored, but spaces count wherever they stand: nothing is trimmed from the
    // typed text.
    const VerifyCase cases[] = {
        {"ABCD", "ABCD", true},  {"ABCD", "abcd", true},   {"ABCD", "AbCd", true},
        {"abcd", "ABCD", true},  {"ABCD", " ABCD", false}, {"ABCD", "ABCD ", false},
        {"ABCD", "", false},     {"ABCD", "ABC", false},   {"ABCD", "ABCDE", false},
        {"ABCD", "WXYZ", false}, {"àbcd", "ÀBCD", true},   {"ABCD", "AB CD", false},
    };
    QString lastStored;
    for (const VerifyCase& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " / '" + c.typed + "'");
        const QString stored = QString::fromUtf8(c.stored);
        // Stores only when the password changes from the row before, since argon2 is slow by
        // design: the twelve rows need five stores. The comparison heeds case, so "abcd" after
        // "ABCD" is stored anew.
        if (stored != lastStored) {
            ASSERT_TRUE(ps::store(stored).ok());
            lastStored = stored;
        }
        const auto result = ps::verify(QString::fromUtf8(c.typed));
        // A wrong password still gives an ok() result; only value() tells acceptance from refusal.
        ASSERT_TRUE(result.ok()) << result.error().detail.toStdString();
        EXPECT_EQ(result.value(), c.accepted);
    }
}

// Upper-casing by the full mapping turned "ß" into "SS" and a ligature into its letters, so a
// typed text that is no case of the password was accepted; lone surrogates all became one
// replacement character.
TEST_F(PasswordSettingTest, OnlyAnotherCaseOfThePasswordIsAccepted)
{
    // Case is matched one character to one character, with no normalisation: a precomposed "É" is
    // not "E" with a combining accent, and full-width letters are not the ASCII ones.
    const VerifyCase cases[] = {
        {"STRAßE", "straße", true},   {"STRAßE", "STRASSE", false},
        {"STRASSE", "straße", false}, {"ﬁNE", "ﬁne", true},
        {"ﬁNE", "FINE", false},       {"ÉTÉ", "été", true},
        {"ΣΟΦΊΑ", "σοφία", true},     {"İ", "i̇", false},
        {"ABCD", "ＡＢＣＤ", false},  {"É", "E\u0301", false},
    };
    for (const VerifyCase& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " / '" + c.typed + "'");
        ASSERT_TRUE(ps::store(QString::fromUtf8(c.stored)).ok());
        const auto result = ps::verify(QString::fromUtf8(c.typed));
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result.value(), c.accepted);
    }

    // A lone surrogate has no valid UTF-8 form, so such a password is refused when stored.
    const QString loneHigh = QStringLiteral("AB") + QChar(0xD800);
    const QString otherLoneHigh = QStringLiteral("AB") + QChar(0xDBFF);
    EXPECT_FALSE(ps::store(loneHigh).ok());
    // U+FFFD is the character that stands in for undecodable text. Stored as a real character it
    // must match itself, but not a lone surrogate that a careless conversion would turn into it.
    ASSERT_TRUE(ps::store(QStringLiteral("AB") + QChar(0xFFFD)).ok());
    EXPECT_FALSE(ps::verify(otherLoneHigh).value());
    EXPECT_TRUE(ps::verify(QStringLiteral("ab") + QChar(0xFFFD)).value());
}

TEST_F(PasswordSettingTest, StoredFileHoldsOnlyASaltedDigestReadableByTheUserAlone)
{
    ASSERT_FALSE(ps::exists());
    ASSERT_TRUE(ps::store(QStringLiteral("Kiwi")).ok());
    ASSERT_TRUE(ps::exists());
    EXPECT_TRUE(ps::check().ok());

    // The word struct is needed because stat is also the name of a function; the empty braces zero
    // the fields.
    struct stat file {
    };
    ASSERT_EQ(::stat(QFile::encodeName(ps::settingFile()).constData(), &file), 0);
    // The mask drops the file type, which st_mode holds together with the permission bits.
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    struct stat folderStat {
    };
    ASSERT_EQ(::stat(QFile::encodeName(folder()).constData(), &folderStat), 0);
    EXPECT_EQ(folderStat.st_mode & 0777, 0700u);

    const QByteArray first = settingBytes();
    EXPECT_TRUE(first.startsWith("$argon2id$"));
    EXPECT_FALSE(first.contains("KIWI"));
    EXPECT_FALSE(first.contains("Kiwi"));
    // Upper-casing the file's bytes first catches the password in any mixture of cases.
    EXPECT_FALSE(first.toUpper().contains("KIWI"));

    ASSERT_TRUE(ps::store(QStringLiteral("Kiwi")).ok());
    // Because the salt differs, two files of the same password cannot be compared byte by byte;
    // verify has to work from the salt in the file.
    EXPECT_NE(settingBytes(), first) << "the same password gives a fresh salt";
}

TEST_F(PasswordSettingTest, StoreReplacesThePreviousSettingAndLeavesNoTemporaryFile)
{
    ASSERT_TRUE(ps::store(QStringLiteral("PRIMA")).ok());
    ASSERT_TRUE(ps::store(QStringLiteral("DOPO")).ok());
    EXPECT_FALSE(ps::verify(QStringLiteral("PRIMA")).value());
    EXPECT_TRUE(ps::verify(QStringLiteral("DOPO")).value());
    // Hidden entries are listed too, so a leftover temporary file with a leading dot would show.
    const QStringList entries =
        QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(entries, QStringList{QStringLiteral("password")});
}

TEST_F(PasswordSettingTest, EmptyPasswordIsRefusedAndNothingIsWritten)
{
    const auto status = ps::store(QString());
    ASSERT_FALSE(status.ok());
    EXPECT_FALSE(status.error().userMessage.isEmpty());
    EXPECT_FALSE(ps::exists());
    // The refusal comes before the disk is touched: not even the folder is made.
    EXPECT_FALSE(QFileInfo::exists(folder()));
}

TEST_F(PasswordSettingTest, FailedStoreKeepsThePreviousSetting)
{
    ASSERT_TRUE(ps::store(QStringLiteral("ABCD")).ok());
    // The setting file itself stays writable; only the folder refuses new entries. The store must
    // therefore fail because it needs a new file there, not because it cannot overwrite the old
    // one.
    ASSERT_TRUE(QFile::setPermissions(folder(), QFile::ReadOwner | QFile::ExeOwner));
    // Root is not held back by permissions, so the folder is probed, and made writable again
    // before skipping so that it can be removed.
    if (::access(QFile::encodeName(folder()).constData(), W_OK) == 0) {
        QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "a read-only folder stays writable here (running as root)";
    }
    const auto status = ps::store(QStringLiteral("WXYZ"));
    // Restored before the assertion, which would leave the test and a folder that cannot be
    // cleaned up.
    QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_FALSE(status.ok());
    EXPECT_TRUE(ps::verify(QStringLiteral("ABCD")).value());
}

TEST_F(PasswordSettingTest, StoreReportsAFolderThatCannotBeMade)
{
    // A plain file stands where the parent folder should be, so making the folder fails whatever
    // the user's rights.
    QFile blocker(dir_.path() + QStringLiteral("/config"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto status = ps::store(QStringLiteral("ABCD"));
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().userMessage,
              QStringLiteral("Non è stato possibile salvare la password di accesso."));
}

TEST_F(PasswordSettingTest, MissingSettingIsAnErrorNotARefusal)
{
    EXPECT_FALSE(ps::exists());
    const auto result = ps::verify(QStringLiteral("ABCD"));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().userMessage,
              QStringLiteral("La password di accesso non è impostata."));
    EXPECT_FALSE(ps::check().ok());
}

TEST_F(PasswordSettingTest, CorruptSettingIsAnErrorNotARefusal)
{
    ASSERT_TRUE(ps::store(QStringLiteral("ABCD")).ok());
    const QByteArray good = settingBytes();
    // Nothing at all, the password in plain text, a digest cut short, the right prefix with
    // garbage behind it, and a file far too long.
    const QByteArray corrupt[] = {
        QByteArray(),          QByteArray("ABCD\n"),
        good.left(30),         QByteArray("$argon2id$v=19$m=65536,t=2,p=1$garbage"),
        QByteArray(5000, 'x'),
    };
    for (const QByteArray& bytes : corrupt) {
        SCOPED_TRACE(bytes.left(40).toStdString());
        writeSetting(bytes);
        // exists() only tells that the file is there; check() is what finds the content unusable.
        EXPECT_TRUE(ps::exists());
        EXPECT_FALSE(ps::check().ok());
        const auto result = ps::verify(QStringLiteral("ABCD"));
        ASSERT_FALSE(result.ok());
        EXPECT_FALSE(result.error().userMessage.isEmpty());
        // The user's message must not name the hashing method.
        EXPECT_FALSE(result.error().userMessage.contains(QStringLiteral("argon")));
    }
    // With the good bytes back the password works again, so the failures left no lasting state
    // behind.
    writeSetting(good);
    EXPECT_TRUE(ps::verify(QStringLiteral("abcd")).value());
}

} // namespace
