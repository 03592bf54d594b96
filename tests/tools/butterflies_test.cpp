/*
 * Tests the butterfly pictures from pixel description to bitmap: the layout, palette and drawing
 * of the committed files, the parser and the encoder on small inputs, and the tool that renders
 * the pictures. CommittedButterfly runs its tests for each entry of butterflyFiles and compares
 * the bitmap on disk with a fresh rendering and with the compiled-in resource. Header fields and
 * palette indices are read straight from the bytes through uint16At, uint32At and indexAt, so
 * those checks do not depend on an image decoder.
 */
#include "tools/butterflies.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>

// The pictures are compiled into a library of their own; a test that only reads them names the
// initialiser so they are linked in.
static void registerPictures()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so this function has to stay outside the
    // one below.
    Q_INIT_RESOURCE(resources);
}

namespace
{

const QString kSourceDir = QStringLiteral(SOURCE_DIR);

// An unreadable file gives empty bytes, just as an empty file does, so the code that indexes into
// the result checks its size first.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A write that stores fewer bytes than given counts as a failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

std::uint32_t uint16At(const QByteArray& bytes, int offset)
{
    // Low byte first: 7E 00 gives 126. The cast to an unsigned byte keeps values from 0x80 up from
    // being sign-extended.
    return std::uint32_t(std::uint8_t(bytes[offset])) |
           (std::uint32_t(std::uint8_t(bytes[offset + 1])) << 8);
}

// Joins two 16-bit halves, low half first: 7E 0C 00 00 gives 0x0C7E, which is 3198.
std::uint32_t uint32At(const QByteArray& bytes, int offset)
{
    return uint16At(bytes, offset) | (uint16At(bytes, offset + 2) << 16);
}

// The palette index of pixel (x, y), y from the top, of a 4-bit bottom-up bitmap file.
int indexAt(const QByteArray& bytes, int width, int height, int x, int y)
{
    // Rows are padded to whole 32-bit words: 77 pixels take 308 bits, rounded up to 320, so 40
    // bytes; 3 pixels take 4 bytes.
    const int stride = ((width * 4 + 31) / 32) * 4;
    // The bottom row comes first in the file: of 77 rows, y 76 starts right at the pixel offset
    // and y 0 starts 76 * 40 = 3040 bytes after it.
    const int offset = int(uint32At(bytes, 10)) + (height - 1 - y) * stride + x / 2;
    const int byte = std::uint8_t(bytes[offset]);
    // Two pixels share a byte, the left one in the high four bits: x 4 and x 5 both use byte 2 of
    // the row.
    return x % 2 == 0 ? byte >> 4 : byte & 0x0F;
}

QString name(std::string_view text)
{
    // A string_view need not end in a null character, so its length is passed along.
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// Takes one pair of description and bitmap as its parameter; both paths lead into the source
// folder, not to the compiled-in copy.
class CommittedButterfly : public testing::TestWithParam<tools::ButterflyFile>
{
protected:
    QString bitmapPath() const { return kSourceDir + "/resources/" + name(GetParam().bitmap); }
    QString descriptionPath() const
    {
        return kSourceDir + "/tools/butterflies/" + name(GetParam().description);
    }
};

TEST_P(CommittedButterfly, IsAnUncompressedFourBitBitmapOfExactSize)
{
    const QByteArray bytes = readFile(bitmapPath());
    // Headers of 14 and 40 bytes, 64 bytes of palette and 77 rows of 40 make 3198. The assertion
    // is fatal because the reads below index into the bytes.
    ASSERT_EQ(bytes.size(), 3198);
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    EXPECT_EQ(uint32At(bytes, 2), 3198u);            // file size
    EXPECT_EQ(uint32At(bytes, 10), 14u + 40u + 64u); // pixel rows start after the palette
    EXPECT_EQ(uint32At(bytes, 14), 40u);             // information header size
    EXPECT_EQ(uint32At(bytes, 18), 77u);             // width
    EXPECT_EQ(uint32At(bytes, 22), 77u);             // height, positive: bottom-up
    EXPECT_EQ(uint16At(bytes, 26), 1u);              // planes
    EXPECT_EQ(uint16At(bytes, 28), 4u);              // bits per pixel
    EXPECT_EQ(uint32At(bytes, 30), 0u);              // uncompressed
    EXPECT_EQ(uint32At(bytes, 34), 40u * 77u);       // rows of 40 bytes
}

TEST_P(CommittedButterfly, PaletteHoldsTheStandardSixteenColoursInOrder)
{
    struct Entry {
        const char* colour;
        int red, green, blue;
    };
    const Entry expected[16] = {
        {"black", 0, 0, 0},       {"maroon", 128, 0, 0},    {"green", 0, 128, 0},
        {"olive", 128, 128, 0},   {"navy", 0, 0, 128},      {"purple", 128, 0, 128},
        {"teal", 0, 128, 128},    {"grey", 128, 128, 128},  {"silver", 192, 192, 192},
        {"red", 255, 0, 0},       {"lime", 0, 255, 0},      {"yellow", 255, 255, 0},
        {"blue", 0, 0, 255},      {"fuchsia", 255, 0, 255}, {"aqua", 0, 255, 255},
        {"white", 255, 255, 255},
    };
    const QByteArray bytes = readFile(bitmapPath());
    ASSERT_EQ(bytes.size(), 3198);
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(expected[i].colour);
        // The palette follows the two headers, 14 + 40 = 54 bytes, with four bytes a colour: red,
        // index 9, starts at byte 90.
        const int entry = 54 + 4 * i; // blue, green, red, reserved
        EXPECT_EQ(std::uint8_t(bytes[entry]), expected[i].blue);
        EXPECT_EQ(std::uint8_t(bytes[entry + 1]), expected[i].green);
        EXPECT_EQ(std::uint8_t(bytes[entry + 2]), expected[i].red);
        EXPECT_EQ(std::uint8_t(bytes[entry + 3]), 0);
    }
}

TEST_P(CommittedButterfly, BackgroundIsOpaqueTeal)
{
    const QByteArray bytes = readFile(bitmapPath());
    ASSERT_EQ(bytes.size(), 3198);
    const QImage image = QImage::fromData(bytes, "BMP");
    ASSERT_EQ(image.size(), QSize(77, 77));
    // Each corner is checked twice: the index stored in the file, then the colour that Qt decodes
    // from it.
    for (const QPoint corner : {QPoint(0, 0), QPoint(76, 0), QPoint(0, 76), QPoint(76, 76)}) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y()).toStdString());
        EXPECT_EQ(indexAt(bytes, 77, 77, corner.x(), corner.y()), 6);
        // 0x00808000 as blue-green-red: red 0, green 128, blue 128, not transparent.
        EXPECT_EQ(image.pixel(corner), qRgb(0, 128, 128));
        EXPECT_EQ(qAlpha(image.pixel(corner)), 255);
    }
}

