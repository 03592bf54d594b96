// The spreadsheet readers on files other programs wrote: the workbook LibreOffice saved as XLSX
// and as XLS from fixtures/estratto.fods (soffice --headless --convert-to xlsx|xls), a bank's
// "Excel" export that is an HTML page in Windows-1252, and pages as banks write them.

#include "statements/spreadsheettable.h"
#include "support/qtprinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

const QString kFixtures = QStringLiteral(SOURCE_DIR "/tests/statements/fixtures/");

// Each row as "line:cell|cell|…", so a table is compared whole and a failure shows where.
QStringList shown(const statements::StatementTable& table)
{
    QStringList rows;
    for (const statements::TableRow row : table)
        rows << QString::number(row.line()) + QLatin1Char(':') + row.cells().join(QLatin1Char('|'));
    return rows;
}

QByteArray fixture(const QString& name)
{
    QFile file(kFixtures + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// The statement the fixture workbook holds, as both spreadsheet formats must give it: the title
// rows with the blank between their cells, the blank row 3 left out, the empty column C kept in
// its place, dates as dd/mm/yyyy whatever their format, amounts with a point, the formula's total
// as the sheet shows it, the description's blanks trimmed.
const QStringList kWorkbookRows{
    QStringLiteral("1:Banca Esempio S.p.A. - Estratto conto"),
    QStringLiteral("2:Conto n. 000012345678||Periodo dal 01/03/2026 al 31/03/2026"),
    QStringLiteral("4:Data operazione|Data valuta||Descrizione|Importo (EUR)"),
    QStringLiteral("5:02/03/2026|02/03/2026||PAGAMENTO POS CAFFÈ CENTRALE|-3.5"),
    QStringLiteral("6:05/03/2026|06/03/2026||BONIFICO STIPENDIO|1850"),
    QStringLiteral("7:10/03/2026|11/03/2026||ADDEBITO \"LUCE & GAS\" <marzo>|-1234.56"),
    QStringLiteral("8:31/03/2026|31/03/2026||COMMISSIONI|-0.1"),
    QStringLiteral("9:Totale||||611.84"),
};

// FreeXL gives no value for a formula's cell: the XLS total row holds its label alone.
QStringList withoutFormulas(QStringList rows)
{
    rows.last() = QStringLiteral("9:Totale");
    return rows;
}

struct WorkbookFile {
    const char* name;
    const char* file;
    platform::Result<statements::StatementTable> (*read)(const QString&);
    QStringList rows;
};

class LibreOfficeWorkbook : public testing::TestWithParam<WorkbookFile>
{
};

TEST_P(LibreOfficeWorkbook, GivesTheFirstSheetCellByCell)
{
    const auto read = GetParam().read(kFixtures + QLatin1String(GetParam().file));
    ASSERT_TRUE(read.ok()) << read.error().userMessage.toStdString();
    EXPECT_EQ(shown(read.value()), GetParam().rows);
    EXPECT_TRUE(read.value().encoding.isEmpty());
}

// A file cut short, as an interrupted download leaves it, is refused with a message, never read in
// part.
TEST_P(LibreOfficeWorkbook, RefusesTheFileCutShort)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QLatin1String(GetParam().file));
    const QByteArray whole = fixture(QLatin1String(GetParam().file));
    QFile cut(path);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(whole.left(whole.size() / 2));
    cut.close();
    const auto read = GetParam().read(path);
    ASSERT_FALSE(read.ok());
    EXPECT_TRUE(read.error().userMessage.contains(QLatin1String(GetParam().file)))
        << read.error().userMessage.toStdString();
}

