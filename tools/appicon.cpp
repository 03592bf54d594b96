/*
 * Turns one picture of palette indexes into an icon theme tree, a scalable SVG plus a PNG for each
 * entry of kIconSizes. writeIcons parses the description once and hands the same picture to
 * iconSvg and iconImage, then sends the bytes of each icon through saveWhole. Both renderers leave
 * out palette index 6, so the background stays transparent in both formats. The first failure ends
 * the run, and icons saved before it stay in place.
 */
#include "tools/appicon.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace tools
{

namespace
{

// The background of the butterfly pictures: palette index 6, teal.
constexpr int kBackground = 6;

QString colourText(int index)
{
    // Padding to six hex digits keeps the leading zeros: index 4 is 0x000080 and becomes #000080,
    // not #80.
    return QStringLiteral("#%1").arg(standardPalette()[std::size_t(index)], 6, 16, QChar(u'0'));
}

platform::Status saveWhole(const QString& path, const QByteArray& bytes)
{
    // QSaveFile does not create folders, so the path is made first; if that fails, the open below
    // reports it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // The bytes go to a temporary file that replaces the target only at commit, so an early return
    // leaves the old file untouched. A short write counts as a failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return platform::Error{QStringLiteral("L'icona %1 non si può scrivere.").arg(path),
                               file.errorString()};
    return {};
}

} // namespace

QByteArray iconSvg(const IndexedPicture& picture)
{
    QByteArray svg;
    svg += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
                          "viewBox=\"0 0 %1 %2\" shape-rendering=\"crispEdges\">\n")
               .arg(picture.width)
               .arg(picture.height)
               .toUtf8();
    for (int y = 0; y < picture.height; ++y) {
        int x = 0;
        while (x < picture.width) {
            const int colour = picture.at(x, y);
            // The run covers x up to but not including end. In a row that starts "..kkk." the
            // second run has x 2 and end 5, giving one rectangle of width 3.
            int end = x + 1;
            while (end < picture.width && picture.at(end, y) == colour)
                ++end;
            if (colour != kBackground)
                svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"1\" "
                                      "fill=\"%4\"/>\n")
                           .arg(x)
                           .arg(y)
                           .arg(end - x)
                           .arg(colourText(colour))
                           .toUtf8();
            // Background runs draw nothing but must still move x on.
            x = end;
        }
    }
    svg += "</svg>\n";
    return svg;
}

QImage iconImage(const IndexedPicture& picture, int side)
{
    QImage pixels(picture.width, picture.height, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const int colour = picture.at(x, y);
            // The | binds tighter than the ?:, so only drawn pixels get the opaque alpha; the
            // palette values have a zero top byte.
            pixels.setPixel(
                x, y,
                colour == kBackground ? 0u : 0xFF000000u | standardPalette()[std::size_t(colour)]);
        }
    }
    // Rounds side / width up, then doubles it, so the enlargement is at least twice the wanted
    // size and the smooth step always shrinks. At width 77, side 256 gives 4 * 2 = 8, or 616
    // pixels. The width must not be zero, which parsePixelDescription ensures.
    const int factor = std::max(1, (side + picture.width - 1) / picture.width) * 2;
    const QImage enlarged = pixels.scaled(picture.width * factor, picture.height * factor,
                                          Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return enlarged.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

platform::Status writeIcons(const QString& descriptionPath, const QString& outputFolder,
                            const QString& name)
{
    QFile description(descriptionPath);
    if (!description.open(QIODevice::ReadOnly))
        return platform::Error{
            QStringLiteral("La descrizione %1 non si può leggere.").arg(descriptionPath),
            description.errorString()};
    const auto picture = parsePixelDescription(description.readAll());
    if (!picture)
        return picture.error();

    if (const auto saved = saveWhole(outputFolder + QStringLiteral("/scalable/apps/") + name +
                                         QStringLiteral(".svg"),
                                     iconSvg(picture.value()));
        !saved)
        return saved;
    for (const int side : kIconSizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        iconImage(picture.value(), side).save(&buffer, "PNG");
        const QString path =
            QStringLiteral("%1/%2x%2/apps/%3.png").arg(outputFolder).arg(side).arg(name);
        if (const auto saved = saveWhole(path, png); !saved)
            return saved;
    }
    return {};
}

} // namespace tools
