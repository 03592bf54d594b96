// gestione-cc-dati categorie: one line per category in rule order with "Senza categoria" last;
// with --csv the header and those lines alone on standard output, amounts as the export writes
// them; a mistake of the rules file named on standard error.

#include "categories/categoryrules.h"
#include "platform/core/programpath.h"
#include "support/driveroot.h"
#include "toolrun.h"

#include <QFile>
#include <gtest/gtest.h>

namespace
{

// Runs the data tool's commands on a test drive holding two accounts and a rules file, and checks
// the exit status and both output streams. SetUp makes the accounts, their movements and the rules
// before each test, so a test can overwrite the rules without touching the others. The amounts are
// picked so that a wrong year, account or rule shows up as a different total. This fixed moment is
// passed to the runs as the current time, which keeps them independent of the day they are run.
const QDateTime kNow(QDate(2026, 6, 1), QTime(12, 0));

class CategoriesCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        drive.createAccounts();
        // The rows cover one case each: a deposit, a withdrawal of 2026, a description in mixed
        // case with the CSV separator in it, a withdrawal of another year, and one that no rule
        // matches. The 2025 row is entered between two of 2026, which tells entry order from date
        // order in the export.
        drive.exec(QStringLiteral("C:\\Quilvarasto\\04827.mdb"), QStringLiteral(R"sql(
            INSERT INTO versamenti VALUES ('2026-01-27', 'STIPENDIO GENNAIO', 1850);
            INSERT INTO prelievi VALUES ('2026-02-01', 'AFFITTO FEBBRAIO', 650);
            INSERT INTO prelievi VALUES ('2026-02-03', 'Farmacia; centro', 12.3);
            INSERT INTO prelievi VALUES ('2025-02-03', 'AFFITTO', 600);
            INSERT INTO prelievi VALUES ('2026-02-04', 'VARIE', 1.05);
        )sql"));
        // A second Casa withdrawal in another account, which should count only when all accounts
        // are asked for.
        drive.exec(QStringLiteral("C:\\Quilvarasto\\51736.mdb"), QStringLiteral(R"sql(
            INSERT INTO prelievi VALUES ('2026-03-01', 'AFFITTO BOX', 100);
        )sql"));
        // The name "Salute; medicine" holds the separator and so needs quotes in CSV. No movement
        // matches NIENTE, which shows that a category without movements still gets its line.
        writeRules("AFFITTO | prelievi | Casa\n"
                   "FARMACIA | prelievi | Salute; medicine | detraibile\n"
                   "STIPENDIO | versamenti | Stipendio\n"
                   "NIENTE | entrambi | Vuota\n");
    }
    // Replaces the whole rules file. It returns void because ASSERT_TRUE needs that, and a failed
    // open leaves only this function, not its caller. The file is closed on return, so the text is
    // on disk before the tool reads it.
    void writeRules(const QByteArray& text)
    {
        QFile file(platform::hostPath(categories::categoryRulesFile()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    testsupport::DriveRoot drive;
};

TEST_F(CategoriesCommand, CsvHoldsTheHeaderAndOneLinePerCategoryAndNothingElse)
{
    const auto run = testsupport::runTool({QStringLiteral("categorie"), QStringLiteral("04827"),
                                           QStringLiteral("--anno"), QStringLiteral("2026"),
                                           QStringLiteral("--csv")},
                                          kNow);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // The 600 of 2025 is left out by --anno, so Casa has 650,00 and one movement. The comparison
    // covers the whole output: a title or a total line would fail it.
    EXPECT_EQ(run.out, QStringLiteral("categoria;versamenti;prelievi;movimenti\n"
                                      "Casa;0,00;650,00;1\n"
                                      "\"Salute; medicine\";0,00;12,30;1\n"
                                      "Stipendio;1850,00;0,00;1\n"
                                      "Vuota;0,00;0,00;0\n"
                                      "Senza categoria;0,00;1,05;1\n"));
    EXPECT_TRUE(run.err.isEmpty());
}

TEST_F(CategoriesCommand, AllAccountsAndAllYearsAddEveryMovement)
{
    const auto run = testsupport::runTool(
        {QStringLiteral("categorie"), QStringLiteral("tutti"), QStringLiteral("--csv")}, kNow);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // 650 and 600 from the first account and 100 from the second make 1350 in three movements. The
    // line ends on both sides of the text make it match a complete line.
    EXPECT_TRUE(run.out.contains(QStringLiteral("\nCasa;0,00;1350,00;3\n")))
        << run.out.toStdString();
}

TEST_F(CategoriesCommand, TheTableNamesEachCategoryInRuleOrder)
{
    const auto run =
        testsupport::runTool({QStringLiteral("categorie"), QStringLiteral("04827")}, kNow);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // indexOf gives -1 for a missing text, so asking for more than 0 demands that Casa is there
    // and that something stands before it.
    const qsizetype casa = run.out.indexOf(QStringLiteral("Casa"));
    const qsizetype none = run.out.indexOf(QStringLiteral("Senza categoria"));
    EXPECT_GT(casa, 0);
    EXPECT_GT(none, run.out.indexOf(QStringLiteral("Vuota")));
    // 650 and 600, as no year is given. The table groups thousands with a point, which the CSV
    // lines do not.
    EXPECT_TRUE(run.out.contains(QStringLiteral("1.250,00"))) << run.out.toStdString();
}

TEST_F(CategoriesCommand, AMistakeOfTheRulesIsNamedByItsLineAndNothingIsPrinted)
{
    // The first line is valid and the second lacks its separators. The tool must not go on with
    // the rules read so far, hence the empty output.
    writeRules("AFFITTO | prelievi | Casa\nAFFITTO prelievi Casa\n");
    const auto run = testsupport::runTool(
        {QStringLiteral("categorie"), QStringLiteral("04827"), QStringLiteral("--csv")}, kNow);
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains(QStringLiteral("riga 2:"))) << run.err.toStdString();
}

TEST_F(CategoriesCommand, ExportWithCategoriesAddsTheColumnRowByRow)
{
    const auto run = testsupport::runTool(
        {QStringLiteral("export"), QStringLiteral("04827"), QStringLiteral("--categorie")}, kNow);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // The export ends its lines with CR LF, unlike the CSV of categorie, which uses LF alone.
    const QStringList lines = run.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.value(0), QStringLiteral("data;descrizione;importo;registro;categoria"));
    // value() gives an empty string past the end, so an export that is too short fails the
    // comparison instead of stopping the program.
    EXPECT_EQ(lines.value(1),
              QStringLiteral("27/01/2026;STIPENDIO GENNAIO;1850,00;versamenti;Stipendio"));
    // The description and the category both hold a semicolon, so each is quoted on its own.
    EXPECT_EQ(
        lines.value(3),
        QStringLiteral("03/02/2026;\"Farmacia; centro\";12,30;prelievi;\"Salute; medicine\""));
    EXPECT_EQ(lines.value(5), QStringLiteral("04/02/2026;VARIE;1,05;prelievi;Senza categoria"));
    // The category column belongs to the CSV export; asking for it together with QIF is refused
    // with status 2.
    const auto qif = testsupport::runTool({QStringLiteral("export"), QStringLiteral("04827"),
                                           QStringLiteral("--format"), QStringLiteral("qif"),
                                           QStringLiteral("--categorie")},
                                          kNow);
    EXPECT_EQ(qif.status, 2);
}

TEST_F(CategoriesCommand, RefusesAYearThatIsNotOne)
{
    // Two digits are not taken as short for 2026. The message has to name the option, so the user
    // knows which argument to correct.
    const auto run = testsupport::runTool({QStringLiteral("categorie"), QStringLiteral("04827"),
                                           QStringLiteral("--anno"), QStringLiteral("26")},
                                          kNow);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("--anno"))) << run.err.toStdString();
}

} // namespace
