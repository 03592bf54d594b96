#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <vector>

namespace platform
{

// A text looked for as a reader would: without regard to case or accents, so "caffe" finds
// "Caffè", "CAFFÈ" and a "Caffe" followed by a combining grave accent. Each character folds to one
// character (its case-folded letter without marks); marks fold to nothing.
//
// The needle is folded once; each text looked into is read as the UTF-8 bytes it is stored in,
// folding as it goes and building nothing, so a million short texts cost one pass over their bytes.
class FoldedNeedle
{
public:
    explicit FoldedNeedle(const QString& needle);

    // A needle of nothing but marks, or empty: found nowhere.
    bool isEmpty() const { return needle_.empty(); }
    bool foundIn(const char* utf8, std::size_t length) const;
    bool foundIn(const QString& text) const;
    // Every byte offset of utf8 at which a match starts, ascending, appended to starts. A match
    // may run on past a text's end into what follows it in memory: a caller holding many texts
    // in one block searches the block once and checks the texts that hold a start.
    void findAll(const char* utf8, std::size_t length, std::vector<std::size_t>& starts) const;

private:
    bool matchesAt(const unsigned char* at, const unsigned char* end) const;

    std::vector<char32_t> needle_;
    // The bytes a match can start at: the ASCII ones folding to the first character, and every
    // lead byte of a longer character (the one it starts may fold to it).
    std::array<bool, 256> startsMatch_{};
};

// The character of UTF-8 at p, p moved past it. A byte that starts no well-formed character
// stands for itself, one by one, so a damaged text is still read whole.
char32_t decodeUtf8Character(const unsigned char*& p, const unsigned char* end);

// One character folded as FoldedNeedle folds it; 0 for a mark.
char32_t foldedCharacter(char32_t c);

} // namespace platform
