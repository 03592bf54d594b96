// Counts shown with their noun agree in number: the singular for one only.
#include "platform/core/counttext.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

namespace
{

// One row of the table: a count and the whole text expected for it, digits and noun together.
struct CountCase {
    // Becomes the test's name suffix, so it must be unique and hold only ASCII letters, digits or
    // underscores.
    const char* name;
    qint64 count;
    const char* text;
};

class CountText : public testing::TestWithParam<CountCase>
{
};

TEST_P(CountText, AgreesInNumber)
{
    EXPECT_EQ(platform::countText(GetParam().count, QStringLiteral("movimento"),
                                  QStringLiteral("movimenti")),
              QString::fromUtf8(GetParam().text));
}

// 11 and 21 would catch a choice made on the last digit, -1 one made on the absolute value;
// 1000000 also pins that digits are not grouped.
INSTANTIATE_TEST_SUITE_P(Counts, CountText,
                         testing::Values(CountCase{"None", 0, "0 movimenti"},
                                         CountCase{"One", 1, "1 movimento"},
                                         CountCase{"Two", 2, "2 movimenti"},
                                         CountCase{"ElevenIsNotOne", 11, "11 movimenti"},
                                         CountCase{"TwentyOne", 21, "21 movimenti"},
                                         CountCase{"BelowZero", -1, "-1 movimenti"},
                                         CountCase{"Large", 1000000, "1000000 movimenti"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
