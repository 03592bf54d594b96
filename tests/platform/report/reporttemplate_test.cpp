/*
 * Checks that a report template's text is parsed into settings, that those settings written out
 * and parsed again give the same values, and that faulty text or files are refused with an exact
 * Italian message. The parsing tests work in memory, mostly on one good template, which a table of
 * cases damages one fault at a time. The file tests first write bytes under a test drive root and
 * then load them by a C: path, so they also cover path lookup, encoding and size. Results are
 * tested with ok() before value() or error() is read.
 */
#include "platform/report/reporttemplate.h"
#include "printing/templatefiles.h"
#include "support/driveroot.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using platform::ColumnFormat;
using platform::loadReportTemplate;
using platform::parseReportTemplate;

namespace
{

const char* const kGood = R"(# deposits of one account
report = 1
Title    =  c/c 4827 - Versamenti
database = C:\Quilvarasto\04827.mdb
table    = versamenti

column   = datavers | Data | 25 | left | date
column   = causalevers | Causale | 120.5 | left | text
column   = importovers | Importo | 35 | right | #,##0.00
sort     = datavers
sort     = importovers descending
total    = importovers
)";

// Covers key matching without regard to case and the trimming of blanks: "Title    =  c/c 4827 -
// Versamenti" must give a title with no leading space.
TEST(ReportTemplateParse, ReadsEverySetting)
{
    auto parsed = parseReportTemplate(QString::fromUtf8(kGood));
    // An ASSERT ends the test here on failure, so value() below is not reached for a refused
    // template, and the log shows the parser's own message.
    ASSERT_TRUE(parsed.ok()) << parsed.error().userMessage.toStdString();
    const platform::ReportTemplate& t = parsed.value();
    EXPECT_EQ(t.title, QStringLiteral("c/c 4827 - Versamenti"));
    EXPECT_EQ(t.database, QStringLiteral("C:\\Quilvarasto\\04827.mdb"));
    EXPECT_EQ(t.table, QStringLiteral("versamenti"));
    ASSERT_EQ(t.columns.size(), 3);
    EXPECT_EQ(t.columns[0].format, ColumnFormat::Date);
    EXPECT_EQ(t.columns[1].caption, QStringLiteral("Causale"));
    EXPECT_DOUBLE_EQ(t.columns[1].widthMm, 120.5);
    EXPECT_EQ(t.columns[1].format, ColumnFormat::Text);
    EXPECT_EQ(t.columns[2].alignment, Qt::AlignRight);
    EXPECT_EQ(t.columns[2].format, ColumnFormat::Number);
    // A format that is neither text nor date is taken as a number pattern, and the pattern itself
    // is kept as written beside the Number format.
    EXPECT_EQ(t.columns[2].numberPattern, QStringLiteral("#,##0.00"));
    ASSERT_EQ(t.sort.size(), 2);
    // A sort line without a direction is ascending; the second line carries the word descending
    // and sets the flag.
    EXPECT_FALSE(t.sort[0].descending);
    EXPECT_TRUE(t.sort[1].descending);
    EXPECT_EQ(t.totals, QStringList{QStringLiteral("importovers")});
}

// Writer and parser must agree: whatever reportTemplateText writes for a standard template,
// parseReportTemplate has to read back with the same values.
TEST(ReportTemplateParse, StandardTemplatesReadBackAsWritten)
{
    for (const printing::TemplateFile& file : printing::standardTemplates()) {
        SCOPED_TRACE(file.path.toStdString());
        auto parsed = parseReportTemplate(platform::reportTemplateText(file.content));
        ASSERT_TRUE(parsed.ok()) << parsed.error().userMessage.toStdString();
        const platform::ReportTemplate& t = parsed.value();
        EXPECT_EQ(t.title, file.content.title);
        EXPECT_EQ(t.database, file.content.database);
        EXPECT_EQ(t.table, file.content.table);
        // The sizes must match before the loop, because it uses one index for both column lists.
        ASSERT_EQ(t.columns.size(), file.content.columns.size());
        for (int c = 0; c < t.columns.size(); ++c) {
            EXPECT_EQ(t.columns[c].field, file.content.columns[c].field);
            EXPECT_EQ(t.columns[c].caption, file.content.columns[c].caption);
            EXPECT_DOUBLE_EQ(t.columns[c].widthMm, file.content.columns[c].widthMm);
            EXPECT_EQ(t.columns[c].alignment, file.content.columns[c].alignment);
            EXPECT_EQ(t.columns[c].format, file.content.columns[c].format);
            EXPECT_EQ(t.columns[c].numberPattern, file.content.columns[c].numberPattern);
        }
        EXPECT_EQ(t.totals, file.content.totals);
    }
}

