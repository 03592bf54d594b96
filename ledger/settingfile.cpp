/*
 * Reads, splits and writes small UTF-8 setting files. The caller supplies the meaning of each line
 * and the wording of the errors; the code here handles line ends, decoding, blank lines and "#"
 * comments.
 */
#include "ledger/settingfile.h"

#include "platform/core/newfile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace ledger
{

namespace
{

// A setting is a few hundred lines: a file far larger is not one.
constexpr qint64 kLargestSetting = 16 << 20;

} // namespace

platform::Status
forEachSettingLine(const QByteArray& text,
                   const std::function<platform::Status(int, const QString&)>& take,
                   const std::function<platform::Error(int, const QString&)>& lineError)
{
    qsizetype start = 0;
    // The bound is inclusive so that a last line without a line end is still taken: for "a\nb"
    // start goes 0, 2, 4 and stops past size 3. Skipped lines are counted too, so number matches
    // the line in the file.
    for (int number = 1; start <= text.size(); ++number) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        QByteArrayView bytes(text.constData() + start, end - start);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        start = end + 1;
        // A fresh decoder for each line ties a bad byte to its own line number. Decoding comes
        // before the "#" test, so a comment that is not UTF-8 is refused as well.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString line = decoder(bytes);
        if (decoder.hasError())
            return lineError(number, QStringLiteral("la riga non è testo UTF-8: salvare il file "
                                                    "come UTF-8."));
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        // The first error from take ends the walk; lines already taken are not undone.
        if (auto taken = take(number, trimmed); !taken)
            return taken;
    }
    return {};
}

platform::Result<std::optional<QByteArray>> readSettingFile(const QString& host,
                                                            const QString& unreadable)
{
    const QFileInfo info(host);
    // exists() follows links, so a dangling link would look like a missing file; it goes on to
    // fail below instead. No value means no file, while an empty file gives an empty array.
    if (!info.exists() && !info.isSymLink())
        return std::optional<QByteArray>();
    QFile file(host);
    if (!info.isFile() || info.size() > kLargestSetting || !file.open(QIODevice::ReadOnly))
        return platform::Error{unreadable,
                               QStringLiteral("cannot read %1: %2").arg(host, file.errorString())};
    return std::optional<QByteArray>(file.readAll());
}

platform::Status writeSettingFile(const QString& host, const QByteArray& bytes,
                                  const QString& refused)
{
    if (const auto written = platform::writeFileReplacing(host, bytes); !written)
        return platform::Error{refused, written.error().detail};
    return {};
}

} // namespace ledger