TEST_P(CommittedButterfly, IsWhatTheToolWritesFromItsDescription)
{
    const auto rendered = tools::renderButterfly(descriptionPath());
    ASSERT_TRUE(rendered.ok()) << rendered.error().detail.toStdString();
    // Compared byte for byte, so a description changed without writing its bitmap anew fails here.
    EXPECT_EQ(rendered.value(), readFile(bitmapPath()));
}

TEST_P(CommittedButterfly, IsCompiledIn)
{
    registerPictures();
    // A path that begins with ":/" leads into Qt's resources, so readFile serves both sides of the
    // comparison once the pictures are registered.
    const QByteArray compiledIn = readFile(":/" + name(GetParam().bitmap));
    EXPECT_EQ(compiledIn.size(), 3198);
    EXPECT_EQ(compiledIn, readFile(bitmapPath()));
}

INSTANTIATE_TEST_SUITE_P(Pictures, CommittedButterfly, testing::ValuesIn(tools::butterflyFiles()),
                         [](const auto& info) {
                             // A parameter name in googletest may hold only letters, digits and
                             // underscores, so the extension is cut off: "spread_wings.bmp"
                             // becomes "spread_wings".
                             const std::string_view bitmap = info.param.bitmap;
                             return std::string(bitmap.substr(0, bitmap.find('.')));
                         });