// Found by fuzzing: the width was written back with six digits, so a template saved and read
// again printed its columns at other widths.
TEST(ReportTemplateParse, WrittenBackWidthKeepsEveryDigit)
{
    // Cut to six significant digits, 0.6666666 would become 0.666667, 120.123456789 would become
    // 120.123 and 999.9999999999 would become 1000. The value 0.001 survives such a cut and covers
    // a small width.
    for (const char* width : {"0.6666666", "120.123456789", "999.9999999999", "0.001"}) {
        SCOPED_TRACE(width);
        QString text = QString::fromUtf8(kGood);
        // The bars in the search text tie the change to the width part of the second column, which
        // is why columns[1] is checked at the end.
        text.replace(QStringLiteral("| 120.5 |"), QStringLiteral("| %1 |").arg(width));
        const auto parsed = parseReportTemplate(text);
        ASSERT_TRUE(parsed.ok()) << parsed.error().userMessage.toStdString();
        const auto reread = parseReportTemplate(platform::reportTemplateText(parsed.value()));
        ASSERT_TRUE(reread.ok()) << reread.error().userMessage.toStdString();
        // Compares exactly, unlike EXPECT_DOUBLE_EQ, which lets nearly equal values pass. The
        // expected number is converted straight from the same digits, so a single lost bit fails
        // the test.
        EXPECT_EQ(reread.value().columns[1].widthMm, QByteArray(width).toDouble());
    }
}

struct BadTemplate {
    // Becomes the last part of the test's name, so it must be unique in the table and use only
    // letters and digits.
    const char* name;
    const char* replace; // line of kGood to change ("" for none)
    // Text put in place of the piece found, or the whole template when there is nothing to
    // replace.
    const char* with;
    // The complete expected message, compared character for character, including the line number
    // and the quoted value.
    const char* message;
};

class BadReportTemplate : public testing::TestWithParam<BadTemplate>
{
};

TEST_P(BadReportTemplate, IsRefusedNamingTheLineAndTheFault)
{
    const BadTemplate& c = GetParam();
    QString text = QString::fromUtf8(kGood);
    if (*c.replace) {
        // Guards against a case that no longer fits kGood: replace() would then change nothing,
        // and the good template would parse without showing why the case failed.
        ASSERT_TRUE(text.contains(QString::fromUtf8(c.replace)));
        text.replace(QString::fromUtf8(c.replace), QString::fromUtf8(c.with));
    } else {
        text = QString::fromUtf8(c.with);
    }
    auto parsed = parseReportTemplate(text);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error().userMessage, QString::fromUtf8(c.message));
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadReportTemplate,
    testing::Values(
        BadTemplate{"MisspeltKey", "table    = versamenti", "tabel = versamenti",
                    "riga 5: chiave «tabel» sconosciuta"},
        BadTemplate{"NoEquals", "table    = versamenti", "table versamenti",
                    "riga 5: manca «=»: ogni riga è chiave = valore"},
        BadTemplate{"OtherVersion", "report = 1", "report = 2",
                    "riga 2: versione del modello «2» non prevista (attesa 1)"},
        BadTemplate{"NotATemplate", "", "Questo è un file di appunti\n",
                    "riga 1: manca «=»: ogni riga è chiave = valore"},
        BadTemplate{"VersionNotFirst", "", "title = x\nreport = 1\n",
                    "riga 1: il modello deve iniziare con «report = 1»"},
        BadTemplate{"Empty", "", "\n# nothing\n", "il modello è vuoto: manca «report = 1»"},
        BadTemplate{"TitleTwice", "table    = versamenti", "title = due",
                    "riga 5: «title» compare due volte"},
        BadTemplate{"NoTable", "table    = versamenti", "", "manca «table»"},
        BadTemplate{"EmptyDatabase", "database = C:\\Quilvarasto\\04827.mdb",
                    "database =", "riga 4: «database» senza valore"},
        BadTemplate{"ColumnPartsMissing", "causalevers | Causale | 120.5 | left | text",
                    "causalevers | Causale | 120.5 | left",
                    "riga 8: una colonna si scrive campo | titolo | larghezza | allineamento | "
                    "formato (cinque parti, trovate 4)"},
        BadTemplate{"ZeroWidth", "120.5 | left", "0 | left",
                    "riga 8: larghezza «0» non valida: un numero di millimetri maggiore di zero"},
        BadTemplate{
            "WordWidth", "120.5 | left", "wide | left",
            "riga 8: larghezza «wide» non valida: un numero di millimetri maggiore di zero"},
        BadTemplate{"Alignment", "120.5 | left", "120.5 | middle",
                    "riga 8: allineamento «middle» sconosciuto: left, center o right"},
        BadTemplate{"Format", "| 35 | right | #,##0.00", "| 35 | right | euro",
                    "riga 9: formato «euro» sconosciuto: text, date o un modello di numero come "
                    "#,##0.00"},
        BadTemplate{"SameFieldTwice", "column   = causalevers", "column   = datavers",
                    "riga 8: il campo «datavers» ha già una colonna"},
        BadTemplate{"SortDirection", "importovers descending", "importovers downwards",
                    "riga 11: ordinamento «downwards» sconosciuto: ascending o descending"},
        BadTemplate{"TotalNotAColumn", "total    = importovers", "total = saldo",
                    "riga 12: il totale «saldo» non è una colonna scritta prima"},
        BadTemplate{"TotalOfText", "total    = importovers", "total = causalevers",
                    "riga 12: il totale «causalevers» è una colonna senza formato numerico"},
        // A template is outside input: its database stays a file of drive C.
        BadTemplate{"DatabaseOnAnotherDrive", "C:\\Quilvarasto\\04827.mdb",
                    "D:\\Quilvarasto\\04827.mdb",
                    "riga 4: il database «D:\\Quilvarasto\\04827.mdb» non è sul disco C:"},
        BadTemplate{"DatabaseClimbingFolders", "C:\\Quilvarasto\\04827.mdb",
                    "C:\\Quilvarasto\\..\\..\\04827.mdb",
                    "riga 4: il database «C:\\Quilvarasto\\..\\..\\04827.mdb» risale di "
                    "cartella con «..»"},
        BadTemplate{"RelativeDatabaseClimbingFolders", "C:\\Quilvarasto\\04827.mdb",
                    "..\\04827.mdb",
                    "riga 4: il database «..\\04827.mdb» risale di cartella con «..»"},
        BadTemplate{"DatabaseWithSlashes", "C:\\Quilvarasto\\04827.mdb",
                    "C:\\Quilvarasto/../../04827.mdb",
                    "riga 4: il database «C:\\Quilvarasto/../../04827.mdb» contiene «/»: le "
                    "cartelle si separano con «\\»"},
        BadTemplate{"SortOnOneFieldTwice", "sort     = importovers descending",
                    "sort = DATAVERS descending",
                    "riga 11: il campo «DATAVERS» è già un ordinamento"},
        BadTemplate{"TotalTwice", "total    = importovers",
                    "total = importovers\ntotal = importovers",
                    "riga 13: il totale «importovers» compare due volte"}),
    [](const testing::TestParamInfo<BadTemplate>& info) { return info.param.name; });

