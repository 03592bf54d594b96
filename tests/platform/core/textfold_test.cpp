// Folding for the search: case and accents ignored, in single texts and in one block of many
// texts searched eight bytes at a time.
#include "platform/core/textfold.h"

#include <gtest/gtest.h>

namespace
{

using platform::FoldedNeedle;

struct FoldCase {
    const char* name;
    const char* needle;
    const char* text;
    bool found;
};

void PrintTo(const FoldCase& c, std::ostream* os)
{
    *os << c.name;
}

const FoldCase kFoldCases[] = {
    {"PlainFindsAccented", "caffe", "Un Caffè", true},
    {"AccentedFindsPlain", "CAFFÈ", "caffe", true},
    {"OtherAccentOnTheSameLetter", "perché", "PERCHÈ no", true},
    {"CombiningMarkInTheText", "cafe", "Cafe\u0301", true},
    {"CombiningMarkInTheNeedle", "Cafe\u0301 al", "café al bar", true},
    {"UppercaseAccentedLetters", "citta", "CITTÀ", true},
    {"NonAsciiFirstLetterOfTheNeedle", "ærø", "Ærø Marina", true},
    {"GermanSharpS", "straße", "STRAßE 12", true},
    {"LettersInAnotherOrder", "caffe", "caff e", false},
    {"LongerThanTheText", "caffelatte", "caffe", false},
    {"OnlyMarksFindNothing", "\u0301", "café", false},
    {"DamagedUtf8IsStillSearched", "ab",
     "\xff\xfe"
     "ab",
     true},
};

class Fold : public testing::TestWithParam<FoldCase>
{
};

TEST_P(Fold, FoundIn)
{
    const FoldCase& c = GetParam();
    const FoldedNeedle needle(QString::fromUtf8(c.needle));
    EXPECT_EQ(needle.foundIn(c.text, std::strlen(c.text)), c.found);
    // The same through the block search, with the text among others.
    const std::string block = std::string("xxxxxxxxxxxxxxxx|") + c.text + "|yyyyyyyyyyyyyyyy";
    std::vector<std::size_t> starts;
    needle.findAll(block.data(), block.size(), starts);
    EXPECT_EQ(!starts.empty(), c.found);
}

INSTANTIATE_TEST_SUITE_P(Texts, Fold, testing::ValuesIn(kFoldCases),
                         [](const testing::TestParamInfo<FoldCase>& info) {
                             return std::string(info.param.name);
                         });

// Eight bytes are passed over at a time: a match is found at every offset inside and across the
// words, however the text lines up, and only there.
TEST(FoldBlock, FindsAMatchAtEveryOffsetAndNowhereElse)
{
    const FoldedNeedle needle(QStringLiteral("caffè"));
    for (std::size_t offset = 0; offset < 24; ++offset) {
        SCOPED_TRACE(offset);
        std::string block(offset, 'b');
        block += offset % 2 ? "CAFFE" : "Caffè";
        block += std::string(offset % 9, 'C');
        std::vector<std::size_t> starts;
        needle.findAll(block.data(), block.size(), starts);
        EXPECT_EQ(starts, std::vector<std::size_t>{offset});
    }
    std::vector<std::size_t> starts;
    const std::string many = "caffe caffe. CAFFÈ";
    needle.findAll(many.data(), many.size(), starts);
    EXPECT_EQ(starts, (std::vector<std::size_t>{0, 6, 13}));
}

} // namespace
