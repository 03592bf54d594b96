/*
 * Checks the icons made from the spread-wings picture: the raster images for size, transparency
 * and enlargement, the SVG for well-formed markup and covered area. Both tests start from
 * spreadWings, which parses the pixel description in the source folder.
 */
#include "tools/appicon.h"

#include <QFile>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace
{

tools::IndexedPicture spreadWings()
{
    QFile file(QStringLiteral(SOURCE_DIR "/tools/butterflies/spread_wings.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const auto picture = tools::parsePixelDescription(file.readAll());
    EXPECT_TRUE(picture.ok());
    // After a failed parse the tests get an empty picture, because value() is only for a good
    // result.
    return picture.ok() ? picture.value() : tools::IndexedPicture{};
}

TEST(AppIcon, PngsHaveTheirSizeAndATransparentBackground)
{
    const tools::IndexedPicture picture = spreadWings();
    for (const int side : tools::kIconSizes) {
        SCOPED_TRACE(side);
        const QImage image = tools::iconImage(picture, side);
        EXPECT_EQ(image.size(), QSize(side, side));
        EXPECT_TRUE(image.hasAlphaChannel());
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(side - 1, side - 1)), 0);
    }
    // Enlarged by whole pixels: a 256 icon keeps a picture pixel's colour inside its square.
    const QImage large = tools::iconImage(picture, 256);
    const int x = 22, y = 5; // a red wing pixel amid red ones
    ASSERT_EQ(picture.at(x, y), 9);
    // The centre of the picture pixel, scaled from 77 to 256: x 22 gives 22.5 * 256 / 77 = 74.8,
    // cut to 74, and y 5 gives 18.
    const QRgb centre = large.pixel(int((x + 0.5) * 256 / 77), int((y + 0.5) * 256 / 77));
    EXPECT_EQ(centre, qRgba(0xFF, 0, 0, 0xFF));
}

TEST(AppIcon, SvgIsWellFormedAndLeavesTheBackgroundOut)
{
    const tools::IndexedPicture picture = spreadWings();
    QXmlStreamReader svg(tools::iconSvg(picture));
    int covered = 0;
    QStringList fills;
    while (!svg.atEnd()) {
        if (svg.readNext() == QXmlStreamReader::StartElement &&
            svg.name() == QStringLiteral("rect")) {
            // Adding up widths counts pixels on the understanding that each rect is one picture
            // pixel high.
            covered += svg.attributes().value(QStringLiteral("width")).toInt();
            fills << svg.attributes().value(QStringLiteral("fill")).toString();
        }
    }
    ASSERT_FALSE(svg.hasError()) << svg.errorString().toStdString();
    // Index 6 is the teal background, #008080, so the rects have to cover as many pixels as have
    // another index.
    int opaque = 0;
    for (const std::uint8_t index : picture.pixels)
        opaque += index != 6;
    EXPECT_EQ(covered, opaque);
    EXPECT_FALSE(fills.contains(QStringLiteral("#008080")));
}

} // namespace
