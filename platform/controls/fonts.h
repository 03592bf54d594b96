#pragma once

#include <QFont>
#include <QString>

namespace platform
{

// A font as the layouts name it ("MS Sans Serif", 8.25 pt, bold). The layout's faces are mapped to
// metric-compatible faces that exist here; the point size is kept.
QFont layoutFont(const QString& face, double pointSize, bool bold = false);

// The same font in the metric-compatible narrow face of its family (Liberation Sans Narrow, the
// counterpart of Arial Narrow, from the same package), same size and weight: for a caption that
// the layout's box is too narrow for. A face without a narrow one comes back unchanged.
QFont narrowFace(const QFont& font);

// MS Sans Serif 8.25 pt regular, the default of every form.
QFont defaultFont();

} // namespace platform
