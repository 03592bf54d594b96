#include "platform/core/passwordsetting.h"

#include "platform/core/newfile.h"
#include "platform/core/privatefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <sodium.h>

namespace platform::passwordsetting
{

namespace
{

constexpr qint64 kMaxSettingSize = 4096;

QString& folderSlot()
{
    static QString folder;
    return folder;
}

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

Error sodiumMissing()
{
    return Error{QStringLiteral("La libreria di cifratura non può essere avviata."),
                 QStringLiteral("sodium_init failed")};
}

Error storeFailed(const QString& detail)
{
    return Error{QStringLiteral("Non è stato possibile salvare la password di accesso."), detail};
}

// The bytes hashed for a text: its capitals in UTF-8. The caller wipes them. Each character
// becomes its own capital, one for one: the full mapping would turn "ß" into "SS" and "ﬁ" into
// "FI", and so accept a typed text that is more than another case of the password. text is
// valid UTF-16 (see isValidText).
QByteArray hashedBytes(const QString& text)
{
    QList<uint> codePoints = text.toUcs4();
    for (uint& c : codePoints)
        c = QChar::toUpper(char32_t(c));
    QString capitals = QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()),
                                         codePoints.size());
    QByteArray bytes = capitals.toUtf8();
    if (!codePoints.isEmpty())
        sodium_memzero(codePoints.data(), size_t(codePoints.size()) * sizeof(uint));
    if (!capitals.isEmpty())
        sodium_memzero(capitals.data(), size_t(capitals.size()) * sizeof(QChar));
    return bytes;
}

// Whether a text is whole UTF-16: a lone surrogate would reach the digest as a replacement
// character, the same for every lone surrogate.
bool isValidText(const QString& text)
{
    return QStringView(text).isValidUtf16();
}

void wipe(QByteArray& bytes)
{
    if (!bytes.isEmpty())
        sodium_memzero(bytes.data(), size_t(bytes.size()));
}

// Writes content into a fresh file of the folder, 0600, then renames it over the setting, so a
// reader sees either the old setting or the new one, never a part, even after a kill. The
// folder, and any made above it, are the user's alone (0700) whatever the umask.
Status writeSetting(const QByteArray& content)
{
    const QString folder = configFolder();
    if (const auto made = makePrivateFolder(folder); !made)
        return storeFailed(
            QStringLiteral("cannot create folder %1: %2").arg(folder, made.error().detail));

    auto file = NewFile::create(settingFile());
    if (!file)
        return storeFailed(file.error().detail);
    if (const auto written = file.value()->write(content); !written)
        return storeFailed(written.error().detail);
    if (const auto placed = file.value()->placeReplacing(); !placed)
        return storeFailed(placed.error().detail);
    return {};
}

// The stored digest, checked to be one this store writes.
Result<QByteArray> readDigest()
{
    const QString path = settingFile();
    const QFileInfo info(path);
    if (!info.exists())
        return Error{QStringLiteral("La password di accesso non è impostata."),
                     QStringLiteral("no setting file at %1").arg(path)};
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return Error{QStringLiteral("La password di accesso impostata non può essere letta."),
                     QStringLiteral("cannot read %1").arg(path)};
    QByteArray digest = file.read(kMaxSettingSize + 1).trimmed();
    const Error corrupt{QStringLiteral("L'impostazione della password di accesso non è valida."),
                        QStringLiteral("%1 holds no Argon2id digest").arg(path)};
    if (digest.size() >= qsizetype(crypto_pwhash_STRBYTES) ||
        !digest.startsWith(crypto_pwhash_argon2id_STRPREFIX))
        return corrupt;
    if (!sodiumReady())
        return sodiumMissing();
    if (crypto_pwhash_str_needs_rehash(digest.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                       crypto_pwhash_MEMLIMIT_INTERACTIVE) < 0)
        return corrupt;
    return digest;
}

} // namespace

void setConfigFolder(const QString& hostFolder)
{
    folderSlot() = hostFolder.isEmpty() ? QString() : QDir::cleanPath(hostFolder);
}

QString defaultConfigFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/gestione-cc");
}

QString configFolder()
{
    return folderSlot().isEmpty() ? QDir::cleanPath(defaultConfigFolder()) : folderSlot();
}

QString settingFile()
{
    return configFolder() + QStringLiteral("/password");
}

bool exists()
{
    return QFileInfo::exists(settingFile());
}

Status check()
{
    const auto digest = readDigest();
    if (!digest)
        return digest.error();
    return {};
}

Status store(const QString& password)
{
    if (password.isEmpty())
        return Error{QStringLiteral("La password di accesso non può essere vuota."),
                     QStringLiteral("empty password")};
    if (!isValidText(password))
        return Error{QStringLiteral("La password di accesso contiene caratteri non validi."),
                     QStringLiteral("password is not valid UTF-16")};
    if (!sodiumReady())
        return sodiumMissing();
    QByteArray bytes = hashedBytes(password);
    char digest[crypto_pwhash_STRBYTES];
    const int rc =
        crypto_pwhash_str(digest, bytes.constData(), quint64(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
    wipe(bytes);
    if (rc != 0)
        return storeFailed(QStringLiteral("crypto_pwhash_str failed (out of memory?)"));
    QByteArray content(digest);
    content += '\n';
    return writeSetting(content);
}

Result<bool> verify(const QString& typed)
{
    const auto digest = readDigest();
    if (!digest)
        return digest.error();
    // No stored password is such a text (store refuses it).
    if (!isValidText(typed))
        return false;
    QByteArray bytes = hashedBytes(typed);
    const bool match = crypto_pwhash_str_verify(digest.value().constData(), bytes.constData(),
                                                quint64(bytes.size())) == 0;
    wipe(bytes);
    return match;
}

} // namespace platform::passwordsetting
