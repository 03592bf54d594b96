// Record sources: which texts are taken as a table or an ordering query, and that nothing else
// can reach the SQL.
#include "platform/data/datasource.h"
#include "platform/data/recordsource.h"
#include "support/driveroot.h"

#include <gtest/gtest.h>

namespace
{

using platform::parseRecordSource;

// A text that is accepted and the parts expected from it. An empty field stands for a plain table
// name, without an order.
struct GoodSource {
    const char* text;
    const char* table;
    const char* field;
    bool descending;
};

class GoodRecordSource : public testing::TestWithParam<GoodSource>
{
};

// Table and field are compared exactly, so they must come out spelled as typed: "Versamenti" keeps
// its capital, whatever the file calls the table.
TEST_P(GoodRecordSource, ParsesTableFieldAndDirection)
{
    const GoodSource& c = GetParam();
    const auto parsed = parseRecordSource(QString::fromUtf8(c.text));
    // Fatal, because the value is there to be read only when the parse succeeded.
    ASSERT_TRUE(parsed.ok()) << parsed.error().userMessage.toStdString();
    EXPECT_EQ(parsed.value().table.toStdString(), c.table);
    EXPECT_EQ(parsed.value().orderField.toStdString(), c.field);
    EXPECT_EQ(parsed.value().descending, c.descending);
}

// Keywords are taken in any case and may be separated by any run of blanks, tabs or line breaks;
// blanks at either end are dropped. Names may begin with an underscore and hold digits after the
// first character.
INSTANTIATE_TEST_SUITE_P(
    Texts, GoodRecordSource,
    testing::Values(GoodSource{"versamenti", "versamenti", "", false},
                    GoodSource{"Prelievi", "Prelievi", "", false},
                    GoodSource{"  prelievi \t", "prelievi", "", false},
                    GoodSource{" Select * from Versamenti Order By importovers DESC ", "Versamenti",
                               "importovers", true},
                    GoodSource{" Select * from Versamenti Order By importovers", "Versamenti",
                               "importovers", false},
                    GoodSource{" Select * from Prelievi Order By dataprel DESC ", "Prelievi",
                               "dataprel", true},
                    GoodSource{"SELECT * FROM prelievi ORDER BY causaleprel desc", "prelievi",
                               "causaleprel", true},
                    GoodSource{"select\t*\nfrom  versamenti   order\tby datavers  ", "versamenti",
                               "datavers", false},
                    GoodSource{"Select * from _t1 Order By campo_2 Desc", "_t1", "campo_2", true}));

class BadRecordSource : public testing::TestWithParam<const char*>
{
};

// Only the start of the message is compared, which is enough to tell that the text was refused as
// a record source and not for some other reason.
TEST_P(BadRecordSource, IsRefusedWithAnItalianMessage)
{
    const auto parsed = parseRecordSource(QString::fromUtf8(GetParam()));
    ASSERT_FALSE(parsed.ok());
    EXPECT_TRUE(parsed.error().userMessage.startsWith(QStringLiteral("L'origine dei dati \"")))
        << parsed.error().userMessage.toStdString();
}

// Several of these are valid SQL and refused all the same, since the accepted form is narrower:
// ASC, two order fields, a column number, a where clause, quoted names, or a star with no blank
// after it. A lone name may not start with a digit, hold quotes or brackets, or be followed by
// anything but blanks.
INSTANTIATE_TEST_SUITE_P(
    Texts, BadRecordSource,
    testing::Values("", "   ", "versamenti; DROP TABLE prelievi", "versamenti prelievi",
                    "\"versamenti\"", "[versamenti]", "versamenti--", "1versamenti",
                    "Select * from versamenti Order By importovers; --",
                    "Select * from versamenti Order By importovers DESC; DROP TABLE prelievi",
                    "Select * from versamenti Order By importovers ASC",
                    "Select * from versamenti Order By importovers DESC DESC",
                    "Select * from versamenti Order By \"importovers\"",
                    "Select * from versamenti Order By importovers\" DESC",
                    "Select * from \"versamenti\" Order By importovers",
                    "Select *from versamenti Order By importovers",
                    "Select * from versamenti Order By importovers, datavers",
                    "Select * from versamenti Order By 3",
                    "Select rowid from versamenti Order By importovers",
                    "Select * from versamenti where 1=1 Order By importovers",
                    "Select * from versamenti, prelievi Order By importovers",
                    "Select * from versamenti Order By (select 1)",
                    "Delete from versamenti Order By importovers",
                    "Select * from versamenti Order importovers"));

// What the parser lets through must still name a real table and field of the file.
class RecordSourceInFile : public testing::Test
{
protected:
    void SetUp() override
    {
        // The tables must exist before the insert. One row in each ledger lets the counts in the
        // tests below show a row lost or a table gone.
        drive_.createAccounts();
        drive_.exec(kFile, "INSERT INTO versamenti VALUES ('2002-03-13', 'Stipendio', 1000);"
                           "INSERT INTO prelievi VALUES ('2002-03-14', 'Affitto', 500);");
        source_.setDatabaseName(kFile);
    }

