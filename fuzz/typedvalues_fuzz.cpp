// The readers of typed dates and amounts, and the number patterns a template may name. The input
// is "<pattern>\n<typed text>", or only the typed text. A date read is shown in the program's
// forms; an amount read is shown through the pattern and the display patterns.
#include "fuzzsupport.h"

#include <cmath>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useItalianLocale();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString input = fuzzsupport::text(data, size);
    const qsizetype newline = input.indexOf(QLatin1Char('\n'));
    const QString pattern = newline < 0 ? QString() : input.left(newline);
    const QString typed = newline < 0 ? input : input.mid(newline + 1);

    if (const auto date = platform::parseDate(typed)) {
        if (!date->isValid())
            fuzzsupport::broken("a date read that is not a calendar date", input);
        (void)platform::formatDate(*date, QStringLiteral("dd mmmm yyyy"));
        (void)platform::formatDate(*date, QStringLiteral("dddd"));
        (void)platform::shortDate(*date);
    }
    if (const auto number = platform::parseNumber(typed)) {
        if (!std::isfinite(*number))
            fuzzsupport::broken("an amount read that is not a finite number", input);
        (void)platform::formatNumber(*number, pattern);
        (void)platform::formatNumber(*number, QStringLiteral("#,##0.00"));
        (void)platform::formatNumber(*number, QStringLiteral("#,##0"));
        (void)platform::roundedDecimal(*number, 2);
        (void)platform::typedText(*number);
    }
    return 0;
}
