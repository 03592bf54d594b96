// Hostile selection formulas: whatever text reaches the compiler or the engine, the answer is a
// formula or an Error with a readable message, never a crash or a hang.

#include "platform/report/formula.h"
#include "platform/report/reportdocument.h"
#include "printing/templatefiles.h"
#include "support/driveroot.h"
#include "support/formularecords.h"

#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>
#include <random>

using platform::Field;
using platform::FieldKind;
using platform::Formula;

namespace
{

using testsupport::emptyRecord;
using testsupport::fullRecord;
const QVector<Field>& kDeposits = testsupport::kDepositFields;

// Compiles by itself, so in the cases that wrap or extend it the added text alone decides whether
// the whole is accepted.
const QString kComparison = QStringLiteral("{versamenti.importovers} > 1");

QString repeated(const QString& piece, int times)
{
    QString text;
    // One allocation for the final length; the longest case here grows to more than a million
    // characters.
    text.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

QString nested(int depth)
{
    // Brackets are balanced at any depth, so nested(2) gives ((comparison)) and a refusal can only
    // come from the depth.
    return QString(depth, QLatin1Char('(')) + kComparison + QString(depth, QLatin1Char(')'));
}

// One input with the answer expected for it. The field compiles counts only for the shaped cases;
// the generated ones fill it with false and it is not read.
struct Hostile {
    const char* name;
    QString text;
    bool compiles;
};

// Shapes a parser meets when nobody is careful: deep nesting, huge input, odd characters.
QVector<Hostile> shapedCases()
{
    // The code units U+0000 to U+001F in one string, tab and line breaks included.
    QString controls;
    for (ushort c = 0; c < 32; ++c)
        controls += QChar(c);
    // Limits are tested in pairs where possible: 100 nested brackets compile and 101 do not. For
    // length, a comparison with its " or " is 32 characters, so the accepted chain is 120 x 32 +
    // 28 = 3868 long and the refused one 32000 x 32 + 28 = 1024028. A million blanks still
    // compile, so raw length alone is not a reason to refuse.
    return {
        {"NestedAtTheLimit", nested(100), true},
        {"NestedPastTheLimit", nested(101), false},
        {"NestedHundredThousand", nested(100000), false},
        {"OpenParenthesesOnly", QString(200000, QLatin1Char('(')), false},
        {"NotChainAtTheLimit", repeated(QStringLiteral("not "), 100) + kComparison, true},
        {"NotChainHundredThousand", repeated(QStringLiteral("not "), 100000) + kComparison, false},
        {"LongOrChainWithinTheLength",
         repeated(kComparison + QStringLiteral(" or "), 120) + kComparison, true},
        {"MillionCharacters", repeated(kComparison + QStringLiteral(" or "), 32000) + kComparison,
         false},
        {"MillionBlanks", QString(1000000, QLatin1Char(' ')), true},
        {"FieldBracesUnclosed", repeated(QStringLiteral("{"), 100000), false},
        {"QuoteUnclosed", QStringLiteral("{versamenti.causalevers} = '") + QString(3000, 'x'),
         false},
        {"DatesUnclosed", repeated(QStringLiteral("Date("), 1000), false},
        {"NulCharacter", kComparison + QChar(0), false},
        {"ControlCharacters", kComparison + controls, false},
        {"LoneSurrogate", kComparison + QChar(0xD800), false},
        {"Emoji", kComparison + QString::fromUtf8(" \xF0\x9F\x98\x80"), false},
        {"RightToLeftMark", QString(QChar(0x200F)) + kComparison, false},
        {"ByteOrderMark", QString(QChar(0xFEFF)) + kComparison, false},
        {"ArabicDigitsInDate",
         QString::fromUtf8("{versamenti.datavers} >= Date(\xD9\xA2\xD9\xA0"
                           "\xD9\xA0\xD9\xA2,\xD9\xA0\xD9\xA3,\xD9\xA0\xD9\xA7)"),
         false},
        {"FullwidthDigits", QString::fromUtf8("{versamenti.importovers} > \xEF\xBC\x95"), false},
        {"HugeNumber", QStringLiteral("{versamenti.importovers} > ") + QString(5000, '9'), false},
        {"HugeDateYear", QStringLiteral("{versamenti.datavers} >= Date(99999999999,1,1)"), false},
        {"ZeroDate", QStringLiteral("{versamenti.datavers} >=Date(0,0,0)"), false},
        {"ThirtiethOfFebruary", QStringLiteral("{versamenti.datavers} >=Date(2002,02,30)"), false},
        {"LeadingZerosEverywhere",
         QStringLiteral("{versamenti.datavers} >=Date(0000002002,0003,0007)"), true},
    };
}

// Random text from a fixed seed: pieces of the language mixed with characters it never uses.
QVector<Hostile> generatedCases()
{
    // Whole tokens stand beside halves of tokens, such as an open Date( or a single quote, so that
    // some texts get far into the parser before they break. The field of Prelievi belongs to a
    // table other than the one passed to compile, and 0xDC00 is half of a surrogate pair.
    const QStringList pieces = {
        QStringLiteral("{versamenti.datavers}"),
        QStringLiteral("{versamenti.importovers}"),
        QStringLiteral("{versamenti.causalevers}"),
        QStringLiteral("{Prelievi.dataprel}"),
        QStringLiteral("Date(2002,03,07)"),
        QStringLiteral("Date("),
        QStringLiteral("2002"),
        QStringLiteral("-3.5"),
        QStringLiteral("'l''x'"),
        QStringLiteral(" and "),
        QStringLiteral(" or "),
        QStringLiteral("not "),
        QStringLiteral(">="),
        QStringLiteral("<>"),
        QStringLiteral("="),
        QStringLiteral("<"),
        QStringLiteral("("),
        QStringLiteral(")"),
        QStringLiteral(","),
        QStringLiteral("{"),
        QStringLiteral("}"),
        QStringLiteral("."),
        QStringLiteral("'"),
        QStringLiteral("\""),
        QStringLiteral(" "),
        QStringLiteral("\t\n"),
        QString(QChar(0)),
        QString(QChar(0xDC00)),
        QString::fromUtf8("\xC3\xA8"),
        QString::fromUtf8("\xF0\x9F\x98\x80"),
    };
    // The standard fixes the numbers this generator gives for a seed, but not how the
    // distributions map them, so another standard library may produce other texts from it.
    std::mt19937 random(20020307);
    std::uniform_int_distribution<int> length(1, 40);
    // Both bounds are inclusive, hence the - 1: with 30 pieces the index runs from 0 to 29.
    std::uniform_int_distribution<int> piece(0, int(pieces.size()) - 1);
    std::uniform_int_distribution<int> codeUnit(0, 0xFFFF);
    QVector<Hostile> cases;
    for (int i = 0; i < 3000; ++i) {
        QString text;
        const int n = length(random);
        for (int p = 0; p < n; ++p) {
            // One step in four a raw code unit of any value.
            if (random() % 4 == 0)
                text += QChar(char16_t(codeUnit(random)));
            else
                text += pieces[piece(random)];
        }
        // The false is a filler, since nobody knows beforehand whether a random text compiles; the
        // test passes std::nullopt instead.
        cases.push_back({"Generated", text, false});
    }
    return cases;
}

// The compiler's answer, checked for what every answer must be.
void expectAnswer(const QString& text, std::optional<bool> compiles)
{
    auto compiled = Formula::compile(text, QStringLiteral("versamenti"), kDeposits);
    // Without an expected answer either outcome will do, and only the checks below on the formula
    // or on the message apply.
    if (compiles) {
        EXPECT_EQ(compiled.ok(), *compiles)
            << (compiled.ok() ? "" : compiled.error().userMessage.toStdString());
    }
    // The results are thrown away because the point is that the calls return. The full and the
    // empty record take the formula through both present and missing values.
    if (compiled.ok()) {
        // A formula that compiles evaluates to true or false on any record.
        (void)compiled.value().matches(fullRecord);
        (void)compiled.value().matches(emptyRecord);
        (void)compiled.value().describe({});
        return;
    }
    // Reached only after a refusal, because the branch above returns; error() is therefore there
    // to be read.
    const QString message = compiled.error().userMessage;
    EXPECT_TRUE(message.startsWith(QStringLiteral("La formula di selezione «")))
        << message.toStdString();
    // The message quotes a long formula shortened, so a message box can show it.
    EXPECT_LT(message.size(), 600) << message.left(200).toStdString();
}

TEST(HostileFormula, ShapedInputsAreAnsweredWithAFormulaOrAnError)
{
    // The vector returned by the call lives until the loop ends, so the references into it stay
    // valid.
    for (const Hostile& c : shapedCases()) {
        SCOPED_TRACE(c.name);
        expectAnswer(c.text, c.compiles);
    }
}

TEST(HostileFormula, GeneratedInputsAreAnsweredWithAFormulaOrAnError)
{
    for (const Hostile& c : generatedCases()) {
        // The generated cases share one name, so the start of the text itself tells which one
        // failed.
        SCOPED_TRACE(c.text.left(200).toStdString());
        expectAnswer(c.text, std::nullopt);
    }
}

TEST(HostileFormula, CharactersAMessageCannotShowAreNamedByTheirCode)
{
    // U+0001 has no visible shape, so the message must give its code. Putting it after " and "
    // leaves a valid formula up to that character.
    auto compiled = Formula::compile(kComparison + QStringLiteral(" and ") + QChar(0x0001),
                                     QStringLiteral("versamenti"), kDeposits);
    ASSERT_FALSE(compiled.ok());
    EXPECT_TRUE(
        compiled.error().userMessage.contains(QStringLiteral("carattere inatteso «U+0001»")))
        << compiled.error().userMessage.toStdString();
    // An emoji is two UTF-16 units. The message must quote the pair whole, not one half of it or a
    // code.
    compiled = Formula::compile(kComparison + QString::fromUtf8(" \xF0\x9F\x98\x80"),
                                QStringLiteral("versamenti"), kDeposits);
    ASSERT_FALSE(compiled.ok());
    EXPECT_TRUE(compiled.error().userMessage.contains(
        QString::fromUtf8("carattere inatteso «\xF0\x9F\x98\x80»")))
        << compiled.error().userMessage.toStdString();
}

// The same inputs through the engine's run with a real template and ledger.
TEST(HostileFormula, ReportRunsAnswerEveryShapedInputWithAStatus)
{
    // The accounts come first because the INSERT below needs the versamenti table to exist.
    testsupport::DriveRoot drive;
    drive.createAccounts();
    ASSERT_TRUE(printing::writeMissingTemplates(nullptr).ok());
    // The second row has neither description nor amount, so formulas that compile are also run
    // against NULL fields.
    drive.exec(QStringLiteral("C:\\Quilvarasto\\04827.mdb"),
               "INSERT INTO versamenti VALUES ('2002-03-07', 'Stipendio', 1500);"
               "INSERT INTO versamenti VALUES ('2002-03-06', NULL, NULL);");
    for (const Hostile& c : shapedCases()) {
        SCOPED_TRACE(c.name);
        auto prepared = platform::prepareReport(
            QStringLiteral("c:\\Quilvarasto\\4827versamenti.rpt"), c.text, QDate(2024, 5, 20));
        // The engine must agree with the compiler on each case, so a formula accepted there may
        // not fail later in the run.
        EXPECT_EQ(prepared.ok(), c.compiles)
            << (prepared.ok() ? "" : prepared.error().userMessage.toStdString());
        if (prepared.ok()) {
            // The accepted formulas do not all ask for the same rows, so only the ceiling is
            // checked: the two rows stored above.
            EXPECT_LE(prepared.value().rowCount, 2);
        }
    }
}

} // namespace
