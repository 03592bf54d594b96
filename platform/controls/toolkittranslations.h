#pragma once

#include <QString>

namespace platform
{

// Loads the toolkit's Italian texts (the print and file dialogs, the context menu of text boxes,
// the standard buttons) from qtbase_it.qm in the toolkit's translations folder and installs them
// into the running application. Returns false, and leaves the toolkit's English texts, when the
// file is absent (the Debian package qt6-translations-l10n provides it).
bool installToolkitTranslations();

// Where installToolkitTranslations looks: the toolkit's translations folder.
QString toolkitTranslationsFolder();

} // namespace platform
