// The spreadsheet readers on a bank's statement of N movements (a date, a value date, a blank
// column, a shared description, an amount), written once per size with QuaZip, deflated as a
// spreadsheet program writes it. The floor, XlsxFloor, inflates the same sheet and steps a bare
// QXmlStreamReader over its tokens: what reading the file costs at all. HtmlRead reads the same
// movements as a bank's HTML table.
#include "rowcost.h"
#include "statements/spreadsheettable.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <benchmark/benchmark.h>
#include <map>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

namespace
{

// A whole attribute, pasted into each root element; kType below is only a prefix, completed by the
// relation's type name.
const QByteArray kMain = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
const QByteArray kType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Builds the sheet's XML in memory. Row 1234 gets the date serial 45000 + 1234 / 50 = 45024 in A
// and B, string index 234 in D and -1234.25 in E. No C cell is written at all, so a reader has to
// place cells by their reference, not by counting them.
QByteArray sheetOf(int rows)
{
    QByteArray data = "<worksheet " + kMain + "><sheetData>";
    for (int row = 1; row <= rows; ++row) {
        const QByteArray r = QByteArray::number(row);
        const QByteArray serial = QByteArray::number(45000 + row / 50);
        // s="1" picks the second xf of styles.xml, whose format 14 is the built-in date; without
        // it the serials are plain numbers. t="s" makes the value in D an index into the shared
        // strings.
        data += "<row r=\"" + r + "\"><c r=\"A" + r + "\" s=\"1\"><v>" + serial +
                "</v></c><c r=\"B" + r + "\" s=\"1\"><v>" + serial + "</v></c><c r=\"D" + r +
                "\" t=\"s\"><v>" + QByteArray::number(row % 500) + "</v></c><c r=\"E" + r +
                "\"><v>-" + QByteArray::number(row % 100000) + ".25</v></c></row>";
    }
    return data + "</sheetData></worksheet>";
}

// The count of 500 has to match the row % 500 in sheetOf(), whose indexes run from 0 to 499; a
// shorter table would leave cells pointing past its end.
QByteArray sharedStrings()
{
    QByteArray data = "<sst " + kMain + '>';
    for (int i = 0; i < 500; ++i)
        data += "<si><t>PAGAMENTO POS ESERCENTE " + QByteArray::number(i) + " MILANO</t></si>";
    return data + "</sst>";
}

// The workbook of each size, written once and kept for the run.
QString workbookFile(int rows)
{
    // Both are static because the library may call a case several times while it settles the
    // iteration count, and the floor and the reader share one file per size. The directory, with
    // the workbooks in it, is removed when the process exits.
    static QTemporaryDir dir;
    static std::map<int, QString> files;
    if (files.count(rows))
        return files[rows];
    const QString path = dir.filePath(QStringLiteral("estratto-%1.xlsx").arg(rows));
    // Starting from a QByteArray makes each + a concatenation; two bare char pointers could not be
    // added.
    const auto relation = [](const char* id, const char* type, const char* target) {
        return QByteArray("<Relationship Id=\"") + id + "\" Type=\"" + kType + type +
               "\" Target=\"" + target + "\"/>";
    };
    const auto relations = [](const QByteArray& inside) {
        return "<Relationships "
               "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
               inside + "</Relationships>";
    };
    // The parts refer to each other by name: the root relation leads to the workbook, the sheet's
    // r:id="rId1" must match the Id in workbook.xml.rels, and the targets there are relative to
    // xl/. Renaming a part means changing its target as well.
    const std::pair<QString, QByteArray> parts[] = {
        {QStringLiteral("_rels/.rels"),
         relations(relation("rId1", "officeDocument", "xl/workbook.xml"))},
        {QStringLiteral("xl/workbook.xml"),
         "<workbook " + kMain +
             " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             "<sheets><sheet name=\"Movimenti\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         relations(relation("rId1", "worksheet", "worksheets/sheet1.xml") +
                   relation("rId2", "sharedStrings", "sharedStrings.xml") +
                   relation("rId3", "styles", "styles.xml"))},
        {QStringLiteral("xl/worksheets/sheet1.xml"), sheetOf(rows)},
        {QStringLiteral("xl/sharedStrings.xml"), sharedStrings()},
        {QStringLiteral("xl/styles.xml"), "<styleSheet " + kMain +
                                              "><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/>"
                                              "</cellXfs></styleSheet>"},
    };
    QuaZip zip(path);
    zip.open(QuaZip::mdCreate);
    for (const auto& [name, bytes] : parts) {
        QuaZipFile file(&zip);
        file.open(QIODevice::WriteOnly, QuaZipNewInfo(name));
        file.write(bytes);
        file.close();
    }
    // Closing writes the archive's central directory, without which the entries cannot be found,
    // so it comes before the path is handed out.
    zip.close();
    return files[rows] = path;
}

