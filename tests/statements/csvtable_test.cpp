// A CSV file's bytes as the table of cells the layout reads: the encoding told from the bytes, the
// separator from the lines, quotes as RFC 4180 writes them, and each row's line for the messages.
#include "statementfiles.h"
#include "statements/csvtable.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace
{

using statements::readCsvTable;

struct Encoding {
    const char* name;
    QByteArray bytes;
    const char* encoding;
};

class Encodings : public ::testing::TestWithParam<Encoding>
{
};

TEST_P(Encodings, ToldFromTheBytes)
{
    // The six byte forms have to give one and the same text, so a byte order mark left in place,
    // or È or € read in the wrong encoding, fails the comparison.
    const auto decoded = statements::decodeStatementText(GetParam().bytes);
    EXPECT_EQ(decoded.encoding, QString::fromLatin1(GetParam().encoding));
    EXPECT_EQ(decoded.text, QStringLiteral("Data;Descrizione\nCAFFÈ;€"));
}

QByteArray utf16(QStringEncoder::Encoding encoding, bool mark)
{
    QStringEncoder encoder(encoding,
                           mark ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
    return encoder.encode(QStringLiteral("Data;Descrizione\nCAFFÈ;€"));
}

// The mark EF BB BF stands in a literal of its own: joined to the text, the last hex escape would
// run on into the "Da" of "Data". È is C3 88 in UTF-8 but the single byte C8 in Windows-1252, and
// C8 before a semicolon is not valid UTF-8.
const Encoding kEncodings[] = {
    {"Utf8", QByteArray("Data;Descrizione\nCAFF\xC3\x88;\xE2\x82\xAC"), "UTF-8"},
    {"Utf8WithMark",
     QByteArray("\xEF\xBB\xBF"
                "Data;Descrizione\nCAFF\xC3\x88;\xE2\x82\xAC"),
     "UTF-8"},
    {"Windows1252", QByteArray("Data;Descrizione\nCAFF\xC8;\x80"), "Windows-1252"},
    {"Utf16LittleEndianWithMark", utf16(QStringEncoder::Utf16LE, true), "UTF-16"},
    {"Utf16BigEndianWithMark", utf16(QStringEncoder::Utf16BE, true), "UTF-16"},
    {"Utf16LittleEndianWithoutMark", utf16(QStringEncoder::Utf16LE, false), "UTF-16"},
};

INSTANTIATE_TEST_SUITE_P(Files, Encodings, ::testing::ValuesIn(kEncodings),
                         [](const auto& info) { return std::string(info.param.name); });

struct Separated {
    const char* name;
    const char* text;
    char separator;
};

class Separators : public ::testing::TestWithParam<Separated>
{
};

TEST_P(Separators, FoundFromTheLines)
{
    EXPECT_EQ(statements::findSeparator(QString::fromUtf8(GetParam().text)), GetParam().separator);
}

// In SemicolonsWithDecimalCommas a data row holds one comma and one semicolon, so those rows alone
// tie; the heading has only the semicolon. Separators inside quotes are cell text. NoneAtAll
// expects the semicolon as the fallback.
const Separated kSeparators[] = {
    {"Semicolons", "Data;Descrizione;Importo\n01/12/2026;A;1,00\n", ';'},
    {"SemicolonsWithDecimalCommas",
     "Data;Importo\n01/12/2026;1,00\n02/12/2026;2,00\n03/12/2026;3,00\n", ';'},
    {"CommasWithQuotedDecimalCommas",
     "Data,Descrizione,Importo\n01/12/2026,A,\"1,00\"\n02/12/2026,\"B; C\",\"2,00\"\n", ','},
    {"Tabs", "Data\tDescrizione\tImporto\n01/12/2026\tA, B\t1,00\n", '\t'},
    {"TitleRowsWithoutAny",
     "Banca Esempio S.p.A.\nEstratto conto dal 01/12/2026, al 31/12/2026\n\n"
     "Data;Descrizione;Importo\n01/12/2026;A;1,00\n02/12/2026;B;2,00\n",
     ';'},
    {"NoneAtAll", "una riga\n", ';'},
};

INSTANTIATE_TEST_SUITE_P(Files, Separators, ::testing::ValuesIn(kSeparators),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CsvTable, QuotesLineEndsAndLineNumbers)
{
    const auto table = readCsvTable("a;\"b;\"\"c\"\"\";d\r\n\r\n;;\n\"due\r\nrighe\";x\n"
                                    "  \"spazi\"  ;y\nultima;\"\"",
                                    ';');
    EXPECT_TRUE(table.problems.isEmpty());
    ASSERT_EQ(table.rowCount(), 4);
    EXPECT_EQ(table.row(0).line(), 1);
    EXPECT_EQ(table.row(0).cells(), QStringList({"a", "b;\"c\"", "d"}));
    // The blank line and the row of empty cells are no rows; the quoted line end is in its cell.
    EXPECT_EQ(table.row(1).line(), 4);
    EXPECT_EQ(table.row(1).cells(), QStringList({"due\r\nrighe", "x"}));
    // A quote after blanks opens no quoted cell: the cell is read as it stands.
    EXPECT_EQ(table.row(2).line(), 6);
    EXPECT_EQ(table.row(2).cells(), QStringList({"  \"spazi\"  ", "y"}));
    EXPECT_EQ(table.row(3).line(), 7);
    EXPECT_EQ(table.row(3).cells(), QStringList({"ultima", ""}));
}

TEST(CsvTable, LineAfterAnOldMacLineEndCounted)
{
    const auto table = readCsvTable("a;b\rc;\"d\re\"\rf;g", ';');
    ASSERT_EQ(table.rowCount(), 3);
    EXPECT_EQ(table.row(1).cells(), QStringList({"c", "d\re"}));
    EXPECT_EQ(table.row(2).line(), 4);
}

TEST(CsvTable, TheExportsApostropheTakenOff)
{
    // One apostrophe goes where =, - or another apostrophe follows; before the plain letter of
    // 'normale it belongs to the text and stays.
    const auto table = readCsvTable("'=SOMMA;''citato;'normale;'-5\n", ';');
    ASSERT_EQ(table.rowCount(), 1);
    EXPECT_EQ(table.row(0).cells(), QStringList({"=SOMMA", "'citato", "'normale", "-5"}));
}

TEST(CsvTable, MalformedLinesAreProblemsByLine)
{
    const auto table = readCsvTable("a;b\n\"x\"y;z\nc;d\ne;\"aperte\nf;g\n", ';');
    ASSERT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.row(1).cells(), QStringList({"c", "d"}));
    ASSERT_EQ(table.problems.size(), 2);
    EXPECT_EQ(table.problems[0].place.line, 2);
    EXPECT_EQ(table.problems[1].place.line, 4);
    EXPECT_EQ(table.problems[1].reason,
              QStringLiteral("virgolette aperte alla riga 4 e mai chiuse"));
}

} // namespace
