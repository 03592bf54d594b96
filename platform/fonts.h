#pragma once

#include <QFont>
#include <QString>

namespace platform
{

// A font as the layouts name it ("MS Sans Serif", 8.25 pt, bold). The layout's faces are mapped to
// metric-compatible faces that exist here; the point size is kept.
QFont layoutFont(const QString& face, double pointSize, bool bold = false);

// MS Sans Serif 8.25 pt regular, the default of every form.
QFont defaultFont();

} // namespace platform