// How many pixels of each palette index a committed picture holds, and where.
struct Census {
    std::map<int, int> count;
    // The largest y, counted from the top, that has a pixel other than background; -1 when there
    // is none.
    int lowestRowUsed = -1;
};

Census census(const char* bitmap)
{
    const QByteArray bytes = readFile(kSourceDir + "/resources/" + bitmap);
    Census result;
    // A file that is missing or has another size gives an empty census, whose zero counts and -1
    // fail the expectations of the drawing tests.
    if (bytes.size() != 3198)
        return result;
    for (int y = 0; y < 77; ++y)
        for (int x = 0; x < 77; ++x) {
            const int index = indexAt(bytes, 77, 77, x, y);
            ++result.count[index];
            // Rows are visited from the top down, so the last assignment is the lowest row.
            if (index != 6)
                result.lowestRowUsed = y;
        }
    return result;
}

// Positions in the sixteen-colour palette, in the order that the palette test expects; teal, 6, is
// the background.
enum Index {
    black = 0,
    maroon = 1,
    green = 2,
    teal = 6,
    red = 9,
    yellow = 11,
    blue = 12,
    fuchsia = 13,
    aqua = 14
};

TEST(ButterflyDrawing, SpreadWingsHaveBlackOutlinesAndTheirFivePatternColours)
{
    // Not const, because operator[] of a map adds a zero entry for a colour the picture lacks.
    Census spread = census("spread_wings.bmp");
    for (const int colour : {black, red, green, yellow, blue, aqua})
        EXPECT_GT(spread.count[colour], 20) << "index " << colour;
    // The wings fill most of the picture: from near the top to near the bottom.
    EXPECT_GT(spread.lowestRowUsed, 60);
}

TEST(ButterflyDrawing, FoldedWingsStayInTheUpperHalfMostlyRedAndMaroon)
{
    Census folded = census("folded_wings.bmp");
    // An empty census has -1 here and would pass the upper-half check below, so this one stops the
    // test first.
    ASSERT_GT(folded.lowestRowUsed, 0);
    // 77 / 2 is 38 in whole numbers, so the lowest drawn row may be 37 at most.
    EXPECT_LT(folded.lowestRowUsed, 77 / 2);
    for (const int colour : {black, red, maroon, fuchsia, yellow, blue})
        EXPECT_GT(folded.count[colour], 5) << "index " << colour;
    const int redAndMaroon = folded.count[red] + folded.count[maroon];
    for (const int colour : {fuchsia, yellow, blue})
        EXPECT_GT(redAndMaroon, folded.count[colour]) << "index " << colour;
}

TEST(PixelDescription, ReadsRowsTopFirstSkippingCommentsAndCarriageReturns)
{
    const auto picture = tools::parsePixelDescription("# legend\r\nkmg\r\n.wc\r\n");
    ASSERT_TRUE(picture.ok()) << picture.error().detail.toStdString();
    EXPECT_EQ(picture.value().width, 3);
    EXPECT_EQ(picture.value().height, 2);
    // In the first row k, m and g are 0, 1 and 2; in the second the dot is the background, 6, w is
    // 15 and c is 14. The comment line adds no row, hence the height of 2.
    EXPECT_EQ(picture.value().pixels, (std::vector<std::uint8_t>{0, 1, 2, 6, 15, 14}));
}