void XlsxRead(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const QString path = workbookFile(rows);
    // The workbook already exists here, so the clock covers opening, inflating and parsing it, but
    // not writing it.
    for (auto _ : state) {
        const auto read = statements::readXlsx(path);
        // A short read would look fast, so the row count is checked; a run marked with an error is
        // left out of the table by RowCosts::add().
        if (!read || read.value().rowCount() != rows)
            state.SkipWithError("the workbook was not read whole");
        benchmark::DoNotOptimize(read);
    }
    bench::setRowsPerIteration(state, rows);
}

void XlsxFloor(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const QString path = workbookFile(rows);
    for (auto _ : state) {
        // The archive is reopened in every iteration, as a reader given only a path has to do. The
        // shared strings and styles stay unread.
        QuaZip zip(path);
        zip.open(QuaZip::mdUnzip);
        // QuaZipFile reads whichever entry is current in the archive, so the entry is chosen
        // before the file is opened.
        zip.setCurrentFile(QStringLiteral("xl/worksheets/sheet1.xml"));
        QuaZipFile file(&zip);
        file.open(QIODevice::ReadOnly);
        QXmlStreamReader reader(file.readAll());
        qint64 tokens = 0;
        // atEnd() also turns true on a parse error, so the loop ends on malformed XML too.
        while (!reader.atEnd()) {
            reader.readNext();
            ++tokens;
        }
        benchmark::DoNotOptimize(tokens);
    }
    bench::setRowsPerIteration(state, rows);
}

void HtmlRead(benchmark::State& state)
{
    const int rows = int(state.range(0));
    // The page is built before the loop and parsed from memory, so no file access is timed. Byte
    // C8 is È in the declared iso-8859-1 and, followed by a space, is not valid UTF-8, so the text
    // depends on the charset being honoured. Row 1234 ends in "CAFFÈ 234" and "-1234,25", with a
    // decimal comma where the sheet has a point.
    QByteArray page = "<html><head><meta charset=\"iso-8859-1\"></head><body><table>";
    for (int row = 1; row <= rows; ++row)
        page += "<tr><td>02/03/2026</td><td>03/03/2026</td><td>&nbsp;</td><td>PAGAMENTO POS "
                "CAFF\xC8 " +
                QByteArray::number(row % 500) + "</td><td>-" + QByteArray::number(row % 100000) +
                ",25</td></tr>\r\n";
    page += "</table></body></html>";
    for (auto _ : state) {
        const auto read = statements::readHtmlTable(page);
        if (!read || read.value().rowCount() != rows)
            state.SkipWithError("the page was not read whole");
        benchmark::DoNotOptimize(read);
    }
    bench::setRowsPerIteration(state, rows);
}

// Shared so that the cases run at equal sizes and can be compared. With ten times the rows, a
// per-row growth near 1.00 means the cost is linear.
void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(XlsxFloor)->Apply(sizes);
BENCHMARK(XlsxRead)->Apply(sizes);
BENCHMARK(HtmlRead)->Apply(sizes);
