// The XLSX reader on workbooks written here part by part, for what LibreOffice does not write
// (inline strings, rich text, the 1904 date system, built-in formats, cells without references)
// and for hostile files: references outside the sheet, far cells, missing parts, ZIP bombs.

#include "statements/spreadsheettable.h"
#include "support/qtprinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>
#include <utility>
#include <vector>

namespace
{

using Parts = std::vector<std::pair<QString, QByteArray>>;

QStringList shown(const statements::StatementTable& table)
{
    QStringList rows;
    for (const statements::TableRow row : table)
        rows << QString::number(row.line()) + QLatin1Char(':') + row.cells().join(QLatin1Char('|'));
    return rows;
}

const QByteArray kMain = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
const QByteArray kRelations =
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
const QByteArray kRelationType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

QByteArray relationship(const char* id, const char* type, const char* target)
{
    return QByteArray("<Relationship Id=\"") + id + "\" Type=\"" + kRelationType + type +
           "\" Target=\"" + target + "\"/>";
}

QByteArray relationships(const QByteArray& inside)
{
    return "<Relationships "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
           inside + "</Relationships>";
}

// A workbook of one sheet holding sheetData, with the shared strings and the styles given (each
// left out when empty).
Parts workbook(const QByteArray& sheetData, const QByteArray& strings = {},
               const QByteArray& styles = {}, bool date1904 = false)
{
    QByteArray workbookRelations = relationship("rId1", "worksheet", "worksheets/sheet1.xml");
    if (!strings.isEmpty())
        workbookRelations += relationship("rId2", "sharedStrings", "sharedStrings.xml");
    if (!styles.isEmpty())
        workbookRelations += relationship("rId3", "styles", "/xl/styles.xml");
    Parts parts{
        {QStringLiteral("_rels/.rels"),
         relationships(relationship("rId1", "officeDocument", "xl/workbook.xml"))},
        {QStringLiteral("xl/workbook.xml"), "<workbook " + kMain + ' ' + kRelations +
                                                "><workbookPr date1904=\"" +
                                                (date1904 ? "1" : "0") +
                                                "\"/><sheets><sheet name=\"Foglio1\" sheetId=\"1\" "
                                                "r:id=\"rId1\"/></sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), relationships(workbookRelations)},
        {QStringLiteral("xl/worksheets/sheet1.xml"),
         "<worksheet " + kMain + "><sheetData>" + sheetData + "</sheetData></worksheet>"},
    };
    if (!strings.isEmpty())
        parts.push_back(
            {QStringLiteral("xl/sharedStrings.xml"), "<sst " + kMain + '>' + strings + "</sst>"});
    if (!styles.isEmpty())
        parts.push_back({QStringLiteral("xl/styles.xml"),
                         "<styleSheet " + kMain + '>' + styles + "</styleSheet>"});
    return parts;
}

class XlsxFile
{
public:
    QString write(const Parts& parts)
    {
        const QString path = dir_.filePath(QStringLiteral("estratto%1.xlsx").arg(++count_));
        QuaZip zip(path);
        EXPECT_TRUE(zip.open(QuaZip::mdCreate));
        for (const auto& [name, bytes] : parts) {
            QuaZipFile file(&zip);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
            file.write(bytes);
            file.close();
        }
        zip.close();
        return path;
    }

private:
    QTemporaryDir dir_;
    int count_ = 0;
};

// The styles: 0 general, 1 built-in date (14), 2 dd/mm/yyyy, 3 a date with a locale and quoted
// text, 4 a time, 5 an amount with a currency, 6 colours, 7 quoted text holding d and y, 8
// built-in date and time (22), 9 built-in time (20). The cell style formats above cellXfs do
// not count.
const QByteArray kStyles =
    "<numFmts><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/>"
    "<numFmt numFmtId=\"165\" formatCode=\"[$-410]d &quot;di&quot; mmmm yyyy\"/>"
    "<numFmt numFmtId=\"166\" formatCode=\"hh:mm\"/>"
    "<numFmt numFmtId=\"167\" formatCode=\"#,##0.00\\ &quot;EUR&quot;\"/>"
    "<numFmt numFmtId=\"168\" formatCode=\"[Red]0.00;[Blue]\\-0.00\"/>"
    "<numFmt numFmtId=\"169\" formatCode=\"&quot;day &quot;0\"/></numFmts>"
    "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs>"
    "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/>"
    "<xf numFmtId=\"166\"/><xf numFmtId=\"167\"/><xf numFmtId=\"168\"/><xf numFmtId=\"169\"/>"
    "<xf numFmtId=\"22\"/><xf numFmtId=\"20\"/></cellXfs>";

struct CellsCase {
    const char* name;
    QByteArray sheetData;
    QByteArray strings;
    bool date1904;
    QStringList rows;
};

class XlsxCells : public testing::TestWithParam<CellsCase>
{
};

TEST_P(XlsxCells, ReadAsTheSheetShowsThem)
{
    XlsxFile file;
    const auto read = statements::readXlsx(file.write(
        workbook(GetParam().sheetData, GetParam().strings, kStyles, GetParam().date1904)));
    ASSERT_TRUE(read.ok()) << read.error().userMessage.toStdString();
    EXPECT_EQ(shown(read.value()), GetParam().rows);
}

const CellsCase kCells[] = {
    {"FormatsTellDates",
     "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>46083</v></c><c r=\"B1\" s=\"2\"><v>46083.75</v></c>"
     "<c r=\"C1\" s=\"3\"><v>46083</v></c><c r=\"D1\" s=\"4\"><v>0.5</v></c>"
     "<c r=\"E1\" s=\"5\"><v>-1234.5</v></c><c r=\"F1\" s=\"6\"><v>12</v></c>"
     "<c r=\"G1\" s=\"7\"><v>3</v></c><c r=\"H1\" s=\"8\"><v>46083.5</v></c>"
     "<c r=\"I1\" s=\"9\"><v>0.75</v></c><c r=\"J1\" s=\"99\"><v>46083</v></c></row>",
     {},
     false,
     {QStringLiteral("1:02/03/2026|02/03/2026|02/03/2026|12:00:00|-1234.5|12|3|"
                     "02/03/2026|18:00:00|46083")}},
    // Day 60 is the 29 February 1900 the 1900 system counts and the calendar has not: no date.
    {"Dates1900WithTheLeapYearThatWasNot",
     "<row r=\"2\"><c r=\"A2\" s=\"1\"><v>1</v></c><c r=\"B2\" s=\"1\"><v>59</v></c>"
     "<c r=\"C2\" s=\"1\"><v>60</v></c><c r=\"D2\" s=\"1\"><v>61</v></c>"
     "<c r=\"E2\" s=\"1\"><v>-1</v></c><c r=\"F2\" s=\"1\"><v>2958465</v></c>"
     "<c r=\"G2\" s=\"1\"><v>2958466</v></c></row>",
     {},
     false,
     {QStringLiteral("2:01/01/1900|28/02/1900|60|01/03/1900|-1|31/12/9999|2958466")}},
    {"Dates1904",
     "<row r=\"1\"><c r=\"A1\" s=\"2\"><v>0</v></c><c r=\"B1\" s=\"2\"><v>45000</v></c></row>",
     {},
     true,
     {QStringLiteral("1:01/01/1904|16/03/2027")}},
    {"NumbersPlainWithAPoint",
     "<row r=\"1\"><c r=\"A1\"><v>1.5E-3</v></c><c r=\"B1\" t=\"n\"><v>1E+20</v></c>"
     "<c r=\"C1\"><v>0.30000000000000004</v></c><c r=\"D1\"><v>-0</v></c>"
     "<c r=\"E1\"><v> 12.50 </v></c><c r=\"F1\"><v>abc</v></c><c r=\"G1\"><f>1/0</f></c></row>",
     {},
     false,
     {QStringLiteral("1:0.0015|100000000000000000000|0.3|0|12.5|abc")}},
    {"TypesOtherThanNumbers",
     "<row r=\"1\"><c r=\"A1\" t=\"b\"><v>1</v></c><c r=\"B1\" t=\"b\"><v>0</v></c>"
     "<c r=\"C1\" t=\"e\"><v>#DIV/0!</v></c><c r=\"D1\" t=\"str\"><f>A1</f><v> calcolo </v></c>"
     "<c r=\"E1\" t=\"d\"><v>2026-03-02T00:00:00</v></c><c r=\"F1\" t=\"d\" s=\"2\"><v>x</v></c>"
     "</row>",
     {},
     false,
     {QStringLiteral("1:VERO|FALSO|#DIV/0!|calcolo|02/03/2026|x")}},
    // Runs joined, the phonetic guide left out, escaped characters decoded (_x005F_ is the
    // underscore, so "_x005F_x0041_" is the text "_x0041_"), inline strings trimmed.
    {"StringsSharedAndInline",
     "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
     "<c r=\"C1\" t=\"inlineStr\"><is><r><t xml:space=\"preserve\"> in</t></r><r><t>linea </t></r>"
     "</is></c><c r=\"D1\" t=\"s\"><v>2</v></c></row>",
     "<si><t>CAFFÈ</t></si><si><r><t xml:space=\"preserve\">PAGAMENTO </t></r><r><rPr><b/></rPr>"
     "<t>POS</t></r><rPh sb=\"0\" eb=\"1\"><t>ピ</t></rPh></si><si><t>A_x000D_B "
     "_x005F_x0041_</t></si>",
     false,
     {QStringLiteral("1:CAFFÈ|PAGAMENTO POS|inlinea|A\rB _x0041_")}},
    // Rows and cells without references follow the ones before; gaps keep their blanks; rows of
    // blank cells are left out; cells out of order find their columns.
    {"ReferencesAndGaps",
     "<row r=\"3\"><c r=\"A3\"><v>1</v></c><c r=\"D3\"><v>4</v></c></row>"
     "<row><c><v>5</v></c><c/><c><v>7</v></c></row>"
     "<row r=\"6\"><c r=\"A6\" s=\"1\"/><c r=\"B6\" t=\"inlineStr\"><is><t>  </t></is></c></row>"
     "<row r=\"7\"><c r=\"C7\"><v>3</v></c><c r=\"A7\"><v>1</v></c></row>",
     {},
     false,
     {QStringLiteral("3:1|||4"), QStringLiteral("4:5||7"), QStringLiteral("7:1||3")}},
};
INSTANTIATE_TEST_SUITE_P(Cells, XlsxCells, testing::ValuesIn(kCells),
                         [](const auto& info) { return std::string(info.param.name); });

// The last cell a sheet can hold is read in its place; its row stands alone in the table.
TEST(XlsxLimits, ReadsTheLastCellOfTheSheet)
{
    XlsxFile file;
    const auto read = statements::readXlsx(
        file.write(workbook("<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>")));
    ASSERT_TRUE(read.ok()) << read.error().userMessage.toStdString();
    ASSERT_EQ(read.value().rowCount(), 1);
    EXPECT_EQ(read.value().row(0).line(), 1048576);
    EXPECT_EQ(read.value().row(0).cells().size(), 16384);
    EXPECT_EQ(read.value().row(0).cells().last(), QLatin1String("1"));
}

// The workbook where the package's relationships put it (here libro/conti.xml, its sheets beside
// it and above it), and the first sheet the user sees: the hidden one before it is passed over.
TEST(XlsxParts, FindTheFirstVisibleSheetWhereTheRelationshipsSay)
{
    const QByteArray sheet = "<worksheet " + kMain +
                             "><sheetData><row r=\"1\"><c r=\"A1\" "
                             "t=\"inlineStr\"><is><t>%1</t></is></c></row></sheetData></worksheet>";
    const Parts parts{
        {QStringLiteral("_rels/.rels"),
         relationships(relationship("rId1", "officeDocument", "/libro/conti.xml"))},
        {QStringLiteral("libro/conti.xml"),
         "<workbook " + kMain + ' ' + kRelations +
             "><sheets><sheet name=\"Nascosto\" state=\"hidden\" r:id=\"rId1\"/>"
             "<sheet name=\"Movimenti\" r:id=\"rId2\"/></sheets></workbook>"},
        {QStringLiteral("libro/_rels/conti.xml.rels"),
         relationships(relationship("rId1", "worksheet", "fogli/nascosto.xml") +
                       relationship("rId2", "worksheet", "../movimenti.xml"))},
        {QStringLiteral("libro/fogli/nascosto.xml"), QByteArray(sheet).replace("%1", "NASCOSTO")},
        {QStringLiteral("movimenti.xml"), QByteArray(sheet).replace("%1", "MOVIMENTI")},
    };
    XlsxFile file;
    const auto read = statements::readXlsx(file.write(parts));
    ASSERT_TRUE(read.ok()) << read.error().userMessage.toStdString();
    EXPECT_EQ(shown(read.value()), QStringList{QStringLiteral("1:MOVIMENTI")});
}

struct RefusedCase {
    const char* name;
    std::function<Parts()> parts;
    const char* message; // a part of the message the user reads
};

class XlsxRefused : public testing::TestWithParam<RefusedCase>
{
};

TEST_P(XlsxRefused, WithAMessage)
{
    XlsxFile file;
    const auto read = statements::readXlsx(file.write(GetParam().parts()));
    ASSERT_FALSE(read.ok());
    EXPECT_TRUE(read.error().userMessage.contains(QString::fromUtf8(GetParam().message)))
        << read.error().userMessage.toStdString();
}

Parts farCells(int rows)
{
    QByteArray data;
    for (int row = 1; row <= rows; ++row)
        data += "<row r=\"" + QByteArray::number(row) + "\"><c r=\"XFD" + QByteArray::number(row) +
                "\"><v>1</v></c></row>";
    return workbook(data);
}

Parts withoutPart(Parts parts, const QString& name)
{
    std::erase_if(parts, [&](const auto& part) { return part.first == name; });
    return parts;
}

const RefusedCase kRefused[] = {
    {"FarCellsPastTheCellLimit", [] { return farCells(200); }, "troppe celle"},
    {"CellsPastTheCellLimit",
     [] { return workbook("<row r=\"1\">" + QByteArray("<c/>").repeated(2'000'001) + "</row>"); },
     "troppe celle"},
    {"ColumnPastTheSheet", [] { return workbook("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"); },
     "«XFE1»"},
    {"RowPastTheSheet",
     [] { return workbook("<row r=\"1\"><c r=\"A1048577\"><v>1</v></c></row>"); }, "«A1048577»"},
    {"ReferenceOfEndlessLetters",
     [] { return workbook("<row><c r=\"AAAAAAAAAAAAAAAAAAAAAAAAA1\"><v>1</v></c></row>"); },
     "danneggiato"},
    {"RowNumberPastTheSheet", [] { return workbook("<row r=\"99999999999\"><c/></row>"); },
     "danneggiato"},
    {"SharedStringNotThere",
     [] { return workbook("<row><c r=\"B2\" t=\"s\"><v>7</v></c></row>", "<si><t>a</t></si>"); },
     "«B2»"},
    {"SheetNotWellFormed", [] { return workbook("<row><c r=\"A1\"><v>1</v></row>"); },
     "la sua parte xl/worksheets/sheet1.xml"},
    {"SheetPartMissing",
     [] { return withoutPart(workbook("<row/>"), QStringLiteral("xl/worksheets/sheet1.xml")); },
     "manca la parte xl/worksheets/sheet1.xml"},
    {"SharedStringsMissing",
     [] {
         return withoutPart(workbook("<row/>", "<si/>"), QStringLiteral("xl/sharedStrings.xml"));
     },
     "manca la parte xl/sharedStrings.xml"},
    {"ZipThatIsNoWorkbook",
     [] {
         return Parts{{QStringLiteral("leggimi.txt"), QByteArray("Non un foglio")}};
     },
     "manca la parte xl/workbook.xml"},
    {"WorkbookWithoutWorksheet",
     [] {
         Parts parts = workbook("<row/>");
         parts[2].second = relationships({});
         return parts;
     },
     "non contiene alcun foglio di lavoro"},
    // 65 MiB of blanks in the sheet, a few KiB in the ZIP: stopped at the limit, not inflated.
    {"ZipBomb",
     [] {
         return workbook("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>" +
                         QByteArray(65 * 1024 * 1024, ' '));
     },
     "troppo grande"},
};
INSTANTIATE_TEST_SUITE_P(Files, XlsxRefused, testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// A ZIP whose directory claims a small sheet that inflates to more: the reader stops where the
// directory says and the checksum refuses the part, never a sheet read in part.
TEST(XlsxLimits, RefusesAPartLargerThanItsDirectorySays)
{
    XlsxFile file;
    const QString path = file.write(workbook(
        "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\"><v>2</v></c></row>"));
    QFile zip(path);
    ASSERT_TRUE(zip.open(QIODevice::ReadWrite));
    QByteArray bytes = zip.readAll();
    // The central directory entry of the sheet: its uncompressed size is 24 bytes in.
    const QByteArray name = "xl/worksheets/sheet1.xml";
    const qsizetype entry = bytes.lastIndexOf(name) - 46;
    ASSERT_GT(entry, 0);
    ASSERT_EQ(bytes.mid(entry, 4), QByteArray("PK\x01\x02"));
    const char small[4] = {100, 0, 0, 0};
    bytes.replace(entry + 24, 4, small, 4);
    zip.seek(0);
    zip.write(bytes);
    zip.close();
    const auto read = statements::readXlsx(path);
    ASSERT_FALSE(read.ok());
    EXPECT_TRUE(read.error().userMessage.contains(QLatin1String("danneggiato")))
        << read.error().userMessage.toStdString();
}

TEST(XlsxLimits, RefusesWhatIsNoZip)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("estratto.xlsx"));
    QFile text(path);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Data;Descrizione;Importo\n01/02/2026;CAFFE;-1,20\n");
    text.close();
    const auto read = statements::readXlsx(path);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().userMessage,
              QStringLiteral("Il file \"estratto.xlsx\" non è un file XLSX leggibile: non si apre "
                             "come archivio ZIP."));
}

} // namespace
