#pragma once

#include "tools/butterflies.h"

#include <QByteArray>
#include <QImage>
#include <array>

namespace tools
{

// The program's icon is the spread-wings butterfly of the exit image, its teal background left
// transparent.

// The sizes of the PNG icons installed beside the scalable one, in pixels a side.
constexpr std::array<int, 8> kIconSizes = {16, 22, 24, 32, 48, 64, 128, 256};

// The icon as an SVG document: one square per picture pixel on a 77-unit grid, runs of a colour
// along a row merged into one rectangle, drawn with crisp edges.
QByteArray iconSvg(const IndexedPicture& picture);

// The icon as an image of side x side pixels, transparent outside the butterfly. The picture is
// first enlarged by whole pixels, then smoothly scaled, so no picture pixel comes out wider than
// its neighbours.
QImage iconImage(const IndexedPicture& picture, int side);

// Reads the pixel description and writes the icon theme tree below outputFolder:
// scalable/apps/<name>.svg and <n>x<n>/apps/<name>.png for each of kIconSizes. Each file is
// replaced whole or left as it was.
platform::Status writeIcons(const QString& descriptionPath, const QString& outputFolder,
                            const QString& name);

} // namespace tools
