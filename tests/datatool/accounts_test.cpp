// gestione-cc-dati on the user's own accounts: "conti" lists the setting (or the fixed table),
// every command takes an account of the setting, and a setting with a mistake stops them all.
#include "datatool/datatool.h"
#include "datatool/toolrun.h"
#include "ledger/accountsetting.h"
#include "ledger/schema.h"
#include "support/accountfiles.h"
#include "support/driveroot.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace
{

using Ran = testsupport::ToolRun;

// Each command runs with the clock fixed at 1 March 2024, 09:00, so nothing the tool derives from
// the time depends on the day the tests run.
Ran run(const QStringList& args)
{
    return testsupport::runTool(args, QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
}

// gtest builds a new fixture for each test, so the setting one test writes on its drive is not
// there for the next.
class DataToolAccounts : public testing::Test
{
protected:
    void SetUp() override { drive.createAccounts(); }
    testsupport::DriveRoot drive;
};

TEST_F(DataToolAccounts, ListsTheFixedTableWithoutASetting)
{
    const Ran r = run({QStringLiteral("conti")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("Conti predefiniti")));
    // The match covers the whole line with its padding: the number is right-aligned over seven
    // columns and loses the leading zero that the file name keeps.
    EXPECT_TRUE(
        r.out.contains(QStringLiteral("   4827 04827.mdb            sì        c/c  4827\n")))
        << r.out.toStdString();
    EXPECT_TRUE(
        r.out.contains(QStringLiteral("     99 99Vedoza.mdb         no        Veruzedid\n")));
}

TEST_F(DataToolAccounts, EveryCommandTakesTheAccountsOfTheSetting)
{
    // The schema goes in through the host path and creates the tables that the insert below, given
    // the program's own path, needs.
    testsupport::runSql(drive.file(QStringLiteral("Quilvarasto/12345.mdb")),
                        ledger::kAccountSchema);
    drive.exec(QStringLiteral("C:\\Quilvarasto\\12345.mdb"),
               QStringLiteral("INSERT INTO versamenti VALUES ('2024-01-05', 'RISPARMIO', 250)"));
    // This setting replaces the fixed table: 51736 goes from the list and is refused by export,
    // while 12345, hidden by its false, stays usable.
    ASSERT_TRUE(ledger::writeAccountSetting(
                    {{QStringLiteral("c/c  4827"), QStringLiteral("04827.mdb"), true},
                     {QStringLiteral("c/c 12345 Risparmi"), QStringLiteral("12345.mdb"), false}})
                    .ok());
    const Ran listed = run({QStringLiteral("conti")});
    EXPECT_TRUE(listed.out.contains(QStringLiteral("  12345 12345.mdb            no        c/c "
                                                   "12345 Risparmi\n")))
        << listed.out.toStdString();
    EXPECT_FALSE(listed.out.contains(QStringLiteral("51736")));
    const Ran exported = run({QStringLiteral("export"), QStringLiteral("12345")});
    ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
    EXPECT_TRUE(exported.out.contains(QStringLiteral("RISPARMIO")));
    // The integrity of every account of the setting, the hidden one too.
    const Ran checked = run({QStringLiteral("check")});
    // The 1 is the deposit inserted above, so the check really opened the hidden account's file.
    EXPECT_TRUE(checked.out.contains(QStringLiteral("C:\\Quilvarasto\\12345.mdb       ok"
                                                    "                      1            0\n")))
        << checked.out.toStdString();
    // The message is compared whole, so the accounts it offers must be exactly the two of the
    // setting, in its order and named as their files are.
    const Ran unknown = run({QStringLiteral("export"), QStringLiteral("51736")});
    EXPECT_EQ(unknown.err,
              QStringLiteral("Errore: Conto «51736» sconosciuto: usare 04827 o 12345.\n"));
}

TEST_F(DataToolAccounts, ASettingWithAMistakeStopsEveryCommand)
{
    // Written as raw bytes because writeAccountSetting takes a bool for this field and could not
    // produce the word «forse».
    testsupport::writeBytes(drive.file(QStringLiteral("Quilvarasto/conti.txt")),
                            "04827.mdb | forse | c/c  4827\n");
    for (const char* command : {"conti", "check", "export"}) {
        // Status 1 alone would not tell this failure from another; the line number and the quoted
        // word show that the setting caused it.
        const Ran r = run({QString::fromLatin1(command), QStringLiteral("04827")});
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_TRUE(r.err.contains(QStringLiteral("ha un errore alla riga 1: «forse» non è né "
                                                  "«mostrato» né «nascosto».")))
            << r.err.toStdString();
    }
}

} // namespace
