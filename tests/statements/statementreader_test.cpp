// The statement reader on the bytes of a file as banks and spreadsheets write them: each row of
// the table gives the file and what comes out of it, record by record, with the date and the
// amount read as the import reads them. A record shows as "line: date | description | cents",
// with "| ledger" when the file has a ledger column; a line the reader refuses as
// "line! reason".
#include "statements/importtext.h"
#include "statements/statementreader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

using Format = statements::StatementReader::Format;
using statements::DateForm;

// The rows of kCases fill these fields by position and stop at the last one that differs from its
// default. A new field belongs at the end with a default of its own: put in the middle, it would
// shift the values of the longer rows.
struct ReaderCase {
    const char* name;
    QByteArray bytes;
    QStringList expected;
    Format format = Format::Csv;
    // Empty leaves the choice to the reader. A given character wins over what the line suggests:
    // with ',' the line "05/01/2024,a;b,1" keeps "a;b" as one description.
    std::optional<char> separator = std::nullopt;
    char decimalMark = ',';
    DateForm dateForm = DateForm::Auto;
    // Compared for CSV rows only, so the QIF rows leave it at its default.
    char expectedSeparator = ';';
};

// Reads the date before the amount, so a record with both wrong shows only the reason for the
// date. A refusal here has the same form as one from the reader itself, and the expected text does
// not tell which of the two refused the line.
QString shown(const statements::StatementRecord& record, bool ledgerColumn, const ReaderCase& row)
{
    QString why;
    // A blank date is no failure: it comes back as empty text, which is why EmptyDateAndAmount
    // expects nothing between "2: " and the first bar.
    const auto date = statements::readDate(record.date, row.dateForm, &why);
    if (!date)
        return QStringLiteral("%1! %2").arg(record.line).arg(why);
    // Two levels of optional: the outer one is empty when the text is refused, the inner one when
    // the field is blank. With a decimal comma "-1.234,56" gives -123456, "1,234" is refused for
    // its three decimals, and a blank field shows as "-".
    const auto amount = statements::readAmount(record.amount, row.decimalMark, &why);
    if (!amount)
        return QStringLiteral("%1! %2").arg(record.line).arg(why);
    // The three texts go in with a single call to arg, so a description that itself holds
    // something like "%4" stays as it is; chained calls would fill it in.
    QString text = QStringLiteral("%1: %2 | %3 | %4")
                       .arg(record.line)
                       .arg(QString::fromUtf8(*date), QString::fromUtf8(record.description),
                            *amount ? QString::number(**amount) : QStringLiteral("-"));
    // Depends on the file's columns and not on the record, so a blank ledger cell would still show
    // its bar.
    if (ledgerColumn)
        text += QStringLiteral(" | ") + QString::fromUtf8(record.ledger);
    return text;
}

class StatementReaderTable : public testing::TestWithParam<ReaderCase>
{
};

// Writes the row's bytes to a real file, opens it with the row's settings and turns each result of
// next into one line of text.
TEST_P(StatementReaderTable, GivesTheRecordsOrTheLineThatFails)
{
    const ReaderCase& row = GetParam();
    // Locals are destroyed in reverse order, so the folder is removed only after the reader below
    // is gone.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("estratto"));
    {
        // The inner block closes the file, and so flushes its bytes to disk, before the reader
        // opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A short write stops the test here instead of showing up later as a puzzling difference
        // in the records.
        ASSERT_EQ(file.write(row.bytes), row.bytes.size());
    }
    // Each row must open, even one whose lines are all refused: a bad line is reported by next and
    // does not make open fail.
    auto opened = statements::StatementReader::open(path, row.format, row.separator);
    ASSERT_TRUE(opened.ok()) << opened.error().detail.toStdString();
    statements::StatementReader& reader = *opened.value();
    if (row.format == Format::Csv) {
        EXPECT_EQ(reader.separator(), row.expectedSeparator);
    }

    QStringList got;
    statements::StatementRecord record;
    std::optional<statements::LineError> error;
    // A refused line also returns true, so the loop goes on to the good lines after it.
    while (reader.next(&record, &error)) {
        // The record is read only when there is no error.
        got << (error ? QStringLiteral("%1! %2").arg(error->line).arg(error->reason)
                      : shown(record, reader.hasLedgerColumn(), row));
    }
    // Comparing the whole list also catches a record that is missing, extra or out of order.
    EXPECT_EQ(got, row.expected);
}

