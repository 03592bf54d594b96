/*
 * Folds UTF-8 text into a form for comparison, in one pass over the bytes. ASCII goes through a
 * table built on first use, while other characters are decoded, folded and encoded again. Both
 * paths share one pending-blank flag, so a run mixing ASCII and other blanks still collapses to
 * one.
 */
#include "platform/core/foldedtext.h"

#include "platform/core/textfold.h"

#include <QChar>

namespace platform
{

namespace
{

bool isBlank(char32_t c)
{
    if (c < 0x80)
        return c == ' ' || (c >= '\t' && c <= '\r');
    // A QChar holds one UTF-16 unit, so characters above U+FFFF are taken as not blank.
    return c <= 0xFFFF ? QChar(char16_t(c)).isSpace() : false;
}

void appendUtf8(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

// What the fold makes of each ASCII character, worked out once from the general rule below: most
// descriptions are ASCII, and the import folds some hundred thousand of them at a time.
struct AsciiFolds {
    // Both markers lie above 0x7F, so neither can be mistaken for a folded ASCII character.
    static constexpr unsigned char kBlank = 0xFF;
    static constexpr unsigned char kGeneral = 0xFE;
    unsigned char fold[0x80]; // the folded character, 0 for one dropped, or kBlank, kGeneral

    AsciiFolds()
    {
        for (char32_t c = 0; c < 0x80; ++c) {
            const char32_t f = isBlank(c) ? 0 : platform::foldedCharacter(c);
            fold[c] = isBlank(c) ? kBlank : f < 0x80 ? static_cast<unsigned char>(f) : kGeneral;
        }
    }
};

const AsciiFolds& asciiFolds()
{
    static const AsciiFolds folds;
    return folds;
}

} // namespace

void foldText(QByteArrayView utf8, std::string& folded)
{
    folded.clear();
    folded.reserve(std::size_t(utf8.size()));
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const unsigned char* end = p + utf8.size();
    const AsciiFolds& ascii = asciiFolds();
    bool blankPending = false;
    while (p < end) {
        if (*p < 0x80 && ascii.fold[*p] != AsciiFolds::kGeneral) {
            const unsigned char f = ascii.fold[*p++];
            if (f == AsciiFolds::kBlank) {
                // A blank is only noted here and written before the next kept character, so
                // trailing blanks vanish. While folded is empty it isn't even noted, which drops
                // leading ones.
                blankPending = !folded.empty();
            } else if (f != 0) {
                if (blankPending) {
                    folded.push_back(' ');
                    blankPending = false;
                }
                folded.push_back(char(f));
            }
            continue;
        }
        // The loop ends only because this call moves p past the bytes it reads.
        const char32_t c = platform::decodeUtf8Character(p, end);
        if (isBlank(c)) {
            blankPending = !folded.empty();
            continue;
        }
        const char32_t f = platform::foldedCharacter(c);
        // A dropped character leaves blankPending alone, so blanks on both sides of it still give
        // a single blank.
        if (f == 0)
            continue;
        if (blankPending) {
            folded.push_back(' ');
            blankPending = false;
        }
        appendUtf8(f, folded);
    }
}

QString foldedText(const QString& text)
{
    std::string folded;
    foldText(text.toUtf8(), folded);
    return QString::fromUtf8(folded.data(), qsizetype(folded.size()));
}

} // namespace platform