// Gives each test its own drive object, since googletest builds a new fixture for every test;
// files written by one test are not expected by another.
class ReportTemplateFile : public testing::Test
{
protected:
    // Takes a path relative to the drive root with forward slashes. Only the Quilvarasto folder is
    // created, so a file in another folder would fail to open. The QFile is closed when the
    // function returns, so the bytes are written out before a test loads the file.
    void write(const QString& relative, const QByteArray& bytes)
    {
        QDir(drive.path()).mkpath(QStringLiteral("Quilvarasto"));
        QFile file(drive.file(relative));
        // A failure here leaves only this helper, not the calling test, which then goes on to load
        // a file that was not written.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    testsupport::DriveRoot drive;
};

TEST_F(ReportTemplateFile, IsFoundByItsProgramPathWithoutRegardToCase)
{
    write(QStringLiteral("Quilvarasto/4827versamenti.rpt"), QByteArray("\xEF\xBB\xBF") + kGood);
    // Folder and file name differ in case from what was written, so on a case-sensitive file
    // system the loader has to search for the match instead of opening the path as given.
    auto loaded = loadReportTemplate(QStringLiteral("c:\\QUILVARASTO\\4827Versamenti.rpt"));
    ASSERT_TRUE(loaded.ok()) << loaded.error().userMessage.toStdString();
    EXPECT_EQ(loaded.value().table, QStringLiteral("versamenti"));
}

TEST_F(ReportTemplateFile, WindowsLineEndsAreRead)
{
    QByteArray bytes(kGood);
    // A carriage return left at the end of a line would become part of the last value, such as the
    // version number or a column's format, and the template would be refused.
    bytes.replace("\n", "\r\n");
    write(QStringLiteral("Quilvarasto/t.rpt"), bytes);
    auto loaded = loadReportTemplate(QStringLiteral("C:\\Quilvarasto\\t.rpt"));
    ASSERT_TRUE(loaded.ok()) << loaded.error().userMessage.toStdString();
    EXPECT_EQ(loaded.value().columns.size(), 3);
}

TEST_F(ReportTemplateFile, DatabaseOnDriveCWithoutClimbingIsAccepted)
{
    // Accepted forms are a full path in either case, a bare file name, a path with a single dot
    // folder, and a path from the root without a drive letter. Only the two-dot folder and other
    // drives are refused in the table above.
    for (const char* database :
         {"C:\\Quilvarasto\\04827.mdb", "c:\\QUILVARASTO\\04827.mdb", "04827.mdb",
          "Quilvarasto\\.\\04827.mdb", "\\Quilvarasto\\04827.mdb"}) {
        SCOPED_TRACE(database);
        QString text = QString::fromUtf8(kGood);
        text.replace(QStringLiteral("C:\\Quilvarasto\\04827.mdb"), QString::fromUtf8(database));
        auto parsed = parseReportTemplate(text);
        ASSERT_TRUE(parsed.ok()) << parsed.error().userMessage.toStdString();
        // The path is kept exactly as written; checking it must not change its case or resolve the
        // dot.
        EXPECT_EQ(parsed.value().database, QString::fromUtf8(database));
    }
}

TEST_F(ReportTemplateFile, HugeOrBinaryFilesAreRefusedUnread)
{
    // Text that would parse, but far beyond any template.
    QByteArray huge(kGood);
    // Stops at the first size above 262144 bytes. Each added line has 55 bytes, so the file ends
    // at most 55 bytes over the limit, and being comments the lines add no fault of their own.
    while (huge.size() <= 256 * 1024)
        huge += "# commento di riempimento per un modello troppo grande\n";
    write(QStringLiteral("Quilvarasto/huge.rpt"), huge);
    // Bytes of a picture, and zeros: the second is valid UTF-8 but no text.
    write(QStringLiteral("Quilvarasto/picture.rpt"),
          QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x01\0", 20));
    // Well below the size limit and valid UTF-8, so only a check for zero bytes can refuse it.
    write(QStringLiteral("Quilvarasto/zeros.rpt"), QByteArray(4096, '\0'));
    // One zero byte inside an otherwise good template is enough for refusal. The length 11 is
    // given because the text would otherwise end at the zero, after Vers.
    write(QStringLiteral("Quilvarasto/nul.rpt"),
          QByteArray(kGood).replace(QByteArray("Versamenti"), QByteArray("Vers\0amenti", 11)));
    // The picture holds both an invalid first byte and zeros, yet the expected message is about
    // UTF-8, so that check must come before the one for zero bytes.
    const struct {
        const char* path;
        const char* message;
    } cases[] = {
        {"C:\\Quilvarasto\\huge.rpt",
         "Il modello di stampa «C:\\Quilvarasto\\huge.rpt» non è un modello: è troppo grande."},
        {"C:\\Quilvarasto\\picture.rpt",
         "Il modello di stampa «C:\\Quilvarasto\\picture.rpt» non si "
         "può leggere: non è testo UTF-8."},
        {"C:\\Quilvarasto\\zeros.rpt",
         "Il modello di stampa «C:\\Quilvarasto\\zeros.rpt» non si può "
         "leggere: non è un file di testo."},
        {"C:\\Quilvarasto\\nul.rpt", "Il modello di stampa «C:\\Quilvarasto\\nul.rpt» non si può "
                                     "leggere: non è un file di testo."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto loaded = loadReportTemplate(QString::fromUtf8(c.path));
        ASSERT_FALSE(loaded.ok());
        EXPECT_EQ(loaded.error().userMessage, QString::fromUtf8(c.message));
    }
}

TEST_F(ReportTemplateFile, FaultsNameTheFile)
{
    // In UTF-8 the byte E0 opens a three-byte character, but a line end follows it, so decoding
    // fails. The encoding fault is reported before the settings this short text lacks.
    write(QStringLiteral("Quilvarasto/latin1.rpt"), QByteArray("report = 1\ntitle = Citt\xE0\n"));
    write(QStringLiteral("Quilvarasto/typo.rpt"),
          QByteArray(kGood).replace("sort     = datavers\n", "srot = datavers\n"));
    // The first path was never written. The second is the folder itself, which exists only because
    // write() created it, so the writes have to come first.
    const struct {
        const char* path;
        const char* message;
    } cases[] = {
        {"C:\\Quilvarasto\\4827prelievi.rpt",
         "Il modello di stampa «C:\\Quilvarasto\\4827prelievi.rpt» non esiste."},
        {"C:\\Quilvarasto", "Il modello di stampa «C:\\Quilvarasto» non è un file."},
        {"C:\\Quilvarasto\\latin1.rpt",
         "Il modello di stampa «C:\\Quilvarasto\\latin1.rpt» non si può leggere: non è testo "
         "UTF-8."},
        {"C:\\Quilvarasto\\typo.rpt", "Il modello di stampa «C:\\Quilvarasto\\typo.rpt» non si "
                                      "può leggere: riga 10: chiave «srot» sconosciuta."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto loaded = loadReportTemplate(QString::fromUtf8(c.path));
        ASSERT_FALSE(loaded.ok());
        EXPECT_EQ(loaded.error().userMessage, QString::fromUtf8(c.message));
    }
}

} // namespace
