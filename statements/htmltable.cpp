#include "sheetcells_p.h"
#include "statements/importtext.h"
#include "statements/spreadsheettable.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <memory>
#include <vector>

// Some banks' "Excel" export is an HTML page holding a table. libxml2's HTML parser reads it as a
// browser would, mending what is broken; the table taken is the one with the most rows, so a
// layout table or a heading table above the movements is passed over.
namespace statements
{

namespace
{

constexpr std::int64_t kMaxColumns = 16384;
constexpr int kMaxColspan = 1000;
constexpr int kMaxRowspan = 65534;

void ignoreMessage(void*, const char*, ...) {}

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

struct Charset {
    QByteArray name;    // lower case; "windows-1252" also for what browsers read so
    QString shown;      // as the summary names it
    qsizetype skip = 0; // the byte order mark's bytes
};

// The page's encoding: its byte order mark, else the charset its <meta> or XML declaration names,
// else UTF-8 where the bytes are UTF-8 and Windows-1252 where they are not. A page that says
// ISO-8859-1 or ASCII is read as Windows-1252, as browsers do: the banks that say so write the
// euro sign as Windows-1252 has it.
Charset charsetOf(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return {"utf-8", QStringLiteral("UTF-8"), 3};
    if (bytes.startsWith("\xFF\xFE"))
        return {"utf-16le", QStringLiteral("UTF-16"), 2};
    if (bytes.startsWith("\xFE\xFF"))
        return {"utf-16be", QStringLiteral("UTF-16"), 2};
    static const QRegularExpression declared(
        QStringLiteral(R"((?:charset|encoding)\s*=\s*["']?\s*([A-Za-z0-9_.:-]+))"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = declared.match(QString::fromLatin1(bytes.left(4096)));
    const QString name = match.hasMatch() ? match.captured(1).toLower() : QString();
    static const QStringList kLatin1{QStringLiteral("iso-8859-1"), QStringLiteral("iso8859-1"),
                                     QStringLiteral("iso_8859-1"), QStringLiteral("latin1"),
                                     QStringLiteral("latin-1"),    QStringLiteral("l1"),
                                     QStringLiteral("us-ascii"),   QStringLiteral("ascii"),
                                     QStringLiteral("cp1252"),     QStringLiteral("windows-1252")};
    if (kLatin1.contains(name))
        return {"windows-1252", QStringLiteral("Windows-1252")};
    if (name == u"utf-8" || name == u"utf8")
        return {"utf-8", QStringLiteral("UTF-8")};
    if (!name.isEmpty() && QStringDecoder(name.toLatin1().constData()).isValid())
        return {name.toLatin1(), name.toUpper()};
    if (isUtf8(bytes))
        return {"utf-8", QStringLiteral("UTF-8")};
    return {"windows-1252", QStringLiteral("Windows-1252")};
}

// Windows-1252 as browsers read it: 0x80 to 0x9F are the euro sign, quotes and dashes, the five
// bytes it leaves undefined their control characters; the rest is Latin-1.
QString fromWindows1252(QByteArrayView bytes)
{
    static const char16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = quint8(bytes[i]);
        text[i] = byte >= 0x80 && byte < 0xA0 ? QChar(kHigh[byte - 0x80]) : QChar(byte);
    }
    return text;
}

// The page as valid UTF-8 for the parser, decoded here whatever it holds: a byte its charset
// leaves undefined or a broken sequence costs one character, never the rest of the page (the
// parser's own conversion stops at the first). NUL becomes U+FFFD, as browsers read it.
QByteArray asUtf8(QByteArrayView bytes, const Charset& charset)
{
    QString text;
    if (charset.name == "utf-8")
        text = QString::fromUtf8(bytes);
    else if (charset.name == "windows-1252")
        text = fromWindows1252(bytes);
    else {
        QStringDecoder decoder(charset.name.constData());
        text = decoder.decode(bytes);
    }
    text.replace(QChar(0), QChar::ReplacementCharacter);
    return text.toUtf8();
}

bool isElement(const xmlNode* node, const char* name)
{
    return node->type == XML_ELEMENT_NODE &&
           xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

bool isCell(const xmlNode* node)
{
    return isElement(node, "td") || isElement(node, "th");
}

// The next node after node in document order below root; with enter false its children are
// passed over. Iterative, so a deeply nested page cannot exhaust the stack.
xmlNode* following(xmlNode* node, const xmlNode* root, bool enter)
{
    if (enter && node->children)
        return node->children;
    while (node != root) {
        if (node->next)
            return node->next;
        node = node->parent;
    }
    return nullptr;
}

// The elements below root, in order, that answer wanted, not entering them, nor nested tables.
template <typename Wanted> std::vector<xmlNode*> ownElements(xmlNode* root, Wanted wanted)
{
    std::vector<xmlNode*> found;
    for (xmlNode* node = root->children ? root->children : nullptr; node;) {
        const bool take = wanted(node);
        if (take)
            found.push_back(node);
        node = following(node, root, !take && !isElement(node, "table"));
    }
    return found;
}

// A cell's text as a browser shows it: its text with line breaks and paragraphs as blanks,
// whitespace (non-breaking spaces included) collapsed, scripts and nested tables left out.
QString cellText(xmlNode* cell)
{
    QString text;
    for (xmlNode* node = cell->children; node;) {
        bool enter = true;
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            text += QString::fromUtf8(reinterpret_cast<const char*>(node->content));
        } else if (isElement(node, "script") || isElement(node, "style") ||
                   isElement(node, "table")) {
            enter = false;
        } else if (isElement(node, "br") || isElement(node, "p") || isElement(node, "div")) {
            text += QLatin1Char(' ');
        }
        node = following(node, cell, enter);
    }
    return text.simplified();
}

int spanOf(xmlNode* cell, const char* attribute, int most)
{
    xmlChar* value = xmlGetProp(cell, reinterpret_cast<const xmlChar*>(attribute));
    if (!value)
        return 1;
    const int span = QByteArray(reinterpret_cast<const char*>(value)).trimmed().toInt();
    xmlFree(value);
    return std::clamp(span, 1, most);
}

// The table's rows, each cell in its column: a cell spanning columns leaves blanks after it, one
// spanning rows leaves its column blank in the rows below. Rows are numbered in the table's
// order, from 1, as a spreadsheet that opens the page shows them. False past the limits.
bool collectRows(const std::vector<xmlNode*>& rows, sheet::RowCollector* collector)
{
    std::vector<int> coveredBelow; // per column, the rows still taken by a cell above
    std::int64_t line = 0;
    for (xmlNode* row : rows) {
        collector->beginRow(++line);
        std::vector<bool> covered(coveredBelow.size());
        for (size_t c = 0; c < coveredBelow.size(); ++c) {
            covered[c] = coveredBelow[c] > 0;
            if (coveredBelow[c] > 0)
                --coveredBelow[c];
        }
        std::int64_t column = 0;
        for (xmlNode* cell : ownElements(row, isCell)) {
            while (column < std::int64_t(covered.size()) && covered[size_t(column)])
                ++column;
            const int across = spanOf(cell, "colspan", kMaxColspan);
            const int down = spanOf(cell, "rowspan", kMaxRowspan);
            if (column + across > kMaxColumns || !collector->set(column, cellText(cell)))
                return false;
            if (down > 1) {
                if (coveredBelow.size() < size_t(column + across))
                    coveredBelow.resize(size_t(column + across));
                for (int k = 0; k < across; ++k)
                    coveredBelow[size_t(column + k)] =
                        std::max(coveredBelow[size_t(column + k)], down - 1);
            }
            column += across;
        }
        collector->endRow();
    }
    return true;
}

// The rows of the table with the most rows that hold a cell, the first of equals.
std::vector<xmlNode*> largestTable(xmlNode* root)
{
    std::vector<xmlNode*> best;
    qsizetype bestCount = 0;
    for (xmlNode* node = root; node; node = following(node, root, true)) {
        if (!isElement(node, "table"))
            continue;
        const auto rows = ownElements(node, [](xmlNode* n) { return isElement(n, "tr"); });
        qsizetype count = 0;
        for (xmlNode* row : rows)
            count += ownElements(row, isCell).empty() ? 0 : 1;
        if (count > bestCount) {
            bestCount = count;
            best = rows;
        }
    }
    return best;
}

} // namespace

platform::Result<StatementTable> readHtmlTable(const QByteArray& bytes)
{
    if (bytes.size() > sheet::kMaxPartBytes)
        return sheet::tooLarge(QStringLiteral("La pagina HTML"));
    static const bool initialised = [] {
        xmlInitParser();
        // The parser's messages would go to the standard error of the data tool; a page is
        // judged by the table it gives.
        xmlSetGenericErrorFunc(nullptr, ignoreMessage);
        return true;
    }();
    Q_UNUSED(initialised);
    const Charset charset = charsetOf(bytes);
    const QByteArray utf8 = asUtf8(QByteArrayView(bytes).sliced(charset.skip), charset);
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR |
                        HTML_PARSE_NOWARNING | HTML_PARSE_IGNORE_ENC | HTML_PARSE_COMPACT;
    std::unique_ptr<xmlDoc, DocFree> doc(
        htmlReadMemory(utf8.constData(), int(utf8.size()), nullptr, "UTF-8", options));
    xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    const std::vector<xmlNode*> rows = root ? largestTable(root) : std::vector<xmlNode*>();
    if (rows.empty())
        return platform::Error{QStringLiteral("La pagina HTML non contiene alcuna tabella."),
                               QStringLiteral("no <table> with a <td> or <th>")};
    sheet::RowCollector collector;
    if (!collectRows(rows, &collector))
        return sheet::tooManyCells(QStringLiteral("La tabella"));
    StatementTable table = collector.take();
    table.encoding = charset.shown;
    return table;
}

} // namespace statements
