// The reader of a statement file: the format told from the content whatever the file's name, a
// path that is no regular file refused at once (never a wait on a FIFO or a device), a file too
// large refused before it is read, and QIF files read by the rules of the tables.
#include "statementfiles.h"

#include <QDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{

using statements::StatementFormat;

// Runs the statement reader over content made in the test and compares what comes back. One table
// of leading bytes drives detectFormat alone; a second table of whole QIF texts goes through
// StatementFolder::read, which writes each to a file and reads it back, so detection and parsing
// are exercised together. The fixture tests build their own paths, because they need a FIFO, a
// directory, a sparse file or a chosen file name. A refused file is checked by its user message,
// an accepted one by its movements and the problems listed beside them.
struct Head {
    const char* name;
    QByteArray bytes;
    StatementFormat format;
};

class Formats : public ::testing::TestWithParam<Head>
{
};

TEST_P(Formats, ToldFromTheContent)
{
    EXPECT_EQ(statements::detectFormat(GetParam().bytes), GetParam().format);
}

// Heads that hold a NUL give their length: from the bare literal QByteArray would stop at the
// first NUL and keep 5 of the 8 Xlsx bytes. The UTF-16 literal is split after the mark because a
// hex escape swallows each hex digit that follows, and D is one. The last row shows that an XML
// declaration alone names no format: what is not recognised falls to Csv.
const Head kHeads[] = {
    {"Xlsx", QByteArray("PK\x03\x04\x14\x00\x06\x00", 8), StatementFormat::Xlsx},
    {"Xls", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00", 9), StatementFormat::Xls},
    {"HtmlPage", "\xEF\xBB\xBF<!DOCTYPE html><html><table>", StatementFormat::Html},
    {"HtmlTableAlone", "\r\n<TABLE border=1><tr><td>Data</td>", StatementFormat::Html},
    {"HtmlAfterAStyle", "<meta charset=utf-8><style></style><table>", StatementFormat::Html},
    {"OfxSgml", "OFXHEADER:100\nDATA:OFXSGML\n", StatementFormat::Ofx},
    {"OfxXml", "<?xml version=\"1.0\"?>\n<?OFX OFXHEADER=\"200\"?>", StatementFormat::Ofx},
    {"OfxBare", "<OFX><BANKMSGSRSV1>", StatementFormat::Ofx},
    {"Camt",
     "<?xml version=\"1.0\"?><Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\">"
     "<BkToCstmrStmt>",
     StatementFormat::Camt},
    {"Qif", "!Type:Bank\nD01/12/2026\n", StatementFormat::Qif},
    {"QifAccountList", "!Account\nNConto\n^\n", StatementFormat::Qif},
    {"Csv", "Data;Descrizione;Importo\n", StatementFormat::Csv},
    {"CsvUtf16",
     QByteArray("\xFF\xFE"
                "D\0a\0t\0a\0;\0",
                12),
     StatementFormat::Csv},
    {"OtherXmlIsCsv", "<?xml version=\"1.0\"?><note/>", StatementFormat::Csv},
};

// The name of each row becomes part of the test name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Heads, Formats, ::testing::ValuesIn(kHeads),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormatNames, EveryFormatNamedAndBack)
{
    // The list is written by hand: a format added to the enum is not covered until it is added
    // here.
    for (const StatementFormat f :
         {StatementFormat::Csv, StatementFormat::Xlsx, StatementFormat::Xls, StatementFormat::Html,
          StatementFormat::Qif, StatementFormat::Ofx, StatementFormat::Camt}) {
        EXPECT_EQ(statements::formatNamed(statements::formatName(f)), f);
        // The name is also found in upper case, so the user need not match its spelling exactly.
        EXPECT_EQ(statements::formatNamed(statements::formatName(f).toUpper()), f);
    }
    EXPECT_FALSE(statements::formatNamed(QStringLiteral("pdf")).has_value());
}

class StatementFile : public ::testing::Test
{
protected:
    statementfiles::StatementFolder folder;
};

// None of these may wait: a read of a FIFO with no writer, or of /dev/zero, would never end.
TEST_F(StatementFile, WhatIsNoRegularFileRefusedAtOnce)
{
    const QString fifo = folder.path(QStringLiteral("coda"));
    // Mode 0600 leaves the file readable by its owner, so the refusal below comes from its kind
    // and not from a permission.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString sub = folder.path(QStringLiteral("cartella"));
    ASSERT_TRUE(QDir().mkpath(sub));
    for (const QString& path : {fifo, QStringLiteral("/dev/zero"), sub}) {
        auto read = statements::readStatementFile(path, {});
        ASSERT_FALSE(read.ok()) << path.toStdString();
        EXPECT_EQ(
            read.error().userMessage,
            QStringLiteral("Impossibile leggere il file «%1»: non è un file ordinario.").arg(path));
    }
}

TEST_F(StatementFile, MissingEmptyAndTooLargeRefused)
{
    const QString missing = folder.path(QStringLiteral("manca.csv"));
    auto read = statements::readStatementFile(missing, {});
    ASSERT_FALSE(read.ok());
    EXPECT_TRUE(read.error().userMessage.contains(QStringLiteral("il file non esiste")));

    // This file exists with zero bytes, which keeps the empty case apart from the missing one
    // above.
    read = statements::readStatementFile(folder.write(QStringLiteral("vuoto.csv"), {}), {});
    ASSERT_FALSE(read.ok());
    EXPECT_TRUE(read.error().userMessage.contains(QStringLiteral("il file è vuoto")));

    // Sparse: 64 MiB and a byte take no room on the disk.
    const QString large = folder.write(QStringLiteral("grande.csv"), "Data;Descrizione;Importo\n");
    // 64 << 20 is 67108864, so the file becomes 67108865 bytes long, the smallest size over the
    // limit. It still begins with a good CSV header, which leaves its size as the only ground for
    // refusal.
    ASSERT_TRUE(QFile::resize(large, (qint64(64) << 20) + 1));
    read = statements::readStatementFile(large, {});
    ASSERT_FALSE(read.ok());
    EXPECT_TRUE(read.error().userMessage.contains(QStringLiteral("più grande di 64 MiB")));
}

// The name does not choose the reader: a QIF file named .csv is read as QIF, and the format the
// user names wins over the content.
TEST_F(StatementFile, FormatByContentWhateverTheName)
{
    const QByteArray qif = "!Type:Bank\nD01/12/2026\nT-12.50\nPBAR\n^\n";
    auto read = statements::readStatementFile(folder.write(QStringLiteral("banca.csv"), qif), {});
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value().format, QStringLiteral("QIF"));
    // The day comes first, so 01/12 is 1 December, and -12.50 becomes -1250 cents.
    statementfiles::expectMovements(read.value(), {{QDate(2026, 12, 1), -1250, "BAR"}});

    statements::ReadOptions options;
    options.format = StatementFormat::Csv;
    // The bytes just read as QIF now fail: the chosen format kept detection out, and the .qif name
    // did not bring it back.
    read = statements::readStatementFile(folder.write(QStringLiteral("banca.qif"), qif), options);
    ASSERT_FALSE(read.ok());
}

