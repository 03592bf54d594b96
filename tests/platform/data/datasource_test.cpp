// The ledger data source over an account file: reading, ordering, the cursor, writing through to
// the file, refused writes, and two data sources on one file.
#include "ledger/schema.h"
#include "platform/core/programpath.h"
#include "platform/data/database.h"
#include "platform/data/datasource.h"
#include "support/driveroot.h"
#include "support/filerows.h"

#include <QFile>
#include <QSignalSpy>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>

namespace
{

using platform::DataSource;
using platform::RecordSet;

// Written as the program sees it, with a drive letter and backslashes. Code that touches the file
// directly, with QFile or std::rename, has to go through platform::hostPath first.
const QString kFile = QStringLiteral("C:\\Quilvarasto\\04827.mdb");

// The rows of a query on a program path, REAL values with two decimals ("1000.00"); the storage
// type of the other values shows as SQLite writes it (a rowid "3", a date "2002-03-13").
QStringList fileRows(const QString& programPath, const QString& sql)
{
    // Two decimals match what cellText gives for a double, so rows read from the file and cells of
    // a record set can be compared as plain strings.
    return testsupport::fileRows(programPath, sql, testsupport::Reals::TwoDecimals);
}

// Reads the table with a query of its own instead of through the data source under test, so a
// change held in memory alone does not show here. The rowid comes first because it tells which row
// an edit reached: the third fixture row reads "3|2002-02-20|Rimborso|20.25".
QStringList depositsInFile()
{
    return fileRows(kFile, QStringLiteral("SELECT rowid, datavers, causalevers, importovers FROM "
                                          "versamenti ORDER BY rowid"));
}

// A cell as text, for comparing whole rows of the record set.
QString cellText(const QVariant& value)
{
    // "NULL" is also how the file helper spells a missing value, and it stays apart from an empty
    // text, which gives an empty cell.
    if (value.isNull())
        return QStringLiteral("NULL");
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(Qt::ISODate);
    // Amounts that differ beyond the second decimal look alike here. Tests that care about the
    // last bits compare descriptions or the values themselves.
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'f', 2);
    // Whatever is neither a date nor a number shows its own text, such as "abc" stored in the
    // amount field.
    return value.toString();
}

// The rows in the order the set holds them, without a rowid in front, unlike depositsInFile. A
// record set exposes positions, so the two listings differ by that first cell.
QStringList recordRows(const RecordSet& set)
{
    QStringList rows;
    for (int r = 0; r < set.recordCount(); ++r) {
        QStringList cells;
        for (int f = 0; f < int(set.fields().size()); ++f)
            cells << cellText(set.value(r, f));
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Each test starts with three deposits and one withdrawal in the file and with deposits_ pointed
// at the deposits but not yet read: its record set is null until the test calls refreshed().
// Position r of an unsorted read is the row with rowid r + 1, which many expectations below rely
// on.
class DataSourceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        drive_.createAccounts();
        // Neither dates nor descriptions are in ascending order, so sorting by them moves rows,
        // while the amounts already fall from first to last. The three amounts add up to 1170.75,
        // the total the cursor walk checks.
        drive_.exec(
            kFile, QStringLiteral("INSERT INTO versamenti VALUES ('2002-03-13', 'Stipendio', 1000);"
                                  "INSERT INTO versamenti VALUES ('2002-01-05', 'Regalo', 150.5);"
                                  "INSERT INTO versamenti VALUES ('2002-02-20', 'Rimborso', 20.25);"
                                  "INSERT INTO prelievi VALUES ('2002-03-14', 'Affitto', 500);"));
        deposits_.setDatabaseName(kFile);
        deposits_.setRecordSource(QStringLiteral("versamenti"));
    }

    // Reads the source again and hands back the record set it now holds. ASSERT cannot be used in
    // a function that returns a value, so a failure is recorded with EXPECT; the error texts are
    // evaluated only in that case. The set belongs to the data source and a successful refresh
    // replaces it, so take the reference anew after refreshing.
    RecordSet& refreshed(DataSource& source)
    {
        const auto status = source.refresh();
        EXPECT_TRUE(status.ok()) << status.error().userMessage.toStdString() << " / "
                                 << status.error().detail.toStdString();
        return *source.recordset();
    }

    // Declared before deposits_ and so destroyed after it: the data source goes first, while the
    // drive its file lies on still stands.
    testsupport::DriveRoot drive_;
    DataSource deposits_;
};

// Also fixes how lookups answer at their limits: field names match without regard to case, and an
// unknown name gives -1. With no ordering in the source, rows come in rowid order.
TEST_F(DataSourceTest, ReadsFieldsInTableOrderWithTheirKinds)
{
    RecordSet& set = refreshed(deposits_);
    ASSERT_EQ(set.fields().size(), 3);
    EXPECT_EQ(set.fields()[0].name, QStringLiteral("datavers"));
    EXPECT_EQ(set.fields()[0].kind, platform::FieldKind::Date);
    EXPECT_EQ(set.fields()[1].kind, platform::FieldKind::Text);
    EXPECT_EQ(set.fields()[2].kind, platform::FieldKind::Number);
    EXPECT_EQ(set.fieldIndex(QStringLiteral("IMPORTOVERS")), 2);
    EXPECT_EQ(set.fieldIndex(QStringLiteral("importoprel")), -1);
    EXPECT_EQ(recordRows(set),
              QStringList({"2002-03-13|Stipendio|1000.00", "2002-01-05|Regalo|150.50",
                           "2002-02-20|Rimborso|20.25"}));
    EXPECT_EQ(set.value(0, 0).typeId(), QMetaType::QDate);
    EXPECT_EQ(set.value(0, 2).typeId(), QMetaType::Double);
    EXPECT_EQ(set.value(0, 1).typeId(), QMetaType::QString);
    // The table has three rows and three fields, so index 3 is one past the end in either
    // direction; the answer is an invalid QVariant, not a crash or a neighbouring cell.
    EXPECT_FALSE(set.value(3, 0).isValid());
    EXPECT_FALSE(set.value(0, 3).isValid());
}

TEST_F(DataSourceTest, FieldKindsFollowTheDeclaredType)
{
    // The table stays empty, so the kinds can come from the declarations alone, not from stored
    // values. It covers types of two words, types with arguments such as DECIMAL(10,2), and column
    // k with no type at all, which counts as text.
    drive_.exec(kFile,
                QStringLiteral("CREATE TABLE tipi (a DATETIME, b TIMESTAMP, c DOUBLE PRECISION, "
                               "d INTEGER, e DECIMAL(10,2), f CURRENCY, g MONEY, h NUMERIC, "
                               "i FLOAT, j VARCHAR(50), k, l MEMO)"));
    deposits_.setRecordSource(QStringLiteral("tipi"));
    RecordSet& set = refreshed(deposits_);
    using platform::FieldKind;
    const FieldKind expected[] = {FieldKind::Date,   FieldKind::Date,   FieldKind::Number,
                                  FieldKind::Number, FieldKind::Number, FieldKind::Number,
                                  FieldKind::Number, FieldKind::Number, FieldKind::Number,
                                  FieldKind::Text,   FieldKind::Text,   FieldKind::Text};
    // Stops the test before the loop indexes fields and expected kinds that might not both be
    // there.
    ASSERT_EQ(set.fields().size(), 12);
    for (int f = 0; f < 12; ++f) {
        SCOPED_TRACE(set.fields()[f].name.toStdString());
        EXPECT_EQ(set.fields()[f].kind, expected[f]);
    }
}

