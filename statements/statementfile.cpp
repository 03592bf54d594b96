#include "statements/statementfile.h"

#include "statements/csvtable.h"
#include "statements/qifstatement.h"
#include "statements/recordstatements.h"
#include "statements/spreadsheettable.h"
#include "statements/tablemovements.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace statements
{

namespace
{

// No bank's statement comes near it; a larger file is no statement, or one the program should
// not hold whole.
constexpr qint64 kMaxFileBytes = qint64(64) << 20;
// The bytes the format is told from.
constexpr qsizetype kHeadBytes = 1 << 16;

struct FormatName {
    StatementFormat format;
    const char* name;
    const char* shown;
};

constexpr std::array<FormatName, 7> kFormats = {{
    {StatementFormat::Csv, "csv", "CSV"},
    {StatementFormat::Xlsx, "xlsx", "XLSX"},
    {StatementFormat::Xls, "xls", "XLS"},
    {StatementFormat::Html, "html", "HTML"},
    {StatementFormat::Qif, "qif", "QIF"},
    {StatementFormat::Ofx, "ofx", "OFX"},
    {StatementFormat::Camt, "camt", "CAMT.053"},
}};

QString shownName(StatementFormat format)
{
    for (const FormatName& f : kFormats) {
        if (f.format == format)
            return QString::fromLatin1(f.shown);
    }
    return QString();
}

// The start of a text file as ASCII for the markers: UTF-16 taken to its low bytes, a UTF-8 mark
// and leading blanks off.
QByteArray textHead(const QByteArray& head)
{
    QByteArray text;
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        for (qsizetype i = head.startsWith("\xFF\xFE") ? 2 : 3; i < head.size(); i += 2)
            text.append(head[i]);
    } else {
        text = head.startsWith("\xEF\xBB\xBF") ? head.sliced(3) : head;
    }
    qsizetype start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t' ||
                                   text[start] == '\r' || text[start] == '\n'))
        ++start;
    return text.sliced(start);
}

platform::Error unreadable(const QString& path, const QString& why, const QString& detail)
{
    return {QStringLiteral("Impossibile leggere il file «%1»: %2.").arg(path, why), detail};
}

// The file's bytes, from a regular file only: a FIFO, a device or a folder is refused at once,
// before any read can wait on it, as is a file larger than kMaxFileBytes. The file is opened
// without waiting and checked through its descriptor, so a file changed into a FIFO after the
// check is refused too.
platform::Result<QByteArray> readRegularFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return unreadable(path, QStringLiteral("il file non esiste"), QString());
    if (!info.isFile())
        return unreadable(path, QStringLiteral("non è un file ordinario"), QString());
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return unreadable(
            path, QStringLiteral("non si può aprire"),
            QStringLiteral("open: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return unreadable(path, QStringLiteral("non è un file ordinario"), QString());
    }
    if (st.st_size > kMaxFileBytes) {
        ::close(fd);
        return unreadable(path, QStringLiteral("è più grande di 64 MiB"),
                          QStringLiteral("%1 bytes").arg(st.st_size));
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return unreadable(path, QStringLiteral("non si può aprire"), file.errorString());
    }
    // A file that grows while read is held to the same bound.
    QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return unreadable(path, QStringLiteral("errore di lettura"), file.errorString());
    if (bytes.size() > kMaxFileBytes)
        return unreadable(path, QStringLiteral("è più grande di 64 MiB"), QString());
    if (bytes.isEmpty())
        return unreadable(path, QStringLiteral("il file è vuoto"), QString());
    return bytes;
}

// bytes is given over: a CSV's are let go once decoded, as the table holds the text.
platform::Result<StatementRead> readOfFormat(StatementFormat format, const QString& path,
                                             QByteArray bytes, const ReadOptions& options)
{
    const auto fromTable =
        [&options](platform::Result<StatementTable> table) -> platform::Result<StatementRead> {
        if (!table)
            return table.error();
        return readTableStatement(table.value(), options);
    };
    switch (format) {
    case StatementFormat::Csv:
        return readTableStatement(readCsvTable(std::move(bytes), options.separator), options);
    case StatementFormat::Xlsx:
        return fromTable(readXlsx(path));
    case StatementFormat::Xls:
        return fromTable(readXls(path));
    case StatementFormat::Html:
        return fromTable(readHtmlTable(bytes));
    case StatementFormat::Qif:
        return readQifStatement(bytes, options);
    case StatementFormat::Ofx:
        return readOfx(bytes, options.accountDigits);
    case StatementFormat::Camt:
        return readCamt(bytes, options.accountDigits);
    }
    return platform::Error{QStringLiteral("formato sconosciuto"), QString()};
}

} // namespace

StatementFormat detectFormat(const QByteArray& head)
{
    if (head.startsWith("PK\x03\x04"))
        return StatementFormat::Xlsx;
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return StatementFormat::Xls;
    const QByteArray text = textHead(head.first(std::min(head.size(), kHeadBytes)));
    const QByteArray lower = text.toLower();
    if (lower.startsWith("!type:") || lower.startsWith("!account") || lower.startsWith("!option"))
        return StatementFormat::Qif;
    if (lower.startsWith("ofxheader") || lower.startsWith("<ofx") ||
        (lower.startsWith("<?xml") && lower.contains("ofxheader")))
        return StatementFormat::Ofx;
    if (lower.startsWith("<") && (lower.contains("bktocstmrstmt") ||
                                  lower.contains("urn:iso:std:iso:20022:tech:xsd:camt.053")))
        return StatementFormat::Camt;
    if (lower.startsWith("<html") || lower.startsWith("<!doctype html") ||
        lower.startsWith("<table") || (lower.startsWith("<") && lower.contains("<table")))
        return StatementFormat::Html;
    return StatementFormat::Csv;
}

QString formatName(StatementFormat format)
{
    for (const FormatName& f : kFormats) {
        if (f.format == format)
            return QString::fromLatin1(f.name);
    }
    return QString();
}

std::optional<StatementFormat> formatNamed(const QString& name)
{
    const QString lower = name.trimmed().toLower();
    for (const FormatName& f : kFormats) {
        if (lower == QLatin1String(f.name))
            return f.format;
    }
    if (lower == QLatin1String("qfx"))
        return StatementFormat::Ofx;
    if (lower == QLatin1String("camt.053") || lower == QLatin1String("camt053"))
        return StatementFormat::Camt;
    return std::nullopt;
}

platform::Result<StatementRead> readStatementFile(const QString& path, const ReadOptions& options)
{
    auto bytes = readRegularFile(path);
    if (!bytes)
        return bytes.error();
    QByteArray data = std::move(bytes).value();
    const StatementFormat format = options.format.value_or(detectFormat(data));
    auto read = readOfFormat(format, path, std::move(data), options);
    if (!read)
        return read.error();
    read.value().format = shownName(format);
    return read;
}

} // namespace statements
