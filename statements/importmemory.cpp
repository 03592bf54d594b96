/*
 * Turns the import memory's text into lists of column roles and differences and back, and answers
 * lookups by account and header. Parsing splits a line at its unescaped bars, checks it, and
 * stores it through the same two member functions that later changes use, so a repeated key
 * replaces the earlier entry. Nothing is cached between calls: the free functions at the end read
 * the file, change the copy and write it out, or read it to choose the roles for a statement.
 */
#include "statements/importmemory.h"

#include "ledger/accounttable.h"
#include "ledger/settingfile.h"
#include "platform/core/foldedtext.h"
#include "platform/core/programpath.h"

#include <QRegularExpression>

namespace statements
{

namespace
{

const QString kColumns = QStringLiteral("colonne");
const QString kDifference = QStringLiteral("differenza");

QString folded(const QString& cell)
{
    return platform::foldedText(cell);
}

// Stored headers and looked-up headers both pass through here, so two headers are compared as
// equal lists of folded cells: the same cells in the same order and number.
QStringList foldedHeader(const QStringList& header)
{
    QStringList cells;
    cells.reserve(header.size());
    for (const QString& cell : header)
        cells << folded(cell);
    return cells;
}

QString escaped(QString cell)
{
    // The backslash goes first. Done second, it would double the one just put before a bar: "a|b"
    // would end as "a\\|b", which splitLine reads as a backslash and then a separator.
    cell.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    cell.replace(QLatin1Char('|'), QLatin1String("\\|"));
    return cell;
}

// The parts of a line split at each "|" not escaped, escapes undone, blanks around dropped.
QStringList splitLine(const QString& line)
{
    QStringList parts;
    QString part;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // The escaped character is taken as it is and skipped, so it never separates. A lone
        // backslash at the end of the line has nothing to escape and stays as text.
        if (c == QLatin1Char('\\') && i + 1 < line.size()) {
            part += line[++i];
        } else if (c == QLatin1Char('|')) {
            parts << part.trimmed();
            part.clear();
        } else {
            part += c;
        }
    }
    // The last part is added even when empty, so a line ending in a bar gives an empty last part.
    parts << part.trimmed();
    return parts;
}

QString centsText(std::int64_t cents)
{
    // Negated as unsigned, because the lowest 64-bit value has no positive counterpart. The sign
    // is written apart from the digits, since the whole euros of -5 cents are 0: the text is
    // "-0,05".
    const std::uint64_t magnitude = cents < 0 ? 0 - std::uint64_t(cents) : std::uint64_t(cents);
    return QStringLiteral("%1%2,%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

std::optional<std::int64_t> centsOfText(const QString& text)
{
    // Two decimals are required and no thousands separator is taken. Fifteen digits of euros keep
    // the cents below 10^17, well within 64 bits.
    static const QRegularExpression form(QStringLiteral("^(-?)(\\d{1,15}),(\\d\\d)$"));
    const auto m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // The sign is applied to the finished sum: "-12,34" gives 12 * 100 + 34 = 1234, then -1234.
    // Negating the euros alone would give -1166, and would lose the sign of "-0,05".
    const std::int64_t cents = m.captured(2).toLongLong() * 100 + m.captured(3).toLongLong();
    return m.captured(1).isEmpty() ? cents : -cents;
}

platform::Error lineError(int line, const QString& reason)
{
    return platform::Error{
        QStringLiteral("Il file delle importazioni %1 ha un errore alla riga %2: %3\n\nCorreggere "
                       "la riga, oppure toglierla: il programma la riscrive alla prossima "
                       "importazione.")
            .arg(platform::hostPath(importMemoryFile()))
            .arg(line)
            .arg(reason),
        QStringLiteral("import memory line %1").arg(line)};
}

} // namespace

QString importMemoryFile()
{
    return QLatin1String(ledger::kDataFolder) + QLatin1Char('\\') +
           QLatin1String(kImportMemoryName);
}

QString memoryAccount(const QString& accountFile)
{
    // Either separator may come last. With neither, the index is -1 and the whole text is taken as
    // the name.
    const qsizetype slash = std::max(accountFile.lastIndexOf(QLatin1Char('\\')),
                                     accountFile.lastIndexOf(QLatin1Char('/')));
    QString name = accountFile.mid(slash + 1);
    if (name.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

platform::Result<ImportMemory> ImportMemory::parse(const QByteArray& text)
{
    ImportMemory memory;
    const platform::Status read = ledger::forEachSettingLine(
        text, [&](int number, const QString& line) { return memory.takeLine(number, line); },
        // The memory's own shorter word for a line that is not UTF-8.
        [](int number, const QString&) {
            return lineError(number, QStringLiteral("la riga non è testo UTF-8."));
        });
    // On an error the partly filled memory is dropped, so a caller never gets half a file to write
    // back.
    if (!read)
        return read.error();
    return memory;
}

platform::Status ImportMemory::takeLine(int number, const QString& line)
{
    const QStringList parts = splitLine(line);
    if (parts.size() < 3 || parts[0].isEmpty())
        return lineError(number, QStringLiteral("la riga vuole il conto, «colonne» o «differenza» "
                                                "e i valori, separati da «|»."));
    if (parts[1] == kDifference) {
        // Exactly one value may follow the keyword; further parts are refused and shown in the
        // message.
        const auto cents = parts.size() == 3 ? centsOfText(parts[2]) : std::nullopt;
        if (!cents)
            return lineError(number,
                             QStringLiteral("«%1» non è una differenza in euro come -12,34.")
                                 .arg(parts.mid(2).join(QStringLiteral(" | "))));
        // Inside the class this name is the member, which changes only this object, not the free
        // function that rewrites the file.
        rememberDifference(parts[0], *cents);
        return {};
    }
    if (parts[1] != kColumns)
        return lineError(number,
                         QStringLiteral("«%1» non è né «colonne» né «differenza».").arg(parts[1]));
    Columns columns{parts[0], {}, {}};
    for (const QString& part : parts.mid(2)) {
        // Only the first "=" divides, so a header cell may hold others: "descrizione=a=b" gives
        // the cell "a=b".
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        const auto role = eq < 0 ? std::nullopt : roleNamed(part.left(eq).trimmed());
        if (!role)
            return lineError(number, QStringLiteral("«%1» non è un ruolo e un'intestazione come "
                                                    "descrizione=causale.")
                                         .arg(part));
        columns.roles << *role;
        // Folded again on reading, so a cell typed by hand in other capitals still matches its
        // header.
        columns.header << folded(part.mid(eq + 1));
    }
    rememberColumns(columns.account, columns.header, columns.roles);
    return {};
}

platform::Result<ImportMemory> ImportMemory::read()
{
    const QString host = platform::hostPath(importMemoryFile());
    auto bytes = ledger::readSettingFile(
        host, QStringLiteral("Il file delle importazioni %1 non si può leggere.").arg(host));
    if (!bytes)
        return bytes.error();
    // No file is not an error: the first change starts from an empty memory and creates it.
    if (!bytes.value())
        return ImportMemory();
    return parse(*bytes.value());
}

// Only these heading lines and the stored entries are written, so comments added to the file by
// hand do not outlast the next write.
QByteArray ImportMemory::text() const
{
    QString text = QStringLiteral(
        "# Importazioni degli estratti conto di Gestione Conto Corrente, per conto:\n"
        "# CONTO | colonne | ruolo=intestazione | ...  i ruoli scelti per le colonne\n"
        "# CONTO | differenza | -12,34  l'ultima differenza fra il saldo dell'estratto conto e "
        "quello del conto\n");
    for (const Columns& c : columns_) {
        QStringList parts{c.account, kColumns};
        for (qsizetype i = 0; i < c.roles.size(); ++i)
            parts << roleName(c.roles[i]) + QLatin1Char('=') + escaped(c.header.value(i));
        text += parts.join(QStringLiteral(" | ")) + QLatin1Char('\n');
    }
    // The three texts are filled in with one call, so a "%2" within an account's name is not taken
    // for a place to fill.
    for (const Difference& d : differences_)
        text += QStringLiteral("%1 | %2 | %3\n").arg(d.account, kDifference, centsText(d.cents));
    return text.toUtf8();
}

platform::Status ImportMemory::write() const
{
    const QString host = platform::hostPath(importMemoryFile());
    return ledger::writeSettingFile(
        host, text(),
        QStringLiteral("Il file delle importazioni %1 non si può scrivere.").arg(host));
}

std::optional<ColumnRoles> ImportMemory::columnsFor(const QString& account,
                                                    const QStringList& header) const
{
    const QStringList key = foldedHeader(header);
    for (const Columns& c : columns_) {
        if (c.account.compare(account, Qt::CaseInsensitive) == 0 && c.header == key)
            return c.roles;
    }
    return std::nullopt;
}

void ImportMemory::rememberColumns(const QString& account, const QStringList& header,
                                   const ColumnRoles& roles)
{
    const QStringList key = foldedHeader(header);
    // One role is kept per column: surplus roles are cut and missing ones become Ignored, so
    // text() can pair roles and cells by index. Four cells with three roles leave the fourth
    // column Ignored.
    ColumnRoles kept = roles.mid(0, key.size());
    kept.resize(key.size(), ColumnRole::Ignored);
    for (Columns& c : columns_) {
        if (c.account.compare(account, Qt::CaseInsensitive) == 0 && c.header == key) {
            c.roles = kept;
            return;
        }
    }
    columns_.push_back({account, key, kept});
}

// No value means that nothing was remembered for the account, which differs from a remembered
// difference of 0.
std::optional<std::int64_t> ImportMemory::lastDifference(const QString& account) const
{
    for (const Difference& d : differences_) {
        if (d.account.compare(account, Qt::CaseInsensitive) == 0)
            return d.cents;
    }
    return std::nullopt;
}

void ImportMemory::rememberDifference(const QString& account, std::int64_t cents)
{
    for (Difference& d : differences_) {
        if (d.account.compare(account, Qt::CaseInsensitive) == 0) {
            d.cents = cents;
            return;
        }
    }
    differences_.push_back({account, cents});
}

namespace
{

template <typename Change> platform::Status changeMemory(Change change)
{
    auto memory = ImportMemory::read();
    if (!memory)
        return memory.error();
    change(memory.value());
    return memory.value().write();
}

} // namespace

platform::Status rememberColumns(const QString& account, const QStringList& header,
                                 const ColumnRoles& roles)
{
    return changeMemory([&](ImportMemory& m) { m.rememberColumns(account, header, roles); });
}

platform::Status rememberDifference(const QString& account, std::int64_t cents)
{
    return changeMemory([&](ImportMemory& m) { m.rememberDifference(account, cents); });
}

platform::Result<StatementRead> readWithRememberedColumns(const QString& path, ReadOptions options,
                                                          const QString& account, bool* remembered)
{
    *remembered = false;
    auto read = readStatementFile(path, options);
    // The caller's own roles win over remembered ones, and without a header there is nothing to
    // look up.
    if (!read || options.roles || read.value().header.isEmpty())
        return read;
    const auto memory = ImportMemory::read();
    // A memory that cannot be read counts as holding no choice, so it does not stop the statement
    // from being read.
    const auto chosen =
        memory ? memory.value().columnsFor(account, read.value().header) : std::nullopt;
    if (!chosen || *chosen == read.value().roles)
        return read;
    options.roles = *chosen;
    // Other roles give other movements, so the file is read afresh with them. If that fails, the
    // first reading is returned and *remembered stays false.
    auto again = readStatementFile(path, options);
    *remembered = bool(again);
    return again ? std::move(again) : std::move(read);
}

} // namespace statements
