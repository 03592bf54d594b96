/*
 * Builds the layouts' fonts, replacing their two known faces with Liberation Sans; other faces
 * pass through by name.
 */
#include "platform/controls/fonts.h"

namespace platform
{

QFont layoutFont(const QString& face, double pointSize, bool bold)
{
    QString family = face;
    if (face.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0 ||
        face.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        family = QStringLiteral("Liberation Sans");
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont narrowFace(const QFont& font)
{
    QFont narrow = font;
    // Tests the replaced name, so it works on fonts from layoutFont(); one built directly as Arial
    // comes back unchanged.
    if (font.family() == QLatin1String("Liberation Sans"))
        narrow.setFamily(QStringLiteral("Liberation Sans Narrow"));
    return narrow;
}

QFont defaultFont()
{
    return layoutFont(QStringLiteral("MS Sans Serif"), 8.25);
}

} // namespace platform