TEST_F(DataSourceTest, OrderingQueriesSortAscendingAndDescending)
{
    struct Case {
        const char* source;
        QStringList causali;
    };
    // A record source is either a bare table name or a Select with an Order By; keywords and names
    // come in mixed case and with stray spaces around them. The amounts are 1000, 150.5 and 20.25,
    // so descending by amount equals the stored order, and it is the ascending case that shows the
    // sort took place: Rimborso, Regalo, Stipendio.
    const Case cases[] = {
        {"Versamenti", {"Stipendio", "Regalo", "Rimborso"}},
        {" Select * from Versamenti Order By importovers DESC ",
         {"Stipendio", "Regalo", "Rimborso"}},
        {" Select * from Versamenti Order By importovers", {"Rimborso", "Regalo", "Stipendio"}},
        {" Select * from Versamenti Order By datavers DESC ", {"Stipendio", "Rimborso", "Regalo"}},
        {" Select * from Versamenti Order By datavers", {"Regalo", "Rimborso", "Stipendio"}},
        {" Select * from Versamenti Order By causalevers", {"Regalo", "Rimborso", "Stipendio"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        deposits_.setRecordSource(QString::fromUtf8(c.source));
        RecordSet& set = refreshed(deposits_);
        QStringList causali;
        for (int r = 0; r < set.recordCount(); ++r)
            causali << set.value(r, 1).toString();
        EXPECT_EQ(causali, c.causali);
    }
}

// The rows are put in order in memory; the order must be the one SQLite's own ORDER BY gives,
// also for values the grid would never write: no value, texts in date and amount fields, texts
// that share long beginnings, accented letters.
TEST_F(DataSourceTest, OrderingMatchesTheDatabaseOrderOnAwkwardValues)
{
    // The two "Affitto gennaio" texts share their first 19 characters and differ in the twentieth,
    // so a comparison that stops at a prefix would leave them in the wrong order. 'dieci' and
    // 'abc' cannot be turned into numbers and stay texts in the amount field, where SQLite puts
    // them after every number and NULL before everything.
    drive_.exec(kFile,
                QStringLiteral(
                    "DELETE FROM versamenti;"
                    "INSERT INTO versamenti VALUES (NULL, 'Affitto gennaio 2002', 5);"
                    "INSERT INTO versamenti VALUES ('2002-03-13', 'Affitto febbraio 2002', NULL);"
                    "INSERT INTO versamenti VALUES ('ieri', 'affitto', 'dieci');"
                    "INSERT INTO versamenti VALUES ('1999-12-31', NULL, -3.5);"
                    "INSERT INTO versamenti VALUES ('2002-03-13', 'Èrario', 5);"
                    "INSERT INTO versamenti VALUES ('2010-01-01', 'Zucchero', 'abc');"
                    "INSERT INTO versamenti VALUES ('0999-01-01', 'Affitto gennaio 2001', 1e6);"
                    "INSERT INTO versamenti VALUES ('2002-3-1', '', 0);"));
    for (const char* field : {"datavers", "causalevers", "importovers"}) {
        for (const char* direction : {"", " DESC "}) {
            const QString order = QLatin1String(field) + QLatin1String(direction);
            SCOPED_TRACE(order.toStdString());
            deposits_.setRecordSource(QStringLiteral(" Select * from Versamenti Order By ") +
                                      order);
            RecordSet& set = refreshed(deposits_);
            // Only the sorted field is compared. Two rows share the date 2002-03-13 and two the
            // amount 5, and the query below names no second key, so which of the equals comes
            // first is left open here.
            QStringList shown;
            const int f = set.fieldIndex(QLatin1String(field));
            for (int r = 0; r < set.recordCount(); ++r)
                shown << cellText(set.value(r, f));
            EXPECT_EQ(shown, fileRows(kFile, QStringLiteral("SELECT %1 FROM versamenti ORDER BY %2")
                                                 .arg(QLatin1String(field), order)));
        }
    }
}

// Amounts that differ only in their last bits, both zeros, negatives and extremes: the order is
// SQLite's to the last bit, told apart by each row's own description.
TEST_F(DataSourceTest, OrderingByAmountTellsApartNumbersThatDifferInTheirLastBits)
{
    // 1.0000000000000002 and 1.0000000000000004 are the next two doubles after 1, and
    // 0.9999999999999999 is the one before it; with two decimals all four would print as 1.00.
    // 5e-324 is the smallest positive double. Ascending, the descriptions must read h j f d e k i
    // b a c g, with the two zeros d and e equal and so in rowid order.
    drive_.exec(kFile, QStringLiteral(
                           "DELETE FROM versamenti;"
                           "INSERT INTO versamenti VALUES ('2001-01-01', 'a', 1.0000000000000002);"
                           "INSERT INTO versamenti VALUES ('2001-01-01', 'b', 1.0);"
                           "INSERT INTO versamenti VALUES ('2001-01-01', 'c', 1.0000000000000004);"
                           "INSERT INTO versamenti VALUES ('2001-01-01', 'd', -0.0);"
                           "INSERT INTO versamenti VALUES ('2001-01-01', 'e', 0.0);"
                           "INSERT INTO versamenti VALUES ('2001-01-01', 'f', -1e-300);"
                           "INSERT INTO versamenti VALUES ('2001-01-01', 'g', 1e300);"
                           "INSERT INTO versamenti VALUES ('2001-01-01', 'h', -1e300);"
                           "INSERT INTO versamenti VALUES ('2001-01-01', 'i', 0.9999999999999999);"
                           "INSERT INTO versamenti VALUES ('2001-01-01', 'j', -5);"
                           "INSERT INTO versamenti VALUES ('2001-01-01', 'k', 5e-324);"));
    for (const char* direction : {"", " DESC"}) {
        SCOPED_TRACE(direction);
        deposits_.setRecordSource(QStringLiteral(" Select * from Versamenti Order By importovers") +
                                  QLatin1String(direction));
        RecordSet& set = refreshed(deposits_);
        QStringList shown;
        for (int r = 0; r < set.recordCount(); ++r)
            shown << set.value(r, 1).toString();
        // The rowid as second key settles ties and stays ascending even when the amount descends:
        // d comes before e in both directions, as it must in memory.
        EXPECT_EQ(shown, fileRows(kFile, QStringLiteral("SELECT causalevers FROM versamenti "
                                                        "ORDER BY importovers%1, rowid")
                                             .arg(QLatin1String(direction))));
    }
}

// A larger table of random values of every storage class in every field, made from a fixed seed:
// the date field (numeric affinity) holds numbers that SQLite orders before every text, and any
// field may hold blobs, which it orders after every text. Equal values keep rowid order.
TEST_F(DataSourceTest, OrderingMatchesTheDatabaseOrderOnARandomTableOfMixedStorageClasses)
{
    // The generator's output is fixed by the C++ standard for a given seed, and pick takes it
    // modulo n instead of using a library distribution, whose results differ between
    // implementations.
    std::mt19937 random(20240310);
    // Gives 0 to n - 1. The cast keeps the remainder unsigned, so the result cannot be negative; n
    // must be above zero.
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    // Fifteen entries, the number passed to pick below: change both together. "2002" and "10" look
    // like numbers, so a field of numeric affinity stores them as such, while "9,5" with its comma
    // stays a text.
    const char* const words[] = {
        "Affitto", "affitto", "AFFITTO", "Affitto gennaio", "Èrario",  "erario", "", "2002", "10",
        "9,5",     "ieri",    "z",       "Zucchero",        " spazio", "ü"};
    auto literal = [&]() -> QString {
        // Out of nine draws, on average, one is NULL, one an integer, one a number with decimals,
        // one a blob, two are dates and three are words. Texts therefore dominate, and the words
        // repeat often enough in 400 rows to produce many ties.
        switch (pick(9)) {
        case 0:
            return QStringLiteral("NULL");
        case 1:
            return QString::number(pick(2000) - 1000);
        case 2:
            return QString::number((pick(200000) - 100000) / 100.0, 'f', 2);
        case 3: {
            // The word's bytes as a blob literal: "10" becomes X'3130', which affinity does not
            // turn into a number. The empty word gives X'41' instead of a blob of no bytes.
            const QByteArray hex = QByteArray(words[pick(15)]).toHex();
            return QStringLiteral("X'%1'").arg(QString::fromLatin1(hex.isEmpty() ? "41" : hex));
        }
        case 4:
        case 5: {
            // 1990-01-01 plus 0 to 7299 days, so up to 2009-12-26: plain four-digit years that the
            // record set reads back as dates.
            const QDate date = QDate(1990, 1, 1).addDays(pick(20 * 365));
            return QLatin1Char('\'') + date.toString(Qt::ISODate) + QLatin1Char('\'');
        }
        // Words go into the SQL between single quotes without escaping, so no entry of the list
        // may contain a single quote.
        default:
            return QLatin1Char('\'') + QString::fromUtf8(words[pick(15)]) + QLatin1Char('\'');
        }
    };
    QString sql = QStringLiteral("DELETE FROM versamenti;");
    // The three literal() calls are arguments of one call, and C++ leaves their order open: the
    // same build repeats the same table, but another compiler may give the values to other fields.
    // Nothing below depends on particular values, because the expected order is read from the
    // file.
    for (int r = 0; r < 400; ++r)
        sql += QStringLiteral("INSERT INTO versamenti VALUES (%1, %2, %3);")
                   .arg(literal(), literal(), literal());
    drive_.exec(kFile, sql);
    // Each row as the record set shows it, by rowid, so that the file's order can be put in the
    // same terms.
    const QStringList rowids =
        fileRows(kFile, QStringLiteral("SELECT rowid FROM versamenti ORDER BY rowid"));
    // Without an ordering the rows arrive in rowid order, so plain[i] is the row whose rowid is
    // rowids[i]. That pairing is what the expected lists are built from, hence the check that both
    // have the same length.
    deposits_.setRecordSource(QStringLiteral("versamenti"));
    const QStringList plain = recordRows(refreshed(deposits_));
    ASSERT_EQ(plain.size(), rowids.size());

    for (const char* field : {"datavers", "causalevers", "importovers"}) {
        for (const char* direction : {"", " DESC"}) {
            const QString order = QLatin1String(field) + QLatin1String(direction);
            SCOPED_TRACE(order.toStdString());
            deposits_.setRecordSource(QStringLiteral("Select * from Versamenti Order By ") + order);
            const QStringList shown = recordRows(refreshed(deposits_));
            // The file gives the expected order as rowids, and each is looked up in the plain
            // listing: rowid "7" found at index 6 stands for plain[6]. Both sides are then texts
            // made by cellText, so a difference means order and not formatting. The rowid as
            // second key demands a stable sort in memory, in both directions.
            QStringList expected;
            for (const QString& rowid : fileRows(
                     kFile,
                     QStringLiteral("SELECT rowid FROM versamenti ORDER BY %1, rowid").arg(order)))
                expected << plain.value(int(rowids.indexOf(rowid)));
            ASSERT_EQ(shown.size(), expected.size());
            // Keeps the first position that differs, or -1 when the lists agree. One misplaced row
            // shifts those after it, so the first pair says more than two dumps of 400 rows.
            int first = -1;
            for (int i = 0; i < shown.size() && first < 0; ++i)
                first = shown[i] != expected[i] ? i : -1;
            EXPECT_EQ(first, -1) << "first difference: " << shown.value(first).toStdString()
                                 << " in memory, " << expected.value(first).toStdString()
                                 << " in the file";
        }
    }
}

// Sorted by amount, positions no longer follow rowids: position 0 is Rimborso with rowid 3 and
// position 2 is Stipendio with rowid 1. An edit that took the position for the rowid's order would
// change the wrong rows, which the listing with rowids would show.
TEST_F(DataSourceTest, EditsThroughASortedQueryReachTheirOwnRows)
{
    deposits_.setRecordSource(QStringLiteral(" Select * from Versamenti Order By importovers "));
    RecordSet& set = refreshed(deposits_);
    ASSERT_EQ(set.value(0, 1).toString(), QStringLiteral("Rimborso"));

    ASSERT_TRUE(
        set.updateRecord(0, {QDate(2002, 2, 21), QStringLiteral("Rimborso spese"), 21.0}).ok());
    ASSERT_TRUE(set.deleteRecord(2).ok()); // Stipendio, the largest
    // The file lists by rowid and the record set by the query's order, so the same two rows appear
    // in opposite order.
    EXPECT_EQ(depositsInFile(),
              QStringList({"2|2002-01-05|Regalo|150.50", "3|2002-02-21|Rimborso spese|21.00"}));
    EXPECT_EQ(recordRows(set),
              QStringList({"2002-02-21|Rimborso spese|21.00", "2002-01-05|Regalo|150.50"}));
}

// Follows one set through an insert, an update and a delete, checking file and memory after them.
// Positions shift when a row goes, rowids do not: after the first record is deleted, rowids 2, 3
// and 4 stand at positions 0, 1 and 2.
TEST_F(DataSourceTest, AddUpdateDeleteAreWrittenThroughToTheFile)
{
    RecordSet& set = refreshed(deposits_);

    const auto added = set.addRecord({QDate(2002, 4, 1), QStringLiteral("Interessi"), 3.75});
    ASSERT_TRUE(added.ok()) << added.error().detail.toStdString();
    // addRecord returns the new record's position in the set, here 3, not its rowid, which is 4.
    EXPECT_EQ(added.value(), 3);
    EXPECT_EQ(set.recordCount(), 4);
    EXPECT_EQ(depositsInFile().last(), QStringLiteral("4|2002-04-01|Interessi|3.75"));

    ASSERT_TRUE(set.updateRecord(1, {QDate(2002, 1, 6), QStringLiteral("Regalo zia"), 151}).ok());
    ASSERT_TRUE(set.deleteRecord(0).ok());

    const QStringList expected = {"2|2002-01-06|Regalo zia|151.00", "3|2002-02-20|Rimborso|20.25",
                                  "4|2002-04-01|Interessi|3.75"};
    EXPECT_EQ(depositsInFile(), expected);
    EXPECT_EQ(recordRows(set),
              QStringList({"2002-01-06|Regalo zia|151.00", "2002-02-20|Rimborso|20.25",
                           "2002-04-01|Interessi|3.75"}));
    // A fresh read agrees with what memory holds.
    EXPECT_EQ(recordRows(refreshed(deposits_)), recordRows(*deposits_.recordset()));
    // The printed form would not tell how the values are stored. typeof does: the date as text,
    // and the amount as a real although the integer 151 was passed in.
    EXPECT_EQ(fileRows(kFile, "SELECT typeof(datavers), typeof(importovers) FROM versamenti "
                              "WHERE rowid = 2"),
              QStringList({"text|real"}));
}

// Each case overwrites the same first row, so every one starts from what the case before it left,
// and both the file and the set must show the converted value, not the one passed in.
TEST_F(DataSourceTest, ValuesAreConvertedToTheirFieldKinds)
{
    struct Case {
        const char* name;
        QVector<QVariant> values;
        const char* inFile;
        const char* inMemory;
    };
    // An empty text means no value in a date or amount field but stays an empty text in the
    // description, hence "NULL||NULL". Typed texts follow Italian habits: day before month, a
    // point between thousands and a comma before decimals, so "1.234,56" is stored as 1234.56.
    const Case cases[] = {
        {"null variants store NULL",
         {QVariant(), QVariant(), QVariant()},
         "NULL|NULL|NULL",
         "NULL|NULL|NULL"},
        {"empty texts store NULL in date and amount",
         {QString(""), QString(""), QString("")},
         "NULL||NULL",
         "NULL||NULL"},
        {"typed texts are parsed",
         {QStringLiteral("13/3/2002"), QStringLiteral("x"), QStringLiteral("1.234,56")},
         "2002-03-13|x|1234.56",
         "2002-03-13|x|1234.56"},
        {"ISO text is a date",
         {QStringLiteral("2002-12-31"), QStringLiteral("y"), 7},
         "2002-12-31|y|7.00",
         "2002-12-31|y|7.00"},
        {"invalid QDate stores NULL",
         {QDate(), QStringLiteral("z"), 0.0},
         "NULL|z|0.00",
         "NULL|z|0.00"},
    };
    RecordSet& set = refreshed(deposits_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(set.updateRecord(0, c.values).ok());
        EXPECT_EQ(depositsInFile().first(), QStringLiteral("1|") + QString::fromUtf8(c.inFile));
        EXPECT_EQ(recordRows(set).first(), QString::fromUtf8(c.inMemory));
    }
}

// Takes both listings before the first attempt and compares them after the last, so a single
// refused write that left a trace, in the file or in memory, fails the test. Refusals come from
// three sides: values that cannot be converted, positions outside the set, and the database
// itself.
TEST_F(DataSourceTest, RefusedWriteLeavesFileAndMemoryUnchanged)
{
    RecordSet& set = refreshed(deposits_);
    const QStringList fileBefore = depositsInFile();
    const QStringList memoryBefore = recordRows(set);

    struct Case {
        QVector<QVariant> values;
        const char* message;
    };
    // The third case passes four values for three fields; no single value is to blame, so the
    // general message is expected. Amounts are refused from 1e13 in either direction: -1e13 itself
    // is too large, while 9999999999999.99 is accepted in the test of written values below. Dates
    // end with the year 9999 in the same way.
    const Case cases[] = {
        {{QStringLiteral("31/02/2002"), QStringLiteral("x"), 1.0},
         "La data \"31/02/2002\" non è valida."},
        {{QDate(2002, 1, 1), QStringLiteral("x"), QStringLiteral("abc")},
         "L'importo \"abc\" non è un numero valido."},
        {{QDate(2002, 1, 1), QStringLiteral("x"), 12.5, 4},
         "Impossibile salvare la riga nel file dei dati."},
        {{3.5, QStringLiteral("x"), 1.0}, "La data \"3.5\" non è valida."},
        {{QDate(12000, 1, 1), QStringLiteral("x"), 1.0}, "La data \"01/01/12000\" non è valida."},
        // Zeros typed once too often: past ten thousand billion a double no longer adds cents up.
        {{QDate(2002, 1, 1), QStringLiteral("x"), QStringLiteral("150000000000000")},
         "L'importo \"150000000000000\" è troppo grande."},
        {{QDate(2002, 1, 1), QStringLiteral("x"), -1e13},
         "L'importo \"-10000000000000\" è troppo grande."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const auto updated = set.updateRecord(1, c.values);
        ASSERT_FALSE(updated.ok());
        EXPECT_EQ(updated.error().userMessage.toStdString(), c.message);
        // The same values must be refused for a new row too; here only the refusal is checked, not
        // its text.
        const auto added = set.addRecord(c.values);
        ASSERT_FALSE(added.ok());
    }
    // With three rows, position 3 is one past the last and -1 is before the first. Neither may
    // reach a row.
    EXPECT_FALSE(set.updateRecord(3, {QDate(2002, 1, 1), QStringLiteral("x"), 1.0}).ok());
    EXPECT_FALSE(set.deleteRecord(-1).ok());
    EXPECT_FALSE(set.deleteRecord(3).ok());

    // The file refuses too: a trigger aborts every change.
    drive_.exec(kFile, QStringLiteral("CREATE TRIGGER no_update BEFORE UPDATE ON versamenti BEGIN "
                                      "SELECT RAISE(ABORT, 'bloccato'); END;"
                                      "CREATE TRIGGER no_insert BEFORE INSERT ON versamenti BEGIN "
                                      "SELECT RAISE(ABORT, 'bloccato'); END;"
                                      "CREATE TRIGGER no_delete BEFORE DELETE ON versamenti BEGIN "
                                      "SELECT RAISE(ABORT, 'bloccato'); END;"));
    // These values are valid, so the refusal can only come from the trigger. The user gets the
    // general message, while the trigger's own text, "bloccato", is kept in the detail.
    const auto updated = set.updateRecord(1, {QDate(2002, 1, 1), QStringLiteral("x"), 1.0});
    ASSERT_FALSE(updated.ok());
    EXPECT_EQ(updated.error().userMessage,
              QStringLiteral("Impossibile salvare la riga nel file dei dati."));
    EXPECT_TRUE(updated.error().detail.contains(QStringLiteral("bloccato")));
    EXPECT_FALSE(set.addRecord({QDate(2002, 1, 1), QStringLiteral("x"), 1.0}).ok());
    EXPECT_FALSE(set.deleteRecord(1).ok());

    // RAISE(ABORT) undoes the statement but leaves a surrounding transaction open, so whoever
    // began one has to roll it back. The comparison covers every refusal above, and the write at
    // the end of the test would suffer from a transaction left behind.
    EXPECT_EQ(depositsInFile(), fileBefore);
    EXPECT_EQ(recordRows(set), memoryBefore);
    EXPECT_EQ(set.recordCount(), 3);

    // No transaction was left open: once the triggers are gone, writing works again.
    drive_.exec(kFile, QStringLiteral("DROP TRIGGER no_update; DROP TRIGGER no_insert; "
                                      "DROP TRIGGER no_delete;"));
    EXPECT_TRUE(set.updateRecord(1, {QDate(2002, 1, 1), QStringLiteral("x"), 1.0}).ok());
}

// A BEFORE trigger with RAISE(IGNORE) drops the change without an error. An insert so dropped
// once took the last insert rowid, which names another row: edits of the new record went there.
TEST_F(DataSourceTest, InsertDroppedByATriggerIsNotReportedAsAddedRow)
{
    RecordSet& set = refreshed(deposits_);
    drive_.exec(kFile, QStringLiteral("CREATE TRIGGER drop_insert BEFORE INSERT ON versamenti "
                                      "BEGIN SELECT RAISE(IGNORE); END;"));
    const QStringList fileBefore = depositsInFile();
    // With RAISE(IGNORE) SQLite reports the statement as completed, so its result code alone
    // cannot tell that no row went in. The call must fail all the same, and neither the set nor
    // the file may gain a row.
    const auto added = set.addRecord({QDate(2002, 4, 1), QStringLiteral("fantasma"), 9.0});
    ASSERT_FALSE(added.ok());
    EXPECT_EQ(added.error().userMessage,
              QStringLiteral("Impossibile aggiungere la riga al file dei dati."));
    EXPECT_EQ(set.recordCount(), 3);
    EXPECT_EQ(depositsInFile(), fileBefore);
}

// The counterpart for deletes. A delete of a row that is already gone succeeds, as a later test
// shows, yet here, where the row is still in the file, it must fail. Both remove nothing, so the
// number of rows deleted does not tell the two apart.
TEST_F(DataSourceTest, DeleteKeptByATriggerIsNotReportedAsDeleted)
{
    RecordSet& set = refreshed(deposits_);
    drive_.exec(kFile, QStringLiteral("CREATE TRIGGER keep_rows BEFORE DELETE ON versamenti "
                                      "BEGIN SELECT RAISE(IGNORE); END;"));
    const auto deleted = set.deleteRecord(1);
    ASSERT_FALSE(deleted.ok());
    EXPECT_EQ(deleted.error().userMessage,
              QStringLiteral("Impossibile eliminare la riga dal file dei dati."));
    EXPECT_EQ(set.recordCount(), 3);
    // Copied to texts before the refresh, which replaces the record set; the comparison is then
    // between what memory held and what the file holds.
    const QStringList inMemory = recordRows(set);
    EXPECT_EQ(inMemory, recordRows(refreshed(deposits_)));
}

// Values at the edges of what each field holds are kept exactly, and a fresh read of the file
// gives back what memory holds after the write.
TEST_F(DataSourceTest, WrittenValuesReadBackAsMemoryHoldsThem)
{
    // A text with a zero character in the middle: its length has to travel with it both ways,
    // since anything that stops at the first zero would keep just "a".
    const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    // These follow the three fixture rows, so the first stands at position 3 and the last at 9;
    // the checks after the loop use those positions. They hold the first and last accepted years,
    // years below 1000 that need leading zeros, characters of several bytes, amounts just under
    // the limit, and negative zero both as a number and as typed text.
    const QVector<QVector<QVariant>> rows = {
        {QDate(1, 1, 1), QStringLiteral("anno uno"), 0.1 + 0.2},
        {QDate(999, 12, 31), withNul, 9999999999999.99},
        {QDate(9999, 12, 31), QStringLiteral("€ è ü 😀"), -1234567.891234567},
        {QDate(2002, 3, 13), QString(1000, QLatin1Char('x')), 5e-324},
        {QStringLiteral("0999-01-02"), QStringLiteral(" spazi "), QStringLiteral("-0")},
        {QDate(2002, 3, 13), QString(), -0.0},
        {QDate(2002, 3, 13), QStringLiteral(""), -9999999999999.99},
    };
    RecordSet& set = refreshed(deposits_);
    for (const auto& values : rows) {
        const auto added = set.addRecord(values);
        ASSERT_TRUE(added.ok()) << added.error().detail.toStdString();
    }
    // A second data source reads the file anew while the first keeps its set, so the two sides of
    // the comparison come from different reads.
    DataSource again;
    again.setDatabaseName(kFile);
    again.setRecordSource(QStringLiteral("versamenti"));
    RecordSet& fresh = refreshed(again);
    ASSERT_EQ(fresh.recordCount(), set.recordCount());
    for (int r = 0; r < set.recordCount(); ++r) {
        for (int f = 0; f < 3; ++f) {
            SCOPED_TRACE(testing::Message() << "row " << r << " field " << f);
            const QVariant inMemory = set.value(r, f);
            const QVariant inFile = fresh.value(r, f);
            EXPECT_EQ(inMemory, inFile);
            if (inMemory.typeId() == QMetaType::Double) {
                // -0.0 and 0.0 compare equal, so the check above would miss a sign that differs
                // between memory and file.
                EXPECT_EQ(std::signbit(inMemory.toDouble()), std::signbit(inFile.toDouble()));
            }
        }
    }
    EXPECT_EQ(fresh.value(4, 1).toString(), withNul);
    EXPECT_EQ(fresh.value(4, 0), QVariant(QDate(999, 12, 31)));
    EXPECT_EQ(fresh.value(3, 2), QVariant(0.1 + 0.2));
    EXPECT_EQ(fresh.value(8, 2).toDouble(), 0.0);
    // Position 8 was written as -0.0. The set must already hold plain zero after the write, or the
    // value would change at the next read.
    EXPECT_FALSE(std::signbit(set.value(8, 2).toDouble())) << "-0 is held as the file holds it";
}

// The row disappears from the file while the set still lists it at position 1. An update then
// matches no row, which SQLite does not regard as an error, so the record set has to notice it;
// memory keeps the old values.
TEST_F(DataSourceTest, UpdateOfARowDeletedElsewhereIsRefused)
{
    RecordSet& set = refreshed(deposits_);
    drive_.exec(kFile, QStringLiteral("DELETE FROM versamenti WHERE rowid = 2"));
    const auto updated = set.updateRecord(1, {QDate(2002, 1, 1), QStringLiteral("x"), 1.0});
    ASSERT_FALSE(updated.ok());
    EXPECT_EQ(updated.error().userMessage,
              QStringLiteral("La riga non esiste più nel file dei dati."));
    EXPECT_EQ(set.value(1, 1).toString(), QStringLiteral("Regalo"));
    // Deleting it asks for what the file already is, so it succeeds and memory follows.
    EXPECT_TRUE(set.deleteRecord(1).ok());
    // The set drops the record, leaving Stipendio and Rimborso, in step with the file.
    EXPECT_EQ(set.recordCount(), 2);
}

// Three ways to ask for a cell are compared: value() takes a row and field, while fieldValue() and
// number() read the row under the cursor, which is why the test moves it first. The latter two
// give no number for NULL, for a text, for a field index past the end and for an unknown name.
TEST_F(DataSourceTest, NullAmountsReadAsNoValue)
{
    drive_.exec(kFile,
                QStringLiteral("INSERT INTO versamenti VALUES (NULL, NULL, NULL);"
                               "INSERT INTO versamenti VALUES ('2002-05-01', 'testo', 'abc');"));
    RecordSet& set = refreshed(deposits_);
    ASSERT_EQ(set.recordCount(), 5);
    set.setPosition(3);
    EXPECT_EQ(set.fieldValue(QStringLiteral("importovers")), std::nullopt);
    EXPECT_TRUE(set.value(3, 0).isNull());
    EXPECT_TRUE(set.value(3, 1).isNull());
    EXPECT_TRUE(set.value(3, 2).isNull());
    // A text stored in the amount field is no number, and shows as it is.
    set.setPosition(4);
    EXPECT_EQ(set.number(2), std::nullopt);
    EXPECT_EQ(set.value(4, 2), QVariant(QStringLiteral("abc")));
    set.setPosition(0);
    EXPECT_EQ(set.fieldValue(QStringLiteral("importovers")), 1000.0);
    EXPECT_EQ(set.number(1), std::nullopt);
    EXPECT_EQ(set.number(7), std::nullopt);
    EXPECT_EQ(set.fieldValue(QStringLiteral("nessuno")), std::nullopt);
}

// Two stored texts that are no dates as the file writes them: one in day-first form and one in ISO
// form for a day that does not exist. Reading does not convert the first, although the same form
// typed by the user is accepted on writing.
TEST_F(DataSourceTest, UnreadableStoredDateShowsItsTextAndSurvivesAnEditOfTheRow)
{
    drive_.exec(kFile, QStringLiteral("INSERT INTO versamenti VALUES ('13/03/2002', 'vecchio', 5);"
                                      "INSERT INTO versamenti VALUES ('2002-02-30', 'falso', 6);"));
    RecordSet& set = refreshed(deposits_);
    EXPECT_EQ(set.value(3, 0), QVariant(QStringLiteral("13/03/2002")));
    EXPECT_EQ(set.value(4, 0), QVariant(QStringLiteral("2002-02-30")));

    // The grid writes the whole row back; the stored text is kept, not refused.
    ASSERT_TRUE(set.updateRecord(4, {set.value(4, 0), QStringLiteral("falso"), 7.0}).ok());
    // Besides the kept date, the new amount must have arrived: the row was really written, not
    // skipped because of its date.
    EXPECT_EQ(fileRows(kFile, "SELECT datavers, importovers FROM versamenti WHERE rowid = 5"),
              QStringList({"2002-02-30|7.00"}));
    EXPECT_EQ(set.value(4, 0), QVariant(QStringLiteral("2002-02-30")));
    // Another text is checked as usual.
    EXPECT_FALSE(set.updateRecord(4, {QStringLiteral("2002-02-31"), QString(), 7.0}).ok());
    // A proper date replaces the odd text, and from then on the cell holds a QDate.
    ASSERT_TRUE(set.updateRecord(3, {QDate(2002, 3, 13), QStringLiteral("vecchio"), 5}).ok());
    EXPECT_EQ(set.value(3, 0), QVariant(QDate(2002, 3, 13)));
}

// The end is the position equal to the record count, here 3. Going through all rows moves the
// cursor three times but calls the listener once, so a loop that sums a column does not set off
// one reaction per row.
TEST_F(DataSourceTest, WalkLeavesCursorAtEndAndCallsTheListenerOnce)
{
    RecordSet& set = refreshed(deposits_);
    EXPECT_EQ(set.position(), 0);
    EXPECT_FALSE(set.eof());
    int calls = 0;
    set.setCursorListener([&] { ++calls; });

    double total = 0;
    set.moveFirst();
    while (!set.eof()) {
        // A missing amount would count as zero. The fixture gives 1000 + 150.5 + 20.25 = 1170.75.
        total += set.fieldValue(QStringLiteral("importovers")).value_or(0);
        set.moveNext();
    }
    EXPECT_DOUBLE_EQ(total, 1170.75);
    EXPECT_EQ(set.position(), 3);
    EXPECT_EQ(calls, 1);
    // At the end there is no current row, so there is no number to read, and a further moveNext
    // neither moves the cursor nor calls the listener.
    EXPECT_EQ(set.number(2), std::nullopt);
    set.moveNext();
    EXPECT_EQ(set.position(), 3);
    EXPECT_EQ(calls, 1);

    // Positions out of range are brought to the nearest valid one: 99 becomes 3, the end, and -1
    // becomes 0.
    set.setPosition(99);
    EXPECT_EQ(set.position(), 3);
    set.setPosition(-1);
    EXPECT_EQ(set.position(), 0);
}

// In an empty set the first position and the end are both 0. Once a row is added the end is 1, so
// a cursor that stays at the end has to move along with it instead of landing on the new record.
TEST_F(DataSourceTest, EmptyLedgerStandsAtEnd)
{
    DataSource withdrawals;
    withdrawals.setDatabaseName(QStringLiteral("C:\\Quilvarasto\\51736.mdb"));
    withdrawals.setRecordSource(QStringLiteral("Prelievi"));
    RecordSet& set = refreshed(withdrawals);
    EXPECT_EQ(set.recordCount(), 0);
    EXPECT_TRUE(set.eof());
    EXPECT_EQ(set.position(), 0);

    const auto added = set.addRecord({QDate(2002, 1, 1), QStringLiteral("primo"), 1.0});
    ASSERT_TRUE(added.ok());
    EXPECT_EQ(added.value(), 0);
    EXPECT_TRUE(set.eof()) << "a cursor at the end stays there";
    ASSERT_TRUE(set.deleteRecord(0).ok());
    EXPECT_EQ(set.recordCount(), 0);
    EXPECT_TRUE(set.eof());
}

// The cursor follows its record, not its number, when rows before it disappear.
TEST_F(DataSourceTest, DeletingKeepsTheCursorOnItsRecord)
{
    struct Case {
        int cursor;
        int deleted;
        int cursorAfter;
    };
    // In {2, 0, 1} a row before the cursor goes, so the same record is now at 1. In {1, 1, 1} the
    // current record goes and the next one takes its place. In {2, 2, 2} the current record was
    // the last, so position 2 is now the end. In {3, 1, 2} the cursor was at the end and stays
    // there, with two rows left.
    const Case cases[] = {{2, 0, 1}, {1, 1, 1}, {0, 2, 0}, {2, 2, 2}, {3, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cursor " << c.cursor << " deleted " << c.deleted);
        RecordSet& set = refreshed(deposits_);
        set.setPosition(c.cursor);
        ASSERT_TRUE(set.deleteRecord(c.deleted).ok());
        EXPECT_EQ(set.position(), c.cursorAfter);
        EXPECT_LE(set.position(), set.recordCount());
        // Puts the three rows back for the next case, whose refresh at the top of the loop reads
        // them into a new set.
        drive_.exec(kFile, QStringLiteral(
                               "DELETE FROM versamenti;"
                               "INSERT INTO versamenti VALUES ('2002-03-13', 'Stipendio', 1000);"
                               "INSERT INTO versamenti VALUES ('2002-01-05', 'Regalo', 150.5);"
                               "INSERT INTO versamenti VALUES ('2002-02-20', 'Rimborso', 20.25);"));
    }
}

// Writes alternate between two sources on different tables of one file while a third waits to
// read. Each must finish its write and let go of the file, or the next one could find it locked.
TEST_F(DataSourceTest, TwoDataSourcesHoldTheSameFile)
{
    DataSource withdrawals;
    withdrawals.setDatabaseName(kFile);
    withdrawals.setRecordSource(QStringLiteral("Prelievi"));
    DataSource depositsAgain;
    depositsAgain.setDatabaseName(kFile);
    depositsAgain.setRecordSource(QStringLiteral("Versamenti"));

    RecordSet& deposits = refreshed(deposits_);
    RecordSet& prelievi = refreshed(withdrawals);
    ASSERT_TRUE(deposits.addRecord({QDate(2002, 4, 1), QStringLiteral("a"), 1.0}).ok());
    ASSERT_TRUE(prelievi.addRecord({QDate(2002, 4, 2), QStringLiteral("b"), 2.0}).ok());
    ASSERT_TRUE(deposits.updateRecord(0, {QDate(2002, 3, 13), QStringLiteral("c"), 3.0}).ok());

    // Three fixture deposits plus the one added. This source is read for the first time here,
    // after the other's writes, and so sees the new row and the changed description.
    EXPECT_EQ(refreshed(depositsAgain).recordCount(), 4);
    EXPECT_EQ(depositsAgain.recordset()->value(0, 1).toString(), QStringLiteral("c"));
    ASSERT_TRUE(depositsAgain.recordset()->deleteRecord(3).ok());
    // The row was deleted through depositsAgain, so deposits_ learns of it by refreshing. The
    // withdrawals keep the fixture's row and the added one.
    EXPECT_EQ(refreshed(deposits_).recordCount(), 3);
    EXPECT_EQ(refreshed(withdrawals).recordCount(), 2);
}

// Nothing is read before the first refresh, so the record set starts as null. The spy is set up
// ahead of it and counts one signal for each successful refresh.
TEST_F(DataSourceTest, RefreshReplacesTheRecordSetAndSignals)
{
    QSignalSpy spy(&deposits_, &DataSource::refreshed);
    EXPECT_EQ(deposits_.recordset(), nullptr);
    refreshed(deposits_);
    EXPECT_EQ(spy.count(), 1);
    drive_.exec(kFile, QStringLiteral("INSERT INTO versamenti VALUES ('2002-06-01', 'nuovo', 1)"));
    EXPECT_EQ(refreshed(deposits_).recordCount(), 4);
    EXPECT_EQ(spy.count(), 2);
}

// Setting a new source has no effect on the set until a refresh succeeds. The three sources fail
// for different reasons: a table that does not exist, a stray semicolon after a valid name, and an
// order field the table lacks. The old set stays the same object with its rows, and no signal is
// sent.
TEST_F(DataSourceTest, FailedRefreshKeepsThePreviousRecordSet)
{
    RecordSet* before = &refreshed(deposits_);
    QSignalSpy spy(&deposits_, &DataSource::refreshed);
    for (const char* source : {"movimenti", "versamenti;", "Select * from versamenti Order By x"}) {
        SCOPED_TRACE(source);
        deposits_.setRecordSource(QString::fromUtf8(source));
        EXPECT_FALSE(deposits_.refresh().ok());
        EXPECT_EQ(deposits_.recordset(), before);
    }
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(before->recordCount(), 3);
}

// SQLite's plain open creates a file that is not there, which would turn a mistyped name into an
// empty ledger. The check is made on the host's folder as well as through the program path, and
// the source keeps the name it was given.
TEST_F(DataSourceTest, MissingFileIsAnErrorAndIsNotCreated)
{
    const QString missing = QStringLiteral("C:\\Quilvarasto\\00000.mdb");
    deposits_.setDatabaseName(missing);
    const auto status = deposits_.refresh();
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().userMessage,
              QStringLiteral("Il file dei dati \"C:\\Quilvarasto\\00000.mdb\" non esiste."));
    EXPECT_FALSE(QFile::exists(drive_.file(QStringLiteral("Quilvarasto/00000.mdb"))));
    EXPECT_FALSE(platform::fileExists(missing));
    EXPECT_EQ(deposits_.databaseName(), missing);

    deposits_.setDatabaseName(QString());
    EXPECT_FALSE(deposits_.refresh().ok());
}

// On a POSIX system an open file can be removed and goes on working for whoever holds it, so the
// old connection alone would not reveal the loss; the path has to be looked at again.
TEST_F(DataSourceTest, FileRemovedWhileOpenIsReportedMissing)
{
    refreshed(deposits_);
    ASSERT_TRUE(QFile::remove(platform::hostPath(kFile)));
    const auto status = deposits_.refresh();
    ASSERT_FALSE(status.ok());
    EXPECT_TRUE(status.error().userMessage.contains(QStringLiteral("non esiste")));
}

// A file put in place of the open one (a restored copy, a sync tool) once went on taking the
// edits through the old connection, into a file no longer at the path: lost at the next start.
TEST_F(DataSourceTest, EditsAfterTheFileWasReplacedAreRefusedNotLost)
{
    const QString host = platform::hostPath(kFile);
    const QString copyPath = QStringLiteral("C:\\Quilvarasto\\copia.mdb");
    {
        // Lives in its own block so that it is closed before deposits_ opens the file now at that
        // path.
        DataSource source;
        source.setDatabaseName(kFile);
        source.setRecordSource(QStringLiteral("versamenti"));
        RecordSet& set = refreshed(source);
        ASSERT_TRUE(QFile::copy(host, platform::hostPath(copyPath)));
        drive_.exec(copyPath, QStringLiteral("INSERT INTO versamenti VALUES ('2002-06-01', "
                                             "'dalla copia', 7)"));
        // rename puts the copy in the place of the open file in one step, where QFile::rename
        // would refuse because the target exists. The path now leads to a different file from the
        // one the connection holds.
        ASSERT_EQ(std::rename(QFile::encodeName(platform::hostPath(copyPath)).constData(),
                              QFile::encodeName(host).constData()),
                  0);

        EXPECT_FALSE(set.updateRecord(0, {QDate(2002, 3, 13), QStringLiteral("perso"), 1.0}).ok());
        EXPECT_FALSE(set.addRecord({QDate(2002, 3, 14), QStringLiteral("perso"), 2.0}).ok());
        EXPECT_FALSE(set.deleteRecord(1).ok());
        // None of the refused edits reached memory, and after the failed refresh the source still
        // holds the very same set.
        EXPECT_EQ(set.value(0, 1).toString(), QStringLiteral("Stipendio"));
        const auto again = source.refresh();
        ASSERT_FALSE(again.ok());
        EXPECT_TRUE(again.error().userMessage.contains(QStringLiteral("sostituito")));
        EXPECT_EQ(source.recordset(), &set);
    }
    // The file now at the path is whole, and opens as usual once the old one is closed.
    EXPECT_EQ(depositsInFile().size(), 4);
    // Four rows: the three copied ones and the one added to the copy. None of the "perso" edits
    // appears among them.
    EXPECT_EQ(depositsInFile().last(), QStringLiteral("4|2002-06-01|dalla copia|7.00"));
    RecordSet& set = refreshed(deposits_);
    ASSERT_TRUE(set.updateRecord(3, {QDate(2002, 6, 2), QStringLiteral("dopo"), 8.0}).ok());
    EXPECT_EQ(depositsInFile().last(), QStringLiteral("4|2002-06-02|dopo|8.00"));
}

// SQLite does not read the header when it opens a file, so 4096 bytes of 'x' may be noticed only
// at the first query; the error must still come out of refresh() with a message for the user. The
// name differs in case from the one on disk.
TEST_F(DataSourceTest, FileThatIsNotADatabaseIsAnError)
{
    QFile file(drive_.file(QStringLiteral("Quilvarasto/rotto.mdb")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    deposits_.setDatabaseName(QStringLiteral("C:\\QUILVARASTO\\Rotto.MDB"));
    const auto status = deposits_.refresh();
    ASSERT_FALSE(status.ok());
    EXPECT_FALSE(status.error().userMessage.isEmpty());
}

// Host file systems may tell upper from lower case, while program paths do not. The lookup finds
// the file, yet databaseName() returns the name exactly as it was set.
TEST_F(DataSourceTest, DatabaseNameIsResolvedWithoutRegardToCase)
{
    deposits_.setDatabaseName(QStringLiteral("c:\\QUILVARASTO\\04827.MDB"));
    EXPECT_EQ(refreshed(deposits_).recordCount(), 3);
    EXPECT_EQ(deposits_.databaseName(), QStringLiteral("c:\\QUILVARASTO\\04827.MDB"));
}

// A column called rowid hides SQLite's own rowid under that name, and here it holds texts such as
// 'y'. Finding the row to update therefore needs another of SQLite's names for it, such as the
// _rowid_ this query sorts by.
TEST_F(DataSourceTest, TableWithAFieldNamedRowidStaysEditable)
{
    drive_.exec(kFile, QStringLiteral("CREATE TABLE strana (rowid TEXT, valore REAL);"
                                      "INSERT INTO strana VALUES ('x', 1), ('y', 2);"));
    deposits_.setRecordSource(QStringLiteral("strana"));
    RecordSet& set = refreshed(deposits_);
    ASSERT_TRUE(set.updateRecord(1, {QStringLiteral("z"), 3.0}).ok());
    EXPECT_EQ(fileRows(kFile, "SELECT rowid, valore FROM strana ORDER BY _rowid_"),
              QStringList({"x|1.00", "z|3.00"}));
}

// The rows a read is told to expect come from the span of the rowids: rowids far apart, at both
// ends of their range, or a span wider than the file could hold, still read every row, in rowid
// order, and writes still reach them.
TEST_F(DataSourceTest, RowidsFarApartAreAllReadAndWritten)
{
    // The lowest and highest rowids are the ends of the signed 64-bit range. Their difference,
    // 18446744073709551615, does not fit in a signed 64-bit number, so a row count derived from it
    // has to guard against overflow and cannot be used as a size to reserve. Removing Regalo
    // leaves a small gap as well.
    drive_.exec(kFile, QStringLiteral("INSERT INTO versamenti (rowid, datavers, causalevers, "
                                      "importovers) VALUES (-9223372036854775808, '2001-01-01', "
                                      "'Primo', 1), (9223372036854775807, '2003-01-01', 'Ultimo', "
                                      "2), (4611686018427387904, '2002-06-01', 'Lontano', 3);"
                                      "DELETE FROM versamenti WHERE causalevers = 'Regalo'"));
    RecordSet& set = refreshed(deposits_);
    EXPECT_EQ(recordRows(set), QStringList({"2001-01-01|Primo|1.00", "2002-03-13|Stipendio|1000.00",
                                            "2002-02-20|Rimborso|20.25", "2002-06-01|Lontano|3.00",
                                            "2003-01-01|Ultimo|2.00"}));
    // Position 4 is the row with the highest rowid; the query below asks for it by that number, so
    // the whole 64-bit value must have survived in memory.
    ASSERT_TRUE(set.updateRecord(4, {QDate(2003, 1, 2), QStringLiteral("Ultimo"), 4.0}).ok());
    EXPECT_EQ(fileRows(kFile, QStringLiteral("SELECT causalevers, importovers FROM versamenti "
                                             "WHERE rowid = 9223372036854775807")),
              QStringList{"Ultimo|4.00"});
}

// Unlike the fixture above, it creates no account files: each test makes the folder it needs and
// starts with nothing in it.
class CreateDatabaseTest : public testing::Test
{
protected:
    testsupport::DriveRoot drive_;
};

TEST_F(CreateDatabaseTest, CreatesTheSchemaAndRefusesAnExistingFile)
{
    ASSERT_TRUE(QDir(drive_.path()).mkpath(QStringLiteral("Dati")));
    const QString path = QStringLiteral("C:\\Dati\\nuovo.mdb");
    ASSERT_TRUE(platform::createDatabase(path, QString::fromUtf8(ledger::kAccountSchema)).ok());
    EXPECT_TRUE(platform::fileExists(path));
    // This row does two jobs: it shows that the script made the table, and the count at the end
    // shows that the refused second call neither emptied nor replaced the file.
    drive_.exec(path, QStringLiteral("INSERT INTO prelievi VALUES ('2002-01-01', 'x', 1)"));

    const auto again = platform::createDatabase(path, QString::fromUtf8(ledger::kAccountSchema));
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().userMessage,
              QStringLiteral("Il file dei dati \"C:\\Dati\\nuovo.mdb\" esiste già."));
    EXPECT_EQ(fileRows(path, QStringLiteral("SELECT count(*) FROM prelievi")), QStringList({"1"}));
}

TEST_F(CreateDatabaseTest, FailedScriptOrMissingFolderLeavesNoFile)
{
    ASSERT_TRUE(QDir(drive_.path()).mkpath(QStringLiteral("Dati")));
    const QString path = QStringLiteral("C:\\Dati\\rotto.mdb");
    // The first statement succeeds and the second fails on the repeated table name, so the failure
    // comes when part of the schema has already been carried out.
    const auto status =
        platform::createDatabase(path, QStringLiteral("CREATE TABLE a (x); CREATE TABLE a (y);"));
    ASSERT_FALSE(status.ok());
    EXPECT_FALSE(platform::fileExists(path));
    // The whole folder must be empty, which also rules out a journal or a temporary file left
    // beside the missing database.
    EXPECT_TRUE(QDir(drive_.file(QStringLiteral("Dati"))).isEmpty());

    // A missing folder is an error and is not created on the way.
    const auto noFolder = platform::createDatabase(QStringLiteral("C:\\Manca\\a.mdb"),
                                                   QString::fromUtf8(ledger::kAccountSchema));
    ASSERT_FALSE(noFolder.ok());
    EXPECT_FALSE(QDir(drive_.file(QStringLiteral("Manca"))).exists());
}

// SQLite once created the file itself: through a link to nothing it made the link's target,
// wherever it pointed, and a failure then removed the link.
TEST_F(CreateDatabaseTest, LinkToNothingIsRefusedAndItsTargetNotMade)
{
    ASSERT_TRUE(QDir(drive_.path()).mkpath(QStringLiteral("Dati")));
    // A name beside the drive's folder, outside the drive, that includes the folder's own name so
    // that runs with different folders do not meet on the same file.
    const QString outside = drive_.path() + QStringLiteral("/../fuori-") +
                            QFileInfo(drive_.path()).fileName() + QStringLiteral(".mdb");
    const QString link = drive_.file(QStringLiteral("Dati/nuovo.mdb"));
    // The first argument is the target, which does not exist. A test for existence that follows
    // links answers no for such a link, so the name has to be checked as taken in another way.
    ASSERT_TRUE(QFile::link(outside, link));
    const auto status = platform::createDatabase(QStringLiteral("C:\\Dati\\nuovo.mdb"),
                                                 QString::fromUtf8(ledger::kAccountSchema));
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().userMessage,
              QStringLiteral("Il file dei dati \"C:\\Dati\\nuovo.mdb\" esiste già."));
    // exists() follows links, so it is asked about the target itself; the link is then checked
    // separately and must still be there.
    EXPECT_FALSE(QFileInfo::exists(outside));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

// A journal or log beside a missing file is what is left of an earlier file of that name; SQLite
// deleted it on creating the new file.
TEST_F(CreateDatabaseTest, LeftoverJournalOfAnEarlierFileIsLeftAlone)
{
    ASSERT_TRUE(QDir(drive_.path()).mkpath(QStringLiteral("Dati")));
    // The three names SQLite gives to files beside a database: the write-ahead log, the rollback
    // journal and the shared memory file. Any one of them is enough to refuse, and the message
    // must name the one found.
    for (const char* suffix : {"-wal", "-journal", "-shm"}) {
        SCOPED_TRACE(suffix);
        const QString leftover = drive_.file(QStringLiteral("Dati/vecchio.mdb") + suffix);
        QFile file(leftover);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, 'w'));
        file.close();
        const auto status = platform::createDatabase(QStringLiteral("C:\\Dati\\vecchio.mdb"),
                                                     QString::fromUtf8(ledger::kAccountSchema));
        ASSERT_FALSE(status.ok());
        EXPECT_TRUE(status.error().userMessage.contains(QStringLiteral("vecchio.mdb") + suffix));
        // An unchanged size shows that the leftover was neither deleted nor started afresh, and
        // the database itself must not have appeared beside it.
        EXPECT_EQ(QFileInfo(leftover).size(), 8192);
        EXPECT_FALSE(QFileInfo::exists(drive_.file(QStringLiteral("Dati/vecchio.mdb"))));
        // Cleared before the next round, so each suffix is tried alone and the final creation
        // finds the name free.
        ASSERT_TRUE(QFile::remove(leftover));
    }
    EXPECT_TRUE(platform::createDatabase(QStringLiteral("C:\\Dati\\vecchio.mdb"),
                                         QString::fromUtf8(ledger::kAccountSchema))
                    .ok());
    // In Qt's permission flags, written in hexadecimal, 0x0070 covers the group and 0x0007
    // everyone else. Nothing may be left under that mask: the new ledger is open to its owner
    // alone.
    EXPECT_EQ(QFileInfo(drive_.file(QStringLiteral("Dati/vecchio.mdb"))).permissions() & 0x0077,
              QFileDevice::Permissions());
}

} // namespace