// One QIF text with the movements it must give. A problemLine of 0 means that no problem is
// expected, and reason is then not looked at; otherwise reason is a part of the message, not the
// whole of it.
struct Qif {
    const char* name;
    const char* file;
    std::vector<statementfiles::Expected> movements;
    std::int64_t problemLine = 0;
    const char* reason = "";
};

class QifFiles : public ::testing::TestWithParam<Qif>
{
protected:
    statementfiles::StatementFolder folder;
};

TEST_P(QifFiles, ReadByTheRulesOfTheTables)
{
    auto read = folder.read(GetParam().file);
    ASSERT_TRUE(read.ok()) << read.error().userMessage.toStdString();
    // Compared before the problems, so that a file with a refused entry also proves that the good
    // entries around it were kept.
    statementfiles::expectMovements(read.value(), GetParam().movements);
    if (GetParam().problemLine == 0) {
        EXPECT_TRUE(read.value().problems.isEmpty()) << statementfiles::shownProblems(read.value());
        return;
    }
    // Must stop the test when the count is wrong, since the lines below index the first problem.
    ASSERT_EQ(read.value().problems.size(), 1) << statementfiles::shownProblems(read.value());
    EXPECT_EQ(read.value().problems[0].place.line, GetParam().problemLine);
    EXPECT_TRUE(read.value().problems[0].reason.contains(QString::fromUtf8(GetParam().reason)))
        << read.value().problems[0].reason.toStdString();
}

const Qif kQifs[] = {
    {"TheProgramsOwnExport",
     "!Type:Bank\nD01/12/2026\nT1850.00\nPSTIPENDIO\n^\nD02/12/2026\nT-700.00\nPAFFITTO\n^\n",
     {{QDate(2026, 12, 1), 185000, "STIPENDIO"}, {QDate(2026, 12, 2), -70000, "AFFITTO"}}},
    {"DecimalCommaMemoAndApostropheYear",
     "!Type:Bank\r\nD01/12'26\r\nU-1.234,50\r\nT-1.234,50\r\nMCANONE\r\n^\r\n",
     {{QDate(2026, 12, 1), -123450, "CANONE"}}},
    {"AccountListPassedOver",
     "!Option:AutoSwitch\n!Account\nNConto\nTBank\n^\n!Clear:AutoSwitch\n!Type:Bank\n"
     "D01/12/2026\nT5.00\nPX\n^\n",
     {{QDate(2026, 12, 1), 500, "X"}}},
    {"DateThatDoesNotExist",
     "!Type:Bank\nD31/02/2026\nT5.00\n^\nD01/12/2026\nT1.00\n^\n",
     {{QDate(2026, 12, 1), 100, ""}},
     2,
     "31/02/2026"},
    {"NoAmount", "!Type:Bank\nD01/12/2026\nPX\n^\n", {}, 2, "senza importo"},
    {"NoDate", "!Type:Bank\nT1.00\n^\n", {}, 2, "senza data"},
    {"NoEnd",
     "!Type:Bank\nD01/12/2026\nT1.00\n^\nD02/12/2026\nT2.00\n",
     {{QDate(2026, 12, 1), 100, ""}},
     5,
     "«^»"},
    {"CommaWithoutDecimals", "!Type:Bank\nD01/12/2026\nT1,\n^\n", {}, 2, "nessuna cifra"},
};

INSTANTIATE_TEST_SUITE_P(Files, QifFiles, ::testing::ValuesIn(kQifs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StatementFile, InvestmentQifRefusedByName)
{
    auto read = folder.read("!Type:Invst\nD01/12/2026\nNBuy\nT100.00\n^\n");
    // The whole file is refused here, unlike a bad entry in the table above, which leaves the read
    // successful with a problem listed.
    ASSERT_FALSE(read.ok());
    EXPECT_TRUE(read.error().userMessage.contains(QStringLiteral("conto titoli")));
}

} // namespace
