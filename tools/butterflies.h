#pragma once

#include "platform/core/result.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tools
{

// The pictures of the exit image are 77 x 77 pixels at 4 bits per pixel in the standard 16-colour
// palette, written as uncompressed bottom-up bitmap files of exactly this size.
constexpr int kButterflySide = 77;
constexpr int kButterflyFileSize = 3198;

// The standard 16 colours in palette index order, as 0x00RRGGBB.
const std::array<std::uint32_t, 16>& standardPalette();

// The letter that stands for each palette index in a pixel description, in index order: black,
// maroon, green, olive, navy, purple, teal, grey, silver, red, lime, yellow, blue, fuchsia, aqua,
// white.
constexpr std::string_view kPaletteLetters = "kmgonp.asrlybfcw";

// A picture as palette indexes, rows from the top, each row left to right.
struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    int at(int x, int y) const
    {
        return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
};

// Reads a pixel description: every line is one row of the picture, top row first, one letter of
// kPaletteLetters a pixel; lines that start with '#' are comments. All rows must be equally long.
// A letter outside the palette, ragged rows or an empty picture are errors.
platform::Result<IndexedPicture> parsePixelDescription(const QByteArray& text);

// The bitmap file of a picture: file header, information header, the 16-entry standard palette and
// the rows bottom-up, two pixels a byte (the left one in the high half), each row padded to four
// bytes.
QByteArray encodeBitmap(const IndexedPicture& picture);

// A pixel description file and the bitmap file written from it.
struct ButterflyFile {
    std::string_view description;
    std::string_view bitmap;
};

// The two butterflies: spread wings and folded wings.
const std::array<ButterflyFile, 2>& butterflyFiles();

// Reads one description file and returns the bitmap file's bytes; the picture must be
// kButterflySide pixels square.
platform::Result<QByteArray> renderButterfly(const QString& descriptionPath);

// Writes every butterfly's bitmap into outputFolder from its description in descriptionFolder. Each
// file is replaced whole or left as it was.
platform::Status renderButterflies(const QString& descriptionFolder, const QString& outputFolder);

} // namespace tools
