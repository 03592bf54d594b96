// What the import remembers per account: the roles chosen for a header, found again for the same
// header however its cells are written (case, accents, blanks), and the last closing difference;
// the file read back as written, cells holding the separator included, its mistakes named by line,
// and written whole, the user's alone.
#include "platform/core/programpath.h"
#include "statements/importmemory.h"
#include "support/driveroot.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{

using statements::ColumnRole;
using statements::ImportMemory;

TEST(ImportMemoryTest, RolesAndDifferencesComeBackThroughTheFile)
{
    testsupport::DriveRoot drive;
    drive.createAccounts();
    ImportMemory memory;
    // The heading cells include a bar, which also parts the fields of the file's lines, and a
    // backslash, so the round trip fails if either is written in a way that reading cannot undo.
    const QStringList header{QStringLiteral("Data operazione"), QStringLiteral("Causale | note"),
                             QStringLiteral("C:\\conto"), QStringLiteral("Dare")};
    const statements::ColumnRoles roles{ColumnRole::Date, ColumnRole::Description,
                                        ColumnRole::Ignored, ColumnRole::Debit};
    memory.rememberColumns(QStringLiteral("04827"), header, roles);
    memory.rememberDifference(QStringLiteral("04827"), -1234);
    memory.rememberDifference(QStringLiteral("51736"), 5);
    // A second difference for the same account replaces the first: 99 is expected below, not
    // -1234, and 51736 keeps its own 5.
    memory.rememberDifference(QStringLiteral("04827"), 99);
    ASSERT_TRUE(memory.write().ok());

    struct stat info {
    };
    const QString host = platform::hostPath(statements::importMemoryFile());
    ASSERT_EQ(::stat(QFile::encodeName(host).constData(), &info), 0);
    // Reading and writing for the owner alone; the mask drops the file type bits of st_mode.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const auto read = ImportMemory::read();
    ASSERT_TRUE(read.ok()) << read.error().userMessage.toStdString();
    EXPECT_EQ(read.value().text(), memory.text());
    // Differs from the saved heading in case, in a doubled and a trailing blank and in an accent;
    // the roles still have to be found.
    const QStringList sameHeader{QStringLiteral("DATA  OPERAZIONE"),
                                 QStringLiteral("causale | NOTE "), QStringLiteral("c:\\Conto"),
                                 QStringLiteral("dàre")};
    EXPECT_EQ(read.value().columnsFor(QStringLiteral("04827"), sameHeader), roles);
    EXPECT_EQ(read.value().columnsFor(QStringLiteral("51736"), sameHeader), std::nullopt);
    // The first three cells match, but a heading with fewer columns is another heading and gets no
    // roles.
    EXPECT_EQ(read.value().columnsFor(QStringLiteral("04827"), header.mid(0, 3)), std::nullopt);
    EXPECT_EQ(read.value().lastDifference(QStringLiteral("04827")), 99);
    EXPECT_EQ(read.value().lastDifference(QStringLiteral("99vedoza")), std::nullopt);
    EXPECT_EQ(read.value().lastDifference(QStringLiteral("51736")), 5);
}

TEST(ImportMemoryTest, NoFileIsAnEmptyMemory)
{
    testsupport::DriveRoot drive;
    drive.createAccounts();
    const auto read = ImportMemory::read();
    // Before the first import there is no file, so its absence reads as an ok, empty memory and
    // not as an error.
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value().lastDifference(QStringLiteral("04827")), std::nullopt);
}

struct BadLine {
    const char* name;
    QByteArray text;
    const char* message;
};

class BadLineTest : public ::testing::TestWithParam<BadLine>
{
};

TEST_P(BadLineTest, NamedByItsLine)
{
    // The comment and the blank line come first to prove that skipped lines are counted too: the
    // bad line is the third, and the message has to say 3.
    const auto parsed = ImportMemory::parse("# commento\n\n" + GetParam().text + "\n");
    ASSERT_FALSE(parsed.ok());
    EXPECT_TRUE(parsed.error().userMessage.contains(QStringLiteral("alla riga 3: ") +
                                                    QString::fromUtf8(GetParam().message)))
        << parsed.error().userMessage.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BadLineTest,
    ::testing::Values(BadLine{"TooFewParts", "04827 | differenza", "la riga vuole il conto"},
                      BadLine{"UnknownKind", "04827 | colori | blu", "«colori» non è né"},
                      BadLine{"DifferenceNotInEuro", "04827 | differenza | 12.34",
                              "«12.34» non è una differenza"},
                      BadLine{"UnknownRole", "04827 | colonne | data=Data | colore=Blu",
                              "«colore=Blu» non è un ruolo"},
                      BadLine{"NotUtf8", "04827 | differenza | 1,00 \xe8",
                              "la riga non è testo UTF-8"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
