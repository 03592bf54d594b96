#include "platform/core/foldedtext.h"

#include "platform/core/textfold.h"

#include <QChar>

namespace platform
{

namespace
{

// The character at p, p moved past it; a byte that starts no well-formed character stands for
// itself.
char32_t decodeAt(const unsigned char*& p, const unsigned char* end)
{
    const unsigned char lead = *p;
    if (lead < 0x80) {
        ++p;
        return lead;
    }
    int extra = 0;
    char32_t c = 0;
    if (lead >= 0xF0 && lead < 0xF5) {
        extra = 3;
        c = lead & 0x07;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        extra = 2;
        c = lead & 0x0F;
    } else if (lead >= 0xC2 && lead < 0xE0) {
        extra = 1;
        c = lead & 0x1F;
    }
    if (extra == 0 || end - p <= extra) {
        ++p;
        return lead;
    }
    for (int i = 1; i <= extra; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            ++p;
            return lead;
        }
        c = (c << 6) | (p[i] & 0x3F);
    }
    p += extra + 1;
    return c;
}

bool isBlank(char32_t c)
{
    if (c < 0x80)
        return c == ' ' || (c >= '\t' && c <= '\r');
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

} // namespace

void foldText(QByteArrayView utf8, std::string& folded)
{
    folded.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const unsigned char* end = p + utf8.size();
    bool blankPending = false;
    while (p < end) {
        const char32_t c = decodeAt(p, end);
        if (isBlank(c)) {
            blankPending = !folded.empty();
            continue;
        }
        const char32_t f = platform::foldedCharacter(c);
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
