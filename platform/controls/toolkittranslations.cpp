#include "platform/controls/toolkittranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform
{

QString toolkitTranslationsFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool installToolkitTranslations()
{
    // Italian whatever the system's locale, as every text of the program's own.
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"),
                          QStringLiteral("_"), toolkitTranslationsFolder()))
        return false;
    QCoreApplication::installTranslator(translator.release());
    return true;
}

} // namespace platform
