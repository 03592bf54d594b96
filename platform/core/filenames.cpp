#include "platform/core/filenames.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace platform
{

QString fileNameFromText(const QString& text)
{
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    QString name;
    name.reserve(text.size());
    for (const QChar c : text)
        name +=
            (refused.contains(c) || c.category() == QChar::Other_Control) ? QLatin1Char(' ') : c;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    name.replace(blanks, QStringLiteral(" "));
    // A name ending in a dot or a blank is refused or silently cut by some file systems.
    static const QRegularExpression ends(QStringLiteral("^[ .]+|[ .]+$"));
    name.remove(ends);
    return name;
}

QString documentsFolder()
{
    // The desktop names the documents folder whether it is there or not, and a new user's home
    // may lack it: a proposal in a missing folder would be refused when printed to. The program
    // proposes a folder, it never makes one.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString proposedReportFile(const QString& title, const QDate& date, const QString& suffix)
{
    QString account = title.trimmed();
    QString ledger;
    if (const qsizetype dash = account.lastIndexOf(QLatin1String(" - ")); dash >= 0) {
        ledger = account.mid(dash + 3).trimmed();
        account = account.left(dash).trimmed();
    }
    static const QRegularExpression cc(QStringLiteral("^c/c\\s*"),
                                       QRegularExpression::CaseInsensitiveOption);
    account.remove(cc);
    QStringList parts;
    for (const QString& part : {ledger, account, date.toString(QStringLiteral("yyyy-MM-dd"))}) {
        if (!part.isEmpty())
            parts << part;
    }
    QString name = fileNameFromText(parts.join(QLatin1Char(' ')));
    if (name.isEmpty())
        name = QStringLiteral("Stampa");
    return QDir(documentsFolder()).filePath(name + QLatin1Char('.') + suffix);
}

} // namespace platform