TEST(PixelDescription, RefusesFaultyDescriptions)
{
    struct Case {
        const char* what;
        QByteArray text;
    };
    const Case cases[] = {
        {"a letter outside the palette", "kkk\nkzk\n"},
        {"a row shorter than the first", "kkk\nkk\n"},
        {"a row longer than the first", "kkk\nkkkk\n"},
        {"an empty row between rows", "kkk\n\nkkk\n"},
        {"no rows at all", "# only a comment\n"},
        {"nothing", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto picture = tools::parsePixelDescription(c.text);
        EXPECT_FALSE(picture.ok());
        if (!picture.ok()) {
            // A refusal also has to carry a text for the user, not just fail.
            EXPECT_FALSE(picture.error().userMessage.isEmpty());
        }
    }
}

TEST(BitmapEncoding, PutsRowsBottomUpTwoPixelsAByteLeftOneHighPaddedToFourBytes)
{
    // Three pixels a row: two bytes of pixels and two of padding.
    const auto picture = tools::parsePixelDescription("kmg\nrbw\n");
    ASSERT_TRUE(picture.ok());
    const QByteArray bytes = tools::encodeBitmap(picture.value());
    // Headers and palette take 118 bytes, and two rows of 4 bytes bring the file to 126.
    ASSERT_EQ(bytes.size(), 118 + 2 * 4);
    EXPECT_EQ(uint32At(bytes, 2), 126u);
    EXPECT_EQ(uint32At(bytes, 34), 8u);
    // The bottom row comes first: r 9, b 12 and w 15 pack into 9C F0, followed by two bytes of
    // padding; then k 0, m 1 and g 2 pack into 01 20, padded the same way.
    EXPECT_EQ(bytes.mid(118), QByteArray::fromHex("9CF0000001200000"));
    const QImage image = QImage::fromData(bytes, "BMP");
    ASSERT_EQ(image.size(), QSize(3, 2));
    // The decoder has to find m in the top row and w in the bottom one, which fails if the rows
    // are stored the wrong way up.
    EXPECT_EQ(image.pixel(1, 0), qRgb(128, 0, 0));
    EXPECT_EQ(image.pixel(2, 1), qRgb(255, 255, 255));
}

TEST(ButterflyTool, FaultyDescriptionChangesNoPicture)
{
    QTemporaryDir descriptions;
    QTemporaryDir output;
    ASSERT_TRUE(descriptions.isValid() && output.isValid());
    for (const tools::ButterflyFile& butterfly : tools::butterflyFiles()) {
        ASSERT_TRUE(
            writeFile(descriptions.filePath(name(butterfly.description)),
                      readFile(kSourceDir + "/tools/butterflies/" + name(butterfly.description))));
        // Each output starts with a known content, so that a picture the tool writes to can be
        // told from one it left alone.
        ASSERT_TRUE(writeFile(output.filePath(name(butterfly.bitmap)), "old"));
    }
    // The second description loses its last row.
    const QString second = descriptions.filePath(name(tools::butterflyFiles()[1].description));
    QByteArray text = readFile(second);
    // The final newline goes first, so that lastIndexOf finds the one before the last row; cutting
    // after that drops the row: "kk\nmm\n" becomes "kk\n". This relies on the description ending
    // in a newline.
    text.chop(1);
    text.truncate(text.lastIndexOf('\n') + 1);
    ASSERT_TRUE(writeFile(second, text));

    const platform::Status status = tools::renderButterflies(descriptions.path(), output.path());

    EXPECT_FALSE(status.ok());
    // The fault is in the second description, so a tool that wrote each picture as soon as it was
    // rendered would already have replaced the first and would fail here.
    for (const tools::ButterflyFile& butterfly : tools::butterflyFiles())
        EXPECT_EQ(readFile(output.filePath(name(butterfly.bitmap))), QByteArray("old"));
}

TEST(ButterflyTool, WritesBothPicturesIdenticalToTheCommittedOnes)
{
    QTemporaryDir output;
    ASSERT_TRUE(output.isValid());
    const platform::Status status =
        tools::renderButterflies(kSourceDir + "/tools/butterflies", output.path());
    ASSERT_TRUE(status.ok()) << status.error().detail.toStdString();
    for (const tools::ButterflyFile& butterfly : tools::butterflyFiles()) {
        SCOPED_TRACE(name(butterfly.bitmap).toStdString());
        // The tool has to give the committed bytes exactly; a picture that merely looks the same
        // is not enough.
        EXPECT_EQ(readFile(output.filePath(name(butterfly.bitmap))),
                  readFile(kSourceDir + "/resources/" + name(butterfly.bitmap)));
    }
}

} // namespace