const WorkbookFile kWorkbookFiles[] = {
    {"Xlsx", "estratto.xlsx", statements::readXlsx, kWorkbookRows},
    {"Xls", "estratto.xls", statements::readXls, withoutFormulas(kWorkbookRows)},
};
INSTANTIATE_TEST_SUITE_P(Formats, LibreOfficeWorkbook, testing::ValuesIn(kWorkbookFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// Each reader refuses a file of the other kinds, and a missing one, with an Italian message.
TEST(SpreadsheetReaders, RefuseFilesOfAnotherKind)
{
    const QString xlsx = kFixtures + QStringLiteral("estratto.xlsx");
    const QString xls = kFixtures + QStringLiteral("estratto.xls");
    const QString html = kFixtures + QStringLiteral("estratto-banca.xls");
    const QString missing = kFixtures + QStringLiteral("non-esiste.xlsx");
    for (const QString& path : {xls, html}) {
        const auto read = statements::readXlsx(path);
        ASSERT_FALSE(read.ok()) << path.toStdString();
        EXPECT_TRUE(read.error().userMessage.contains(QString::fromUtf8("non è un file XLSX")));
    }
    for (const QString& path : {xlsx, html}) {
        const auto read = statements::readXls(path);
        ASSERT_FALSE(read.ok()) << path.toStdString();
        EXPECT_TRUE(read.error().userMessage.contains(QString::fromUtf8("non è un file XLS ")));
    }
    for (const auto& read : {statements::readXlsx(missing), statements::readXls(missing)}) {
        ASSERT_FALSE(read.ok());
        EXPECT_TRUE(read.error().userMessage.contains(QLatin1String("non-esiste.xlsx")));
    }
}

// XLS files of a few KiB whose sheet declares more cells than the limit: every row and column
// BIFF allows (65536 × 256, written by LibreOffice from fixtures/foglio-intero.fods with one cell
// in the last place), and 70,000 × 40 in a workbook stream small enough for the compound file's
// mini stream (fixtures/ministream-xls.py). FreeXL would lay out that many cells on opening
// them, so they are refused before.
TEST(SpreadsheetReaders, RefusesAnXlsDeclaringAFullSheet)
{
    for (const char* name : {"foglio-intero.xls", "ministream.xls"}) {
        const auto read = statements::readXls(kFixtures + QLatin1String(name));
        ASSERT_FALSE(read.ok()) << name;
        EXPECT_TRUE(read.error().userMessage.contains(QLatin1String("troppe celle")))
            << read.error().userMessage.toStdString();
    }
}

// The bank's page: a heading table above the movements (the table with more rows is taken),
// Windows-1252 though the page says ISO-8859-1 (the euro sign is 0x80), cells spanning columns,
// line breaks and runs of blanks in a cell, non-breaking spaces as blanks, cells left unclosed.
TEST(HtmlTable, ReadsTheBankPageAsTheBankShowsIt)
{
    const auto read = statements::readHtmlTable(fixture(QStringLiteral("estratto-banca.xls")));
    ASSERT_TRUE(read.ok()) << read.error().userMessage.toStdString();
    EXPECT_EQ(read.value().encoding, QLatin1String("Windows-1252"));
    EXPECT_EQ(shown(read.value()),
              (QStringList{
                  QStringLiteral("1:Intestatario: MARIO ROSSI"),
                  QStringLiteral("2:Conto n.||000012345678"),
                  QStringLiteral("3:Data contabile|Data valuta||Descrizione operazione|Importo €"),
                  QStringLiteral("4:02/03/2026|02/03/2026||PAGAMENTO POS CAFFÈ CENTRALE|-3,50"),
                  QStringLiteral("5:05/03/2026|06/03/2026||BONIFICO STIPENDIO|1.850,00"),
                  QStringLiteral("6:10/03/2026|11/03/2026||ADDEBITO \"LUCE & GAS\" € 12|-1.234,56"),
                  QStringLiteral("7:Totale||||611,84"),
              }));
}

struct PageCase {
    const char* name;
    QByteArray page;
    QStringList rows;
    const char* encoding;
};

class HtmlPages : public testing::TestWithParam<PageCase>
{
};

TEST_P(HtmlPages, GiveTheirLargestTable)
{
    const auto read = statements::readHtmlTable(GetParam().page);
    ASSERT_TRUE(read.ok()) << read.error().userMessage.toStdString();
    EXPECT_EQ(shown(read.value()), GetParam().rows);
    EXPECT_EQ(read.value().encoding, QLatin1String(GetParam().encoding));
}

const PageCase kPages[] = {
    {"Utf8WithoutDeclaration",
     QByteArray("<table><tr><td>CAFF\xC3\x88</td><td>1</td></tr></table>"),
     {QStringLiteral("1:CAFFÈ|1")},
     "UTF-8"},
    {"Windows1252WithoutDeclaration",
     QByteArray("<table><tr><td>CAFF\xC8 \x80 3</td></tr></table>"),
     {QStringLiteral("1:CAFFÈ € 3")},
     "Windows-1252"},
    {"Html5CharsetUtf8",
     QByteArray("<html><head><meta charset=\"utf-8\"></head><table><tr><td>\xE2\x82\xAC</td></tr>"
                "</table>"),
     {QStringLiteral("1:€")},
     "UTF-8"},
    {"Utf16WithByteOrderMark",
     QByteArray("\xFF\xFE<\0t\0a\0b\0l\0e\0>\0<\0t\0r\0>\0<\0t\0d\0>\0\xC8\0<\0/\0t\0d\0>\0<\0/\0t"
                "\0r\0>\0<\0/\0t\0a\0b\0l\0e\0>\0",
                58),
     {QStringLiteral("1:È")},
     "UTF-16"},
    // A byte Windows-1252 leaves undefined, a broken UTF-8 sequence, a NUL: each costs one
    // character, never the rows after it.
    {"UndefinedByteCostsOneCharacter",
     QByteArray("<meta charset=windows-1252><table><tr><td>A\x8D B</td></tr><tr><td>C</td></tr>"
                "</table>"),
     {QStringLiteral("1:A\u008D B"), QStringLiteral("2:C")},
     "Windows-1252"},
    {"BrokenUtf8AndNul",
     QByteArray("<meta charset=\"utf-8\"><table><tr><td>A\xFF\0B</td></tr><tr><td>C</td></tr>"
                "</table>",
                78),
     {QStringLiteral("1:A\uFFFD\uFFFDB"), QStringLiteral("2:C")},
     "UTF-8"},
    // A cell spanning two rows leaves its column blank in the row below; one spanning columns
    // leaves blanks after it; empty rows are left out but keep their numbers.
    {"SpansKeepColumnsInPlace",
     QByteArray("<table><tr><td rowspan=2>A</td><td colspan=2>B</td><td>C</td></tr>"
                "<tr><td>D</td><td>E</td></tr><tr></tr><tr><td> </td></tr><tr><td>F</td></tr>"
                "</table>"),
     {QStringLiteral("1:A|B||C"), QStringLiteral("2:|D|E"), QStringLiteral("5:F")},
     "UTF-8"},
    // The movements' table nested in a layout table is taken alone: the outer cell holding it
    // is not a cell of its rows, and scripts are no text.
    {"NestedTableTakenAlone",
     QByteArray("<table><tr><td>menu<table><tr><th>Data</th><th>Importo</th></tr>"
                "<tr><td>01/02/2026</td><td>-5<script>x()</script></td></tr>"
                "<tr><td>02/02/2026</td><td>7</td></tr></table></td></tr></table>"),
     {QStringLiteral("1:Data|Importo"), QStringLiteral("2:01/02/2026|-5"),
      QStringLiteral("3:02/02/2026|7")},
     "UTF-8"},
};
INSTANTIATE_TEST_SUITE_P(Pages, HtmlPages, testing::ValuesIn(kPages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HtmlTable, RefusesAPageWithoutATable)
{
    for (const QByteArray& page :
         {QByteArray(), QByteArray("<html><body><p>Nessun movimento</p></body></html>"),
          QByteArray("<table></table>"), QByteArray("\x00\x01\x02", 3)}) {
        const auto read = statements::readHtmlTable(page);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error().userMessage,
                  QLatin1String("La pagina HTML non contiene alcuna tabella."));
    }
}

// Cells spanning a thousand columns and a page over the size limit are refused, not laid out.
TEST(HtmlTable, RefusesWhatWouldTakeTheMachine)
{
    QByteArray wide("<table><tr>");
    for (int i = 0; i < 40; ++i)
        wide += "<td colspan=1000>x</td>";
    wide += "</tr></table>";
    const auto tooWide = statements::readHtmlTable(wide);
    ASSERT_FALSE(tooWide.ok());
    EXPECT_TRUE(tooWide.error().userMessage.contains(QLatin1String("troppe celle")));

    const QByteArray huge =
        QByteArray("<table><tr><td>") + QByteArray(64 * 1024 * 1024, 'x') + "</td></tr></table>";
    const auto tooLarge = statements::readHtmlTable(huge);
    ASSERT_FALSE(tooLarge.ok());
    EXPECT_TRUE(tooLarge.error().userMessage.contains(QLatin1String("troppo grande")));
}

} // namespace
