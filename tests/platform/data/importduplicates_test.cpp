// The duplicate rule of an import, on rows that nearly repeat one in the ledger: each case puts
// one row into the ledger by SQL, imports one row, and holds what is skipped against the rule as
// SQLite states it (the join of the ledger with a table of the waiting rows), in a dry run and in
// an import that writes.
#include "ledger/ledgerimport.h"
#include "support/driveroot.h"

#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>

namespace
{

// Each table entry goes through three judges that must agree: the entry's own expected flag, a
// query run on the account file, and LedgerImport. The fixture builds the file and plants the
// ledger row, importRow turns the rest of the entry into an import row, and the query answers
// before either import runs. The dry run comes before the writing import on the same file, so the
// second result also shows that the first left no row behind. A separate test sends several equal
// rows through one import.
const QString kFile = QStringLiteral("C:\\Quilvarasto\\04827.mdb");

// How the ledger's fields are declared.
enum class Fields { Standard, Untyped, NoCaseText };

// One case. The name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores. The ledger row is pasted into an INSERT as it stands, so its values are
// SQL literals in the order date, text, amount, and each keeps the storage class under test.
struct NearDuplicate {
    const char* name;
    Fields fields;
    const char* ledgerRow; // SQL values of the row in the ledger
    const char* isoDate;   // of the imported row; empty: no date
    const char* description;
    std::optional<std::int64_t> cents;
    bool skipped;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of NearDuplicate;
// without it a failing case would be printed as raw bytes.
void PrintTo(const NearDuplicate& row, std::ostream* out)
{
    *out << row.name;
}

// Amounts meet as whole cents after rounding: 0.125 * 100 = 12.5 rounds to 13, 12.344 gives 1234,
// and -0.001 gives a negative zero, which equals 0. A text counts by its leading number, so
// '1850,10' stands for 1850, matching 185000 cents and not 185010, and 'abc' stands for 0. Two
// absent amounts match, but an absent amount never matches zero, and two absent dates do not
// match.
const NearDuplicate kNearDuplicates[] = {
    {"SameRow", Fields::Standard, "'2024-01-05', 'STIPENDIO', 1850.1", "2024-01-05", "STIPENDIO",
     185010, true},
    {"OtherText", Fields::Standard, "'2024-01-05', 'STIPENDIO', 1850.1", "2024-01-05", "STIPENDI0",
     185010, false},
    {"TextInOtherCase", Fields::Standard, "'2024-01-05', 'stipendio', 1850.1", "2024-01-05",
     "STIPENDIO", 185010, false},
    {"TrailingBlank", Fields::Standard, "'2024-01-05', 'STIPENDIO ', 1850.1", "2024-01-05",
     "STIPENDIO", 185010, false},
    {"OneCentMore", Fields::Standard, "'2024-01-05', 'STIPENDIO', 1850.1", "2024-01-05",
     "STIPENDIO", 185011, false},
    {"OtherDay", Fields::Standard, "'2024-01-06', 'STIPENDIO', 1850.1", "2024-01-05", "STIPENDIO",
     185010, false},
    {"AmountAsNumericText", Fields::Standard, "'2024-01-05', 'STIPENDIO', '1850.10'", "2024-01-05",
     "STIPENDIO", 185010, true},
    {"AmountAsTextWithComma", Fields::Standard, "'2024-01-05', 'STIPENDIO', '1850,10'",
     "2024-01-05", "STIPENDIO", 185000, true},
    {"AmountAsTextWithCommaAndItsCents", Fields::Standard, "'2024-01-05', 'STIPENDIO', '1850,10'",
     "2024-01-05", "STIPENDIO", 185010, false},
    {"AmountNotANumberIsZero", Fields::Standard, "'2024-01-05', 'STIPENDIO', 'abc'", "2024-01-05",
     "STIPENDIO", 0, true},
    {"AmountInteger", Fields::Standard, "'2024-01-05', 'AFFITTO', 650", "2024-01-05", "AFFITTO",
     65000, true},
    {"HalfCentRoundsUp", Fields::Standard, "'2024-01-05', 'X', 0.125", "2024-01-05", "X", 13, true},
    {"BelowHalfACent", Fields::Standard, "'2024-01-05', 'X', 12.344", "2024-01-05", "X", 1234,
     true},
    {"NegativeZeroIsZero", Fields::Standard, "'2024-01-05', 'X', -0.001", "2024-01-05", "X", 0,
     true},
    {"NegativeAmount", Fields::Standard, "'2024-01-05', 'X', -12.5", "2024-01-05", "X", -1250,
     true},
    {"LargestCents", Fields::Standard, "'2023-12-31', 'RIMBORSO', 9999999999999.99", "2023-12-31",
     "RIMBORSO", 999999999999999, true},
    {"BothWithoutAmount", Fields::Standard, "'2024-02-29', 'Caffè', NULL", "2024-02-29", "Caffè",
     std::nullopt, true},
    {"NoAmountAgainstZero", Fields::Standard, "'2024-02-29', 'Caffè', NULL", "2024-02-29", "Caffè",
     0, false},
    {"ZeroAgainstNoAmount", Fields::Standard, "'2024-02-29', 'Caffè', 0", "2024-02-29", "Caffè",
     std::nullopt, false},
    {"BothWithoutDate", Fields::Standard, "NULL, 'X', 1", "", "X", 100, false},
    {"DateAsNumber", Fields::Standard, "20240105, 'X', 1", "2024-01-05", "X", 100, false},
    {"DateWithTime", Fields::Standard, "'2024-01-05 00:00:00', 'X', 1", "2024-01-05", "X", 100,
     false},
    {"BothEmptyText", Fields::Standard, "'2024-01-05', '', 1", "2024-01-05", "", 100, true},
    {"NoTextAgainstEmptyText", Fields::Standard, "'2024-01-05', NULL, 1", "2024-01-05", "", 100,
     false},
    {"TextAsBlob", Fields::Standard, "'2024-01-05', X'5354495045', 1", "2024-01-05", "STIPE", 100,
     false},
    // An imported description has its line ends folded to blanks; the stored one still has it.
    {"AccentedText", Fields::Standard, "'2024-01-05', 'Caffè, brioche\nbar', 1", "2024-01-05",
     "Caffè, brioche bar", 100, true},
    {"UntypedSameRow", Fields::Untyped, "'2024-01-05', 'STIPENDIO', 1850.1", "2024-01-05",
     "STIPENDIO", 185010, true},
    {"UntypedAmountAsText", Fields::Untyped, "'2024-01-05', 'STIPENDIO', '1850.10'", "2024-01-05",
     "STIPENDIO", 185010, true},
    {"UntypedTextStoredAsNumber", Fields::Untyped, "'2024-01-05', 123, 1", "2024-01-05", "123", 100,
     false},
    {"UntypedTextStoredAsReal", Fields::Untyped, "'2024-01-05', 1.5, 1", "2024-01-05", "1.50", 100,
     false},
    {"UntypedTextInOtherCase", Fields::Untyped, "'2024-01-05', 'stipendio', 1", "2024-01-05",
     "STIPENDIO", 100, false},
    {"NoCaseFieldStillByBytes", Fields::NoCaseText, "'2024-01-05', 'stipendio', 1", "2024-01-05",
     "STIPENDIO", 100, false},
    {"NoCaseFieldSameRow", Fields::NoCaseText, "'2024-01-05', 'STIPENDIO', 1", "2024-01-05",
     "STIPENDIO", 100, true},
};

// The row's ledger is left at its default, and an empty date in the case becomes an empty byte
// array, which stands for no date.
ledger::ImportRow importRow(const NearDuplicate& c)
{
    ledger::ImportRow row;
    row.line = 1;
    row.isoDate = QByteArray(c.isoDate);
    row.description = QByteArray(c.description);
    row.cents = c.cents;
    return row;
}

// The rule as SQLite states it: the waiting row in a table declared as the import's, joined with
// the ledger; a stored text is compared with its tabs and line ends folded to blanks, as an
// imported one is.
bool skippedBySqlite(const QString& host, const ledger::ImportRow& row)
{
    // This connection is separate from the import's and is closed before the import opens the
    // file. The temporary table belongs to the connection alone, so asking the question leaves the
    // ledger as it was.
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(host.toUtf8().constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "CREATE TEMP TABLE incoming (d DATE, c TEXT, a REAL)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO incoming VALUES (?1, ?2, ?3)", -1, &s, nullptr);
    // A missing date has to be bound as NULL: NULL = NULL is not true in SQL, which is why
    // BothWithoutDate is not skipped. An empty string would be an ordinary value that can equal
    // another.
    if (row.isoDate.isEmpty())
        sqlite3_bind_null(s, 1);
    else
        sqlite3_bind_text(s, 1, row.isoDate.constData(), int(row.isoDate.size()), SQLITE_STATIC);
    // Bound as text even when empty, so it equals a stored '' but not a stored NULL. SQLITE_STATIC
    // makes no copy, so the row's buffers must stay unchanged until the statement is finalized.
    sqlite3_bind_text(s, 2, row.description.constData(), int(row.description.size()),
                      SQLITE_STATIC);
    if (row.cents)
        sqlite3_bind_double(s, 3, double(*row.cents) / 100.0);
    else
        sqlite3_bind_null(s, 3);
    EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
    sqlite3_finalize(s);
    // The waiting column stands on the left of each text comparison because SQLite takes the
    // collation from the left operand first: its plain binary order then wins over a ledger field
    // declared NOCASE. Only stored text is folded; replace() would turn a number or a blob into
    // text, and 123 would wrongly match "123". Rounding after the multiplication removes binary
    // fractions, so 1850.1 and 185010 cents meet at the same whole number.
    sqlite3_prepare_v2(db,
                       "SELECT EXISTS (SELECT 1 FROM versamenti AS l CROSS JOIN incoming AS i "
                       "ON i.d = l.datavers AND (CASE WHEN typeof(l.causalevers) = 'text' "
                       "THEN i.c = replace(replace(replace(l.causalevers, char(9), ' '), "
                       "char(10), ' '), char(13), ' ') ELSE i.c = l.causalevers END) AND "
                       "((i.a IS NULL AND "
                       "l.importovers IS NULL) OR round(i.a * 100) = round(l.importovers * 100)))",
                       -1, &s, nullptr);
    // SELECT EXISTS yields one row holding 0 or 1 even when nothing matches, so anything but
    // SQLITE_ROW is a failure and not a "no".
    EXPECT_EQ(sqlite3_step(s), SQLITE_ROW);
    const bool skipped = sqlite3_column_int(s, 0) != 0;
    // The statement goes first, since sqlite3_close refuses to close a connection that still has
    // one.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return skipped;
}

// Runs a whole import of a single row: open, add, finish, with the same apply flag at both ends.
// Failures are recorded with EXPECT, because ASSERT cannot be used in a function that returns a
// value; the caller then gets default counts. A non-null shown is incremented once for each row
// the import reports, and must outlive the import.
ledger::ImportCounts importOne(const ledger::ImportRow& row, bool apply, int* shown)
{
    auto import = ledger::LedgerImport::open(
        kFile, {QStringLiteral("versamenti"), QStringLiteral("prelievi")}, apply);
    EXPECT_TRUE(import.ok()) << import.error().detail.toStdString();
    if (!import)
        return {};
    if (shown)
        import.value()->setShown([shown](const ledger::ImportRow&) { ++*shown;
});
EXPECT_TRUE(import.value()->add(row).ok());
auto finished = import.value() -> finish(apply);
EXPECT_TRUE(finished.ok()) << finished.error().detail.toStdString();
return finished ? finished.value() : ledger::ImportCounts{};
} // namespace

class NearDuplicates : public ::testing::TestWithParam<NearDuplicate>
{
protected:
    void SetUp() override
    {
        // The accounts must exist first: the other declarations replace only versamenti, while
        // prelievi keeps the one it was created with.
        drive.createAccounts();
        const char* declared = nullptr;
        switch (GetParam().fields) {
        case Fields::Standard:
            break;
        case Fields::Untyped:
            // Without declared types the fields convert nothing on insert, so '1850.10' stays text
            // and 123 stays an integer.
            declared = "datavers, causalevers, importovers";
            break;
        case Fields::NoCaseText:
            declared = "datavers DATE, causalevers TEXT COLLATE NOCASE, importovers REAL";
            break;
        }
        if (declared)
            drive.exec(kFile, QStringLiteral("DROP TABLE versamenti; CREATE TABLE versamenti (%1)")
                                  .arg(QLatin1String(declared)));
        // The same row in the other ledger, and other rows beside it, count for nothing.
        drive.exec(kFile, QStringLiteral("INSERT INTO versamenti VALUES ('2001-01-01', 'ALTRO', "
                                         "1), (%1), ('2030-01-01', 'ALTRO', NULL);"
                                         "INSERT INTO prelievi VALUES (%2)")
                              .arg(QString::fromUtf8(GetParam().ledgerRow),
                                   QString::fromUtf8(GetParam().ledgerRow)));
    }
    testsupport::DriveRoot drive;
};

TEST_P(NearDuplicates, SkippedExactlyWhenTheLedgerHoldsTheRow)
{
    const ledger::ImportRow row = importRow(GetParam());
    const bool expected = GetParam().skipped;
    // Checked first and fatally, so a wrong entry in the table is not mistaken for a fault of the
    // import. The path is the host's name for the same file that kFile names on drive C.
    ASSERT_EQ(skippedBySqlite(drive.file(QStringLiteral("Quilvarasto/04827.mdb")), row), expected)
        << "the case's expectation is not SQLite's rule";

    int shown = 0;
    // For OtherDay this adds 1 and skips 0. Had the dry run written its row, the import below
    // would find it in the ledger and count 1 duplicate instead.
    const ledger::ImportCounts dry = importOne(row, false, &shown);
    EXPECT_EQ(dry.duplicates, expected ? 1 : 0) << "dry run";
    EXPECT_EQ(dry.added, expected ? 0 : 1) << "dry run";
    EXPECT_EQ(shown, expected ? 0 : 1) << "rows shown in the dry run";

    const ledger::ImportCounts applied = importOne(row, true, nullptr);
    EXPECT_EQ(applied.duplicates, expected ? 1 : 0) << "applied";
    EXPECT_EQ(applied.added, expected ? 0 : 1) << "applied";
}

// The generator names each test after its case, so a failure reads as HalfCentRoundsUp and not as
// an index.
INSTANTIATE_TEST_SUITE_P(Rows, NearDuplicates, ::testing::ValuesIn(kNearDuplicates),
                         [](const auto& info) { return std::string(info.param.name); });

// Rows of one import are compared with the ledger as it was before, never with each other or
// with the rows the import itself wrote; a ledger with no rows takes them all.
TEST(ImportDuplicates, RowsOfOneImportAreNotComparedWithEachOther)
{
    testsupport::DriveRoot drive;
    drive.createAccounts();
    drive.exec(kFile, QStringLiteral("INSERT INTO versamenti VALUES ('2024-01-05', 'A', 1)"));
    // The dry run passes first, with five "B" rows that match nothing: 5 added, 0 duplicates. When
    // writing, the three rows for ledger 0 become "A" and equal the stored row, giving 3
    // duplicates, while the two "B" rows for ledger 1 are both added although they are identical.
    // They would be duplicates had the dry run written them.
    for (const bool apply : {false, true}) {
        auto import = ledger::LedgerImport::open(
            kFile, {QStringLiteral("versamenti"), QStringLiteral("prelievi")}, apply);
        ASSERT_TRUE(import.ok());
        for (const int ledger : {0, 0, 0, 1, 1}) {
            ledger::ImportRow row;
            row.ledger = ledger::Ledger(ledger);
            row.isoDate = "2024-01-05";
            row.description = ledger == 0 && apply ? "A" : "B";
            row.cents = 100;
            ASSERT_TRUE(import.value()->add(row).ok());
        }
        auto counts = import.value()->finish(apply);
        ASSERT_TRUE(counts.ok());
        EXPECT_EQ(counts.value().added, apply ? 2 : 5) << "apply " << apply;
        EXPECT_EQ(counts.value().duplicates, apply ? 3 : 0) << "apply " << apply;
    }
}

} // namespace
