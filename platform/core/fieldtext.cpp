/*
 * Checks a whole text for refused control characters before changing anything, so a refusal leaves
 * it untouched; the QString and UTF-8 overloads share the test for blanks and apply the same rule.
 */
#include "platform/core/fieldtext.h"

namespace platform
{

namespace
{

bool foldsToBlank(char32_t c)
{
    return c == '\t' || c == '\n' || c == '\r';
}

bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

} // namespace

std::optional<char32_t> foldFieldText(QString& text)
{
    bool folds = false;
    for (const QChar c : std::as_const(text)) {
        if (foldsToBlank(c.unicode()))
            folds = true;
        else if (isControl(c.unicode()))
            return char32_t(c.unicode());
    }
    // Looping over the non-const text detaches shared data, so a text without folds skips this
    // pass.
    if (folds) {
        for (QChar& c : text) {
            if (foldsToBlank(c.unicode()))
                c = QLatin1Char(' ');
        }
    }
    return std::nullopt;
}

std::optional<char32_t> foldFieldText(QByteArray& utf8)
{
    bool folds = false;
    const qsizetype n = utf8.size();
    const char* bytes = utf8.constData();
    // C2 is only ever a lead byte in UTF-8, so bytes 80 to 9F inside other characters are not
    // mistaken for controls.
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (foldsToBlank(b))
            folds = true;
        else if (b < 0x20 || b == 0x7f)
            return char32_t(b);
        // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
        else if (b == 0xc2 && i + 1 < n && static_cast<unsigned char>(bytes[i + 1]) <= 0x9f &&
                 static_cast<unsigned char>(bytes[i + 1]) >= 0x80)
            return char32_t(static_cast<unsigned char>(bytes[i + 1]));
    }
    if (folds) {
        for (char& b : utf8) {
            if (foldsToBlank(static_cast<unsigned char>(b)))
                b = ' ';
        }
    }
    return std::nullopt;
}

QString characterCode(char32_t c)
{
    // Padded to four hex digits: 0x9F gives U+009F.
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace platform
