#include "platform/core/textfold.h"

#include <QChar>
#include <QList>
#include <bit>
#include <cstdint>
#include <cstring>

namespace platform
{

namespace
{

// Latin letters with accents stand below here; folding them is looked up, not worked out.
constexpr char32_t kTableEnd = 0x0250;

char32_t foldByUnicode(char32_t c)
{
    c = QChar::toCaseFolded(c);
    // Strip the accents: the first character of the canonical decomposition, down to the letter.
    while (QChar::decompositionTag(c) == QChar::Canonical) {
        const QString parts = QChar::decomposition(c);
        if (parts.isEmpty())
            break;
        const char32_t first = parts.at(0).isHighSurrogate() && parts.size() > 1
                                   ? QChar::surrogateToUcs4(parts.at(0), parts.at(1))
                                   : parts.at(0).unicode();
        if (first == c)
            break;
        c = first;
    }
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return 0;
    default:
        return QChar::toCaseFolded(c);
    }
}

const std::array<char32_t, kTableEnd>& foldTable()
{
    static const std::array<char32_t, kTableEnd> table = [] {
        std::array<char32_t, kTableEnd> t{};
        for (char32_t c = 0; c < kTableEnd; ++c)
            t[c] =
                c < 0x80 ? char32_t(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c) : foldByUnicode(c);
        return t;
    }();
    return table;
}

} // namespace

char32_t decodeUtf8Character(const unsigned char*& p, const unsigned char* end)
{
    const unsigned char lead = *p;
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

char32_t foldedCharacter(char32_t c)
{
    return c < kTableEnd ? foldTable()[c] : foldByUnicode(c);
}

FoldedNeedle::FoldedNeedle(const QString& needle)
{
    for (const char32_t c : needle.toUcs4()) {
        if (const char32_t folded = foldedCharacter(c))
            needle_.push_back(folded);
    }
    if (needle_.empty())
        return;
    for (int b = 0; b < 0x80; ++b)
        startsMatch_[b] = foldTable()[b] == needle_.front();
    for (int b = 0xC0; b < 0x100; ++b)
        startsMatch_[b] = true;
}

bool FoldedNeedle::matchesAt(const unsigned char* p, const unsigned char* end) const
{
    const auto& table = foldTable();
    std::size_t k = 0;
    while (k < needle_.size()) {
        if (p == end)
            return false;
        char32_t c;
        if (*p < 0x80) {
            c = table[*p++];
        } else {
            c = foldedCharacter(decodeUtf8Character(p, end));
            if (c == 0)
                continue;
        }
        if (c != needle_[k])
            return false;
        ++k;
    }
    return true;
}

bool FoldedNeedle::foundIn(const char* utf8, std::size_t length) const
{
    // Every character of the needle takes at least one byte of the text.
    if (needle_.empty() || length < needle_.size())
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    const unsigned char* end = p + length;
    const unsigned char* lastStart = end - needle_.size();
    for (; p <= lastStart; ++p) {
        if (startsMatch_[*p] && matchesAt(p, end))
            return true;
    }
    return false;
}

void FoldedNeedle::findAll(const char* utf8, std::size_t length,
                           std::vector<std::size_t>& starts) const
{
    if (needle_.empty() || length < needle_.size())
        return;
    const auto* base = reinterpret_cast<const unsigned char*>(utf8);
    const unsigned char* end = base + length;
    const unsigned char* lastStart = end - needle_.size();
    const unsigned char* p = base;
    // Eight bytes at a time, most of them passed over at once: a word holds no start when none
    // of its bytes is the first character in either case (or any character with its lowest
    // case bit set) and none is part of a longer character.
    static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    const bool asciiFirst = needle_.front() < 0x80;
    const std::uint64_t first = kOnes * ((needle_.front() | 0x20) & 0xFF);
    while (lastStart - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        std::uint64_t maybe = word & kHigh;
        if (asciiFirst) {
            const std::uint64_t v = (word | (kOnes * 0x20)) ^ first;
            maybe |= (v - kOnes) & ~v & kHigh;
        }
        // The marked bytes, first to last; a mark may be a false alarm, never a miss.
        for (; maybe != 0; maybe &= maybe - 1) {
            const unsigned char* at = p + std::countr_zero(maybe) / 8;
            if (startsMatch_[*at] && matchesAt(at, end))
                starts.push_back(std::size_t(at - base));
        }
        p += 8;
    }
    for (; p <= lastStart; ++p) {
        if (startsMatch_[*p] && matchesAt(p, end))
            starts.push_back(std::size_t(p - base));
    }
}

bool FoldedNeedle::foundIn(const QString& text) const
{
    const QByteArray utf8 = text.toUtf8();
    return foundIn(utf8.constData(), std::size_t(utf8.size()));
}

} // namespace platform