// Ten bytes over the limit, taken from the reader's own constant so that the case follows a change
// of it. The line end is left to the caller.
QByteArray tooLongLine()
{
    return QByteArray(statements::StatementReader::kMaxRecordBytes + 10, 'x');
}

const ReaderCase kCases[] = {
    {"SemicolonHeaderDecimalComma",
     "Data;Descrizione;Importo\n05/01/2024;Affitto;-1.234,56\n06/01/2024;Stipendio;1500\n",
     {"2: 2024-01-05 | Affitto | -123456", "3: 2024-01-06 | Stipendio | 150000"}},
    {"CommaDecimalPointIsoDates",
     "date,description,amount\n2024-01-05,Rent,-12.50\n2024-02-29,Refund,3\n",
     {"2: 2024-01-05 | Rent | -1250", "3: 2024-02-29 | Refund | 300"},
     Format::Csv,
     std::nullopt,
     '.',
     DateForm::Auto,
     ','},
    {"TabSeparatedNoHeader",
     "5.1.24\tCaffè\t1,20\n",
     {"1: 2024-01-05 | Caffè | 120"},
     Format::Csv,
     std::nullopt,
     ',',
     DateForm::Auto,
     '\t'},
    {"SeparatorGivenOverTheDetectedOne",
     "05/01/2024,a;b,1\n",
     {"1: 2024-01-05 | a;b | 100"},
     Format::Csv,
     ',',
     '.',
     DateForm::Auto,
     ','},
    {"HeaderColumnsInAnyOrderWithLedger",
     "Importo;Registro;Causale;Data valuta\n2,00;versamenti;A;05/01/2024\n"
     "3,00;prelievi;B;06/01/2024\n",
     {"2: 2024-01-05 | A | 200 | versamenti", "3: 2024-01-06 | B | 300 | prelievi"}},
    {"FourColumnsWithoutHeaderHaveALedger",
     "05/01/2024;A;1;prelievi\n",
     {"1: 2024-01-05 | A | 100 | prelievi"}},
    {"QuotedFieldsDoubledQuotesAndLineEndsInside",
     "data;descrizione;importo\n05/01/2024;\"Detto \"\"sì\"\"; poi\nandato\";\"1,00\"\n"
     "06/01/2024;B;2\n",
     {"2: 2024-01-05 | Detto \"sì\"; poi\nandato | 100", "4: 2024-01-06 | B | 200"}},
    {"ApostropheOfASpreadsheetTextCellTakenOff",
     "05/01/2024;\"'=SOMMA(A1)\";1\n",
     {"1: 2024-01-05 | =SOMMA(A1) | 100"}},
    {"ByteOrderMarkAndCrLf",
     "\xEF\xBB\xBF"
     "Data;Causale;Importo\r\n05/01/2024;A;1,5\r\n\r\n",
     {"2: 2024-01-05 | A | 150"}},
    {"LoneCarriageReturnsEndLines",
     "05/01/2024;A;1\r06/01/2024;B;2\r",
     {"1: 2024-01-05 | A | 100", "1: 2024-01-06 | B | 200"}},
    {"BlankLinesAreNoMovements",
     "\n05/01/2024;A;1\n  \n\n06/01/2024;B;2",
     {"2: 2024-01-05 | A | 100", "5: 2024-01-06 | B | 200"}},
    {"EmptyDateAndAmount", "data;descrizione;importo\n;Solo testo;\n", {"2:  | Solo testo | -"}},
    {"MonthFirstDates",
     "01/31/2024;A;1\n12/1/24;B;2\n",
     {"1: 2024-01-31 | A | 100", "2: 2024-12-01 | B | 200"},
     Format::Csv,
     std::nullopt,
     ',',
     DateForm::MonthDayYear},
    {"YearFirstDates",
     "2024.01.31;A;1\n",
     {"1: 2024-01-31 | A | 100"},
     Format::Csv,
     std::nullopt,
     ',',
     DateForm::YearMonthDay},
    {"DayFirstRefusesAMonthThirteen",
     "13/13/2024;A;1\n05/01/2024;B;2\n",
     {"1! data non valida «13/13/2024»", "2: 2024-01-05 | B | 200"}},
    {"AmountWithThreeDecimals",
     "05/01/2024;A;1,234\n",
     {"1! importo non valido «1,234»: più di due decimali"}},
    {"WrongColumnCountGivesItsLine",
     "data;descrizione;importo\n05/01/2024;A\n06/01/2024;B;2\n",
     {"2! 2 colonne invece di 3", "3: 2024-01-06 | B | 200"}},
    {"TooFewColumnsWithoutHeader",
     "05/01/2024;A\n",
     {"1! servono le colonne data, descrizione e importo: trovate 2 colonne"}},
    {"LinesAfterAFirstLineOfTooFewColumnsAreRefusedToo",
     "!Type:Bank\nD05/01/2024\nD;2\n",
     {"1! servono le colonne data, descrizione e importo: trovate 1 colonne",
      "2! servono le colonne data, descrizione e importo: trovate 1 colonne",
      "3! 2 colonne invece di 1"}},
    {"TextAfterAClosingQuote",
     "05/01/2024;\"A\"b;1\n06/01/2024;B;2\n",
     {"1! testo dopo le virgolette di chiusura di un campo", "2: 2024-01-06 | B | 200"}},
    {"UnclosedQuote",
     "05/01/2024;A;1\n06/01/2024;\"B;2\n",
     {"1: 2024-01-05 | A | 100", "2! virgolette non chiuse"}},
    {"NotUtf8",
     "05/01/2024;Caff\xE8;1\n06/01/2024;B;2\n",
     {"1! il testo non è codificato in UTF-8", "2: 2024-01-06 | B | 200"}},
    {"LineTooLongIsSkipped",
     "05/01/2024;A;1\n" + tooLongLine() + "\n06/01/2024;B;2\n",
     {"1: 2024-01-05 | A | 100",
      QStringLiteral("2! riga troppo lunga (oltre %1 byte)")
          .arg(statements::StatementReader::kMaxRecordBytes),
      "3: 2024-01-06 | B | 200"}},
    {"QifRecords",
     "!Type:Bank\nD05/01/2024\nT-12.50\nPAffitto\n^\nD01/06'24\nU3.00\nMSolo memo\n^\n",
     {"2: 2024-01-05 | Affitto | -1250", "6: 2024-06-01 | Solo memo | 300"},
     Format::Qif,
     std::nullopt,
     '.'},
    {"QifWithCrLf",
     "!Type:Bank\r\nD2024-01-05\r\nT1.00\r\nPA\r\n^\r\n",
     {"2: 2024-01-05 | A | 100"},
     Format::Qif,
     std::nullopt,
     '.'},
    {"QifRecordWithoutDateOrAmount",
     "PSenza data\nT1\n^\nD05/01/2024\nPSenza importo\n^\n",
     {"1! movimento senza data (riga D)", "4! movimento senza importo (riga T)"},
     Format::Qif,
     std::nullopt,
     '.'},
    {"QifWithoutTheFinalCaret",
     "D05/01/2024\nT1\n^\nD06/01/2024\nT2\n",
     {"1: 2024-01-05 |  | 100", "4! movimento senza «^» finale"},
     Format::Qif,
     std::nullopt,
     '.'},
};

INSTANTIATE_TEST_SUITE_P(Files, StatementReaderTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ReaderCase>& info) {
                             // Becomes part of the test's name, so GoogleTest wants it unique and
                             // made of ASCII letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// Both files are refused by open itself, before any call to next, and each message holds the full
// path that was passed in.
TEST(StatementReader, EmptyFileAndMissingFileAreRefusedWithTheirName)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString empty = folder.filePath(QStringLiteral("vuoto.csv"));
    {
        // Opening for writing is enough to create the file with no bytes in it.
        QFile file(empty);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    auto none = statements::StatementReader::open(empty, Format::Csv, std::nullopt);
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().userMessage, QStringLiteral("Il file \"%1\" è vuoto.").arg(empty));
    // The folder is new and holds only the empty file, so this path cannot exist.
    const QString missing = folder.filePath(QStringLiteral("assente.csv"));
    auto opened = statements::StatementReader::open(missing, Format::Csv, std::nullopt);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().userMessage,
              QStringLiteral("Impossibile leggere il file \"%1\".").arg(missing));
}

} // namespace
