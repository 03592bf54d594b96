#include "statements/csvtable.h"

#include "statements/importtext.h"

#include <QStringDecoder>
#include <array>

namespace statements
{

namespace
{

// The lines findSeparator looks at: enough to pass the title rows of any bank's file.
constexpr int kSeparatorLines = 200;

// UTF-16 without a byte-order mark, as some programs write it: in the first bytes, NULs at every
// odd place (little-endian ASCII) or at every even one (big-endian), and none at the others.
std::optional<QStringDecoder::Encoding> markLessUtf16(const QByteArray& bytes)
{
    const qsizetype n = std::min<qsizetype>(bytes.size() & ~qsizetype(1), 512);
    if (n < 4)
        return std::nullopt;
    qsizetype evenNuls = 0, oddNuls = 0;
    for (qsizetype i = 0; i < n; i += 2) {
        evenNuls += bytes[i] == '\0';
        oddNuls += bytes[i + 1] == '\0';
    }
    if (evenNuls == 0 && oddNuls * 4 >= n)
        return QStringDecoder::Utf16LE;
    if (oddNuls == 0 && evenNuls * 4 >= n)
        return QStringDecoder::Utf16BE;
    return std::nullopt;
}

// Whether a cell is the program's own export's mark of a text a spreadsheet would run as a
// formula (platform/core/csvcell.h): an apostrophe before it, which the export's reader takes off.
bool exportApostrophe(QStringView cell)
{
    if (cell.size() < 2 || cell.front() != u'\'')
        return false;
    const QChar c = cell[1];
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r' ||
           c == u'\n' || c == u'\'';
}

bool blank(QStringView cell)
{
    for (const QChar c : cell) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

// The splitting of the table's text into rows, one character after the other. A cell is a span
// of the text wherever it can be (every cell but one with doubled quotes), so the table holds the
// text once and a few numbers a cell.
class CsvSplitter
{
public:
    CsvSplitter(QChar separator, StatementTable* table)
        : text_(table->text()), separator_(separator), table_(table)
    {
    }

    void run()
    {
        while (at_ < text_.size())
            readRow();
    }

private:
    void readRow()
    {
        const std::int64_t line = line_;
        table_->beginRow(line);
        QString fault;
        bool text = false;
        for (;;) {
            const bool more = readCell(&fault);
            text = text || !blank(table_->builtCell(table_->builtCells() - 1));
            if (!more)
                break;
        }
        if (!fault.isEmpty()) {
            table_->dropRow();
            table_->problems.push_back({{line, QString()}, fault});
        } else if (!text) {
            table_->dropRow();
        }
    }

    void addSpan(qsizetype start, qsizetype end)
    {
        if (exportApostrophe(text_.sliced(start, end - start)))
            ++start;
        table_->addSpan(start, end - start);
    }

    // Reads one cell into the row; true when another cell of the row follows. A fault found
    // leaves its reason in *fault and the rest of the line skipped.
    bool readCell(QString* fault)
    {
        if (at_ < text_.size() && text_[at_] == u'"')
            return readQuotedCell(fault);
        const qsizetype start = at_;
        const char16_t separator = separator_.unicode();
        const QChar* const chars = text_.data();
        const qsizetype size = text_.size();
        qsizetype at = at_;
        while (at < size) {
            const char16_t c = chars[at].unicode();
            if (c == separator || c == u'\n' || c == u'\r')
                break;
            ++at;
        }
        at_ = at;
        addSpan(start, at_);
        return endOfCell();
    }

    bool readQuotedCell(QString* fault)
    {
        const std::int64_t opened = line_;
        ++at_;
        const qsizetype start = at_;
        QString unquoted; // only for a cell with doubled quotes
        bool doubled = false;
        for (;;) {
            const qsizetype quote = text_.indexOf(u'"', at_);
            const qsizetype stop = quote < 0 ? text_.size() : quote;
            const QStringView part = text_.sliced(at_, stop - at_);
            countLineEnds(part);
            if (doubled)
                unquoted.append(part);
            at_ = stop;
            if (quote < 0) {
                *fault = QStringLiteral("virgolette aperte alla riga %1 e mai chiuse").arg(opened);
                table_->addSpan(start, 0);
                return false;
            }
            ++at_;
            if (at_ < text_.size() && text_[at_] == u'"') {
                if (!doubled)
                    unquoted = text_.sliced(start, at_ - start).toString();
                else
                    unquoted.append(u'"');
                doubled = true;
                ++at_;
                continue;
            }
            break;
        }
        if (!doubled) {
            addSpan(start, at_ - 1);
        } else {
            const QStringView cell = unquoted;
            table_->addCell(exportApostrophe(cell) ? cell.sliced(1) : cell);
        }
        // Blanks after the closing quote are no text; anything else is.
        while (at_ < text_.size() && (text_[at_] == u' ' || text_[at_] == u'\t') &&
               text_[at_] != separator_)
            ++at_;
        if (at_ < text_.size() && text_[at_] != separator_ && text_[at_] != u'\n' &&
            text_[at_] != u'\r') {
            *fault = QStringLiteral("testo dopo le virgolette di chiusura di un campo");
            skipLine();
            return false;
        }
        return endOfCell();
    }

    // At a separator, a line end or the end of the text: true for a separator (another cell).
    bool endOfCell()
    {
        if (at_ >= text_.size())
            return false;
        if (text_[at_] == separator_) {
            ++at_;
            return true;
        }
        endLine();
        return false;
    }

    void endLine()
    {
        if (text_[at_] == u'\r' && at_ + 1 < text_.size() && text_[at_ + 1] == u'\n')
            ++at_;
        ++at_;
        ++line_;
    }

    void skipLine()
    {
        while (at_ < text_.size() && text_[at_] != u'\n' && text_[at_] != u'\r')
            ++at_;
        if (at_ < text_.size())
            endLine();
    }

    void countLineEnds(QStringView part)
    {
        for (qsizetype i = 0; i < part.size(); ++i) {
            if (part[i] == u'\n' ||
                (part[i] == u'\r' && (i + 1 == part.size() || part[i + 1] != u'\n')))
                ++line_;
        }
    }

    QStringView text_;
    QChar separator_;
    StatementTable* table_;
    qsizetype at_ = 0;
    std::int64_t line_ = 1;
};

} // namespace

DecodedText decodeStatementText(const QByteArray& bytes)
{
    QByteArrayView body = bytes;
    std::optional<QStringDecoder::Encoding> encoding;
    QString name;
    if (body.startsWith("\xEF\xBB\xBF")) {
        body = body.sliced(3);
        encoding = QStringDecoder::Utf8, name = QStringLiteral("UTF-8");
    } else if (body.startsWith("\xFF\xFE") || body.startsWith("\xFE\xFF")) {
        encoding = body.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE;
        body = body.sliced(2);
        name = QStringLiteral("UTF-16");
    } else if (const auto utf16 = markLessUtf16(bytes)) {
        encoding = *utf16, name = QStringLiteral("UTF-16");
    } else if (isUtf8(body)) {
        encoding = QStringDecoder::Utf8, name = QStringLiteral("UTF-8");
    }
    if (encoding) {
        QStringDecoder decoder(*encoding, QStringDecoder::Flag::Stateless);
        return {decoder.decode(body), name};
    }
    QStringDecoder cp1252("windows-1252");
    if (cp1252.isValid())
        return {cp1252.decode(body), QStringLiteral("Windows-1252")};
    return {QString::fromLatin1(body), QStringLiteral("ISO-8859-1")};
}

char findSeparator(QStringView text)
{
    constexpr std::array<char, 3> candidates = {';', '\t', ','};
    // For each candidate, how many of the lines read hold it so many times (up to 63).
    std::array<std::array<int, 64>, 3> lines{};
    std::array<int, 3> counts{};
    bool quoted = false;
    int read = 0;
    for (qsizetype i = 0; i <= text.size() && read < kSeparatorLines; ++i) {
        const QChar c = i < text.size() ? text[i] : QChar(u'\n');
        if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted && (c == u'\n' || c == u'\r')) {
            for (size_t k = 0; k < candidates.size(); ++k) {
                if (counts[k] > 0)
                    ++lines[k][std::min(counts[k], 63)];
                counts[k] = 0;
            }
            ++read;
        } else if (!quoted) {
            for (size_t k = 0; k < candidates.size(); ++k)
                counts[k] += c == QLatin1Char(candidates[k]);
        }
    }
    // The candidate whose most frequent count, times the lines that show it, is the largest: the
    // table's rows all hold the same number of separators, a title or a decimal comma does not.
    char best = ';';
    long bestScore = 0;
    for (size_t k = 0; k < candidates.size(); ++k) {
        for (int n = 1; n < 64; ++n) {
            const long score = long(lines[k][n]) * n;
            if (score > bestScore)
                bestScore = score, best = candidates[k];
        }
    }
    return best;
}

StatementTable readCsvTable(const QByteArray& bytes, std::optional<char> separator)
{
    return readCsvTable(QByteArray(bytes), separator);
}

StatementTable readCsvTable(QByteArray&& bytes, std::optional<char> separator)
{
    DecodedText decoded = decodeStatementText(bytes);
    bytes = QByteArray();
    StatementTable table;
    table.encoding = decoded.encoding;
    const QChar mark = QLatin1Char(separator ? *separator : findSeparator(decoded.text));
    table.setText(std::move(decoded.text));
    CsvSplitter(mark, &table).run();
    return table;
}

} // namespace statements
