/*
 * Converts text descriptions of pictures into 4-bit bitmap files. renderButterflies calls
 * renderButterfly for each entry of butterflyFiles, which reads the text, parses it into an
 * IndexedPicture, checks its size and encodes it; the finished bytes are written only afterwards.
 * The position of a letter in kPaletteLetters is the palette index, so that string and
 * standardPalette must keep the same order. Errors travel back as platform::Error with the file or
 * line at fault in the detail.
 */
#include "tools/butterflies.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QSaveFile>

namespace tools
{

namespace
{

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
// Four bytes for each of the 16 entries.
constexpr int kPaletteSize = 16 * 4;

void putUint16(QByteArray& out, std::uint32_t value)
{
    // Low byte first, as the bitmap format requires, whatever the byte order of the machine.
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

void putUint32(QByteArray& out, std::uint32_t value)
{
    putUint16(out, value & 0xFFFF);
    putUint16(out, value >> 16);
}

int rowBytes(int width)
{
    // Rounds the row's bits up to whole 32-bit words: 77 pixels are 308 bits, so 10 words or 40
    // bytes.
    return ((width * 4 + 31) / 32) * 4;
}

platform::Error descriptionError(const QString& detail)
{
    return platform::Error{QStringLiteral("Descrizione della figura non valida."), detail};
}

} // namespace

const std::array<std::uint32_t, 16>& standardPalette()
{
    static const std::array<std::uint32_t, 16> palette = {
        0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
        0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
    };
    return palette;
}

platform::Result<IndexedPicture> parsePixelDescription(const QByteArray& text)
{
    IndexedPicture picture;
    const QList<QByteArray> lines = text.split('\n');
    for (int number = 0; number < lines.size(); ++number) {
        QByteArray line = lines[number];
        // Must come before the empty and width checks, or a file with CRLF line ends would count
        // one extra pixel a row.
        if (line.endsWith('\r'))
            line.chop(1);
        // Comments are skipped before any check, so they may be of any length and stand between
        // rows; they still count in the reported line number.
        if (line.startsWith('#'))
            continue;
        // The split leaves one empty piece after the final newline.
        if (line.isEmpty() && number == lines.size() - 1)
            continue;
        const QString where = QStringLiteral("riga %1").arg(number + 1);
        if (line.isEmpty())
            return descriptionError(where + QStringLiteral(": riga vuota"));
        // A height of zero means no row has been taken yet, so this first row sets the width for
        // the rest.
        if (picture.height == 0)
            picture.width = int(line.size());
        else if (line.size() != picture.width)
            return descriptionError(
                where +
                QStringLiteral(": %1 pixel invece di %2").arg(line.size()).arg(picture.width));
        for (int column = 0; column < line.size(); ++column) {
            // The index found is the pixel value: 'k' gives 0, '.' gives 6, 'w' gives 15.
            const auto index = kPaletteLetters.find(line[column]);
            if (index == std::string_view::npos)
                return descriptionError(where + QStringLiteral(", colonna %1: lettera '%2'")
                                                    .arg(column + 1)
                                                    .arg(QChar::fromLatin1(line[column])));
            picture.pixels.push_back(std::uint8_t(index));
        }
        // Counted only once the whole row is stored, so pixels holds width * height entries, as
        // IndexedPicture::at relies on.
        ++picture.height;
    }
    // Reached with empty text or with nothing but comments.
    if (picture.height == 0)
        return descriptionError(QStringLiteral("nessuna riga di pixel"));
    return picture;
}

QByteArray encodeBitmap(const IndexedPicture& picture)
{
    const int stride = rowBytes(picture.width);
    const int imageSize = stride * picture.height;
    // The pixels start after both headers and the palette: 14 + 40 + 64 = 118. With 77 rows of 40
    // bytes the file comes to 3198, which is kButterflyFileSize.
    const int offset = kFileHeaderSize + kInfoHeaderSize + kPaletteSize;

    QByteArray out;
    out.reserve(offset + imageSize);
    out.append("BM");
    putUint32(out, std::uint32_t(offset + imageSize));
    putUint32(out, 0); // reserved
    putUint32(out, std::uint32_t(offset));

    putUint32(out, kInfoHeaderSize);
    putUint32(out, std::uint32_t(picture.width));
    putUint32(out, std::uint32_t(picture.height)); // positive: rows bottom-up
    putUint16(out, 1);                             // planes
    putUint16(out, 4);                             // bits per pixel
    putUint32(out, 0);                             // uncompressed
    putUint32(out, std::uint32_t(imageSize));
    putUint32(out, 0);  // horizontal resolution: unspecified
    putUint32(out, 0);  // vertical resolution: unspecified
    putUint32(out, 16); // colours used
    putUint32(out, 0);  // all colours important

    for (std::uint32_t rgb : standardPalette()) {
        // Stored as blue, green, red and a zero byte, so 0x800000 becomes 00 00 80 00.
        out.append(char(rgb & 0xFF));
        out.append(char((rgb >> 8) & 0xFF));
        out.append(char((rgb >> 16) & 0xFF));
        out.append('\0');
    }

    for (int y = picture.height - 1; y >= 0; --y) {
        // Starting from zeros settles the padding: 77 pixels fill 38 bytes and the high half of
        // the next, and the rest stays zero.
        QByteArray row(stride, '\0');
        for (int x = 0; x < picture.width; ++x) {
            const int nibble = picture.at(x, y) & 0x0F;
            char& byte = row[x / 2];
            // Each half is set without disturbing the other: index 6 followed by index 15 gives
            // 0x6F.
            byte = char(x % 2 == 0 ? (byte & 0x0F) | (nibble << 4) : (byte & 0xF0) | nibble);
        }
        out.append(row);
    }
    return out;
}

const std::array<ButterflyFile, 2>& butterflyFiles()
{
    static const std::array<ButterflyFile, 2> files = {
        ButterflyFile{"spread_wings.txt", "spread_wings.bmp"},
        ButterflyFile{"folded_wings.txt", "folded_wings.bmp"},
    };
    return files;
}

platform::Result<QByteArray> renderButterfly(const QString& descriptionPath)
{
    QFile file(descriptionPath);
    if (!file.open(QIODevice::ReadOnly))
        return platform::Error{QStringLiteral("Impossibile leggere la descrizione della figura."),
                               descriptionPath + QStringLiteral(": ") + file.errorString()};
    auto picture = parsePixelDescription(file.readAll());
    // Keeps the parser's message and puts the path before its detail, since the parser knows only
    // line numbers.
    if (!picture)
        return platform::Error{picture.error().userMessage,
                               descriptionPath + QStringLiteral(", ") + picture.error().detail};
    // The parser accepts any rectangle, so the fixed size is enforced here.
    if (picture.value().width != kButterflySide || picture.value().height != kButterflySide)
        return descriptionError(descriptionPath +
                                QStringLiteral(": %1 x %2 pixel invece di %3 x %3")
                                    .arg(picture.value().width)
                                    .arg(picture.value().height)
                                    .arg(kButterflySide));
    return encodeBitmap(picture.value());
}

platform::Status renderButterflies(const QString& descriptionFolder, const QString& outputFolder)
{
    // Every description is read before any file is written, so a faulty one changes nothing.
    std::vector<QByteArray> bitmaps;
    for (const ButterflyFile& butterfly : butterflyFiles()) {
        auto bytes =
            renderButterfly(QDir(descriptionFolder)
                                .filePath(QString::fromLatin1(butterfly.description.data(),
                                                              butterfly.description.size())));
        if (!bytes)
            return bytes.error();
        bitmaps.push_back(std::move(bytes).value());
    }
    // The first loop filled bitmaps in the order of butterflyFiles, so the same i picks the
    // matching name.
    for (std::size_t i = 0; i < bitmaps.size(); ++i) {
        const std::string_view name = butterflyFiles()[i].bitmap;
        const QString path =
            QDir(outputFolder).filePath(QString::fromLatin1(name.data(), qsizetype(name.size())));
        // Replacement is per file: if the second cannot be written, the first is already new. The
        // output folder must exist, as nothing here creates it.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bitmaps[i]) != bitmaps[i].size() ||
            !file.commit())
            return platform::Error{QStringLiteral("Impossibile scrivere la figura."),
                                   path + QStringLiteral(": ") + file.errorString()};
    }
    return {};
}

} // namespace tools