    // Setting the text reports nothing here; a text that cannot be parsed and a name the file does
    // not have both show in the status of the refresh.
    platform::Status refreshWith(const char* text)
    {
        source_.setRecordSource(QString::fromUtf8(text));
        return source_.refresh();
    }

    static constexpr const char* kFile = "C:\\Quilvarasto\\04827.mdb";
    // Declared before the source so that it is destroyed after it.
    testsupport::DriveRoot drive_;
    platform::DataSource source_;
};

TEST_F(RecordSourceInFile, TableAndFieldAreFoundWithoutRegardToCase)
{
    // The first two are plain table names, the third an ordering query with the field in capitals,
    // so both ways of naming a table are tried and the field as well.
    for (const char* text : {"Versamenti", "VERSAMENTI",
                             " Select * from Versamenti Order By "
                             "IMPORTOVERS DESC "}) {
        SCOPED_TRACE(text);
        const auto status = refreshWith(text);
        ASSERT_TRUE(status.ok()) << status.error().detail.toStdString();
        ASSERT_EQ(source_.recordset()->recordCount(), 1);
        // The field name comes from the file, in the file's own spelling, not from the text of the
        // record source.
        EXPECT_EQ(source_.recordset()->fields()[0].name, QStringLiteral("datavers"));
    }
}

// The whole message is compared: it has to give the name as typed, and the file for a table or the
// table for a field.
TEST_F(RecordSourceInFile, UnknownTableOrFieldIsRefusedByName)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // The second case names an unknown table inside a query and must be answered about the table,
    // not the field. The last is SQLite's own catalogue: a SELECT could read it, but it is not a
    // table of the ledger.
    const Case cases[] = {
        {"movimenti",
         "La tabella \"movimenti\" non esiste nel file dei dati \"C:\\Quilvarasto\\04827.mdb\"."},
        {"Select * from movimenti Order By importovers",
         "La tabella \"movimenti\" non esiste nel file dei dati \"C:\\Quilvarasto\\04827.mdb\"."},
        {"Select * from versamenti Order By importoprel",
         "Il campo \"importoprel\" non esiste nella tabella \"versamenti\"."},
        {"sqlite_schema", "La tabella \"sqlite_schema\" non esiste nel file dei dati "
                          "\"C:\\Quilvarasto\\04827.mdb\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto status = refreshWith(c.text);
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.error().userMessage.toStdString(), c.message);
    }
}

// A refused text must have run no part of itself. Both ledgers are read again afterwards: a
// dropped table would fail the refresh, and deleted rows would give a count of 0 instead of 1.
TEST_F(RecordSourceInFile, InjectionAttemptsChangeNothingInTheFile)
{
    for (const char* text :
         {"versamenti; DROP TABLE prelievi", "Select * from versamenti Order By importovers; --",
          "Select * from versamenti Order By importovers; DELETE FROM prelievi",
          "prelievi\"; DROP TABLE versamenti; --",
          "Select * from versamenti Order By importovers\"; DROP TABLE prelievi"}) {
        SCOPED_TRACE(text);
        // Not fatal, so the remaining texts are tried even if one gets through.
        EXPECT_FALSE(refreshWith(text).ok());
    }
    // The same source is used again on purpose: a refusal must not keep it from loading a good
    // table next.
    ASSERT_TRUE(refreshWith("prelievi").ok());
    EXPECT_EQ(source_.recordset()->recordCount(), 1);
    ASSERT_TRUE(refreshWith("versamenti").ok());
    EXPECT_EQ(source_.recordset()->recordCount(), 1);
}

// Names from the file reach SQLite quoted, so a table whose name needs quoting works and a
// quote in it cannot end the identifier.
TEST_F(RecordSourceInFile, NamesAreQuotedAsIdentifiers)
{
    // The table and its three fields are all named after SQL keywords, so a statement that left
    // any of them unquoted would fail to parse.
    drive_.exec(kFile,
                "CREATE TABLE \"Order\" (\"Select\" DATE, \"By\" TEXT, \"desc\" REAL);"
                "INSERT INTO \"Order\" VALUES ('2002-01-01', 'a', 2), ('2002-01-02', 'b', 1);");
    // The first desc is the field and the second the direction. The lower-case order must also
    // find the table "Order".
    const auto status = refreshWith("Select * from order Order By desc desc");
    ASSERT_TRUE(status.ok()) << status.error().detail.toStdString();
    ASSERT_EQ(source_.recordset()->recordCount(), 2);
    // Amounts 2 and 1 in descending order put 2 first; had the second desc been lost, row 0 would
    // hold 1.
    EXPECT_EQ(source_.recordset()->value(0, 2).toDouble(), 2.0);
    // Writing goes through the same names, so the update has to quote them as the read does. Row 0
    // of this order is also the first row of the table.
    ASSERT_TRUE(source_.recordset()->updateRecord(0, {QDate(2003, 1, 1), "c", 3.0}).ok());
    // Loads the table anew without an order, so the "c" below comes from the file and not from the
    // record set that was changed.
    ASSERT_TRUE(refreshWith("Order").ok());
    EXPECT_EQ(source_.recordset()->value(0, 1).toString(), QStringLiteral("c"));
}

} // namespace
