/*
 * Reads OFX text, in its SGML or XML form, into statements and movements without judging their
 * values. parse decodes the bytes, then Parser::run walks the text once from the first '<', with
 * step and markup consuming one piece at a time. Open tags sit on stack_, and a value goes to the
 * innermost of them. When a tag closes, closed copies what it gathered into transaction_ or
 * statement_, which are in turn moved into the document. The first failure stops the walk, and
 * pos_ then gives the line to report.
 */
#include "statements/ofxparser.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <array>

namespace statements::ofx
{

namespace
{

// Unknown tags without text stay on the stack until they or a tag around them close, so they count
// towards this depth too.
constexpr int kMaxDepth = 64;
constexpr qsizetype kMaxNameLength = 64;

// The values a statement's import reads, each where its aggregate holds it.
enum Field { AcctId, CurDef, DtPosted, TrnAmt, Name, Memo, FitId, CurSym, BalAmt, DtAsOf, None };
// None comes last, so its value is the number of real fields; a new field belongs before it, or
// the Values array would be too short.
constexpr int kFieldCount = None;

Field fieldOf(const QString& tag)
{
    static const QHash<QString, Field> fields{
        {QStringLiteral("ACCTID"), AcctId},     {QStringLiteral("CURDEF"), CurDef},
        {QStringLiteral("DTPOSTED"), DtPosted}, {QStringLiteral("TRNAMT"), TrnAmt},
        {QStringLiteral("NAME"), Name},         {QStringLiteral("MEMO"), Memo},
        {QStringLiteral("FITID"), FitId},       {QStringLiteral("CURSYM"), CurSym},
        {QStringLiteral("BALAMT"), BalAmt},     {QStringLiteral("DTASOF"), DtAsOf}};
    // The lookup is case-sensitive and relies on tagName having made the tag upper case.
    return fields.value(tag, None);
}

// The aggregates whose closing tag the file must write, in its place: those the statement's
// values are read from, and the envelopes around them.
bool isAggregate(const QString& tag)
{
    static const QSet<QString> aggregates{
        QStringLiteral("OFX"),          QStringLiteral("SIGNONMSGSRSV1"),
        QStringLiteral("SONRS"),        QStringLiteral("STATUS"),
        QStringLiteral("BANKMSGSRSV1"), QStringLiteral("STMTTRNRS"),
        QStringLiteral("STMTRS"),       QStringLiteral("CREDITCARDMSGSRSV1"),
        QStringLiteral("CCSTMTTRNRS"),  QStringLiteral("CCSTMTRS"),
        QStringLiteral("BANKACCTFROM"), QStringLiteral("CCACCTFROM"),
        QStringLiteral("INVACCTFROM"),  QStringLiteral("INVTRANLIST"),
        QStringLiteral("BANKTRANLIST"), QStringLiteral("STMTTRN"),
        QStringLiteral("PAYEE"),        QStringLiteral("CURRENCY"),
        QStringLiteral("ORIGCURRENCY"), QStringLiteral("BANKACCTTO"),
        QStringLiteral("CCACCTTO"),     QStringLiteral("LEDGERBAL"),
        QStringLiteral("AVAILBAL"),     QStringLiteral("INVSTMTMSGSRSV1"),
        QStringLiteral("INVSTMTTRNRS"), QStringLiteral("INVSTMTRS")};
    return aggregates.contains(tag);
}

// Values that may be empty: written without text they are still values, never aggregates
// (<CURDEF><BANKACCTFROM> in SGML is an empty currency).
bool isValue(const QString& tag)
{
    static const QSet<QString> values{
        QStringLiteral("CODE"),     QStringLiteral("SEVERITY"), QStringLiteral("MESSAGE"),
        QStringLiteral("DTSERVER"), QStringLiteral("LANGUAGE"), QStringLiteral("TRNUID"),
        QStringLiteral("BANKID"),   QStringLiteral("BRANCHID"), QStringLiteral("ACCTTYPE"),
        QStringLiteral("ACCTKEY"),  QStringLiteral("DTSTART"),  QStringLiteral("DTEND"),
        QStringLiteral("TRNTYPE"),  QStringLiteral("DTUSER"),   QStringLiteral("DTAVAIL"),
        QStringLiteral("SRVRTID"),  QStringLiteral("CHECKNUM"), QStringLiteral("REFNUM"),
        QStringLiteral("SIC"),      QStringLiteral("PAYEEID"),  QStringLiteral("EXTDNAME"),
        QStringLiteral("CURRATE"),  QStringLiteral("ORG"),      QStringLiteral("FID"),
        QStringLiteral("ADDR1"),    QStringLiteral("CITY"),     QStringLiteral("POSTALCODE")};
    return fieldOf(tag) != None || values.contains(tag);
}

// Windows-1252: Latin-1 but for the printable characters it puts at 0x80 to 0x9F.
QString fromWindows1252(const QByteArray& bytes)
{
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char b : bytes) {
        // char may be signed: without the cast a byte from 0x80 up could be negative and miss the
        // table's range.
        const auto c = static_cast<unsigned char>(b);
        *out++ = QChar(c >= 0x80 && c < 0xA0 ? high[c - 0x80] : char16_t(c));
    }
    return text;
}

// The file's text: UTF-8 where it is valid UTF-8, else Windows-1252 (of which Latin-1, the other
// charset OFX 1.x headers name, is a part). The header's CHARSET is not trusted: files that say
// 1252 and hold UTF-8 are common, and text in Windows-1252 is almost never valid UTF-8.
QString decode(QByteArray bytes, bool* windows1252)
{
    if (bytes.startsWith("\xef\xbb\xbf"))
        bytes.remove(0, 3);
    // Stateless makes a sequence cut off at the end of the bytes an error, instead of keeping it
    // for a further call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The QString type matters: decode returns a proxy that converts only when made into a string,
    // and hasError tells nothing before that.
    QString text = utf8.decode(bytes);
    *windows1252 = utf8.hasError();
    return *windows1252 ? fromWindows1252(bytes) : text;
}

// &amp; &lt; &gt; &quot; &apos; &nbsp; and numeric references; anything else stays as written.
QString resolveReferences(QStringView text)
{
    if (!text.contains(u'&'))
        return text.toString();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A reference is short: looking further for its ';' would make the reading quadratic.
        const qsizetype semicolon =
            text.at(i) == u'&' ? text.sliced(i, qMin<qsizetype>(12, text.size() - i)).indexOf(u';')
                               : -1;
        const qsizetype end = semicolon < 0 ? -1 : i + semicolon;
        if (end < 0) {
            out += text.at(i);
            continue;
        }
        const QStringView name = text.sliced(i + 1, end - i - 1);
        char32_t code = 0;
        bool ok = true;
        if (name == u"amp")
            code = u'&';
        else if (name == u"lt")
            code = u'<';
        else if (name == u"gt")
            code = u'>';
        else if (name == u"quot")
            code = u'"';
        else if (name == u"apos")
            code = u'\'';
        else if (name == u"nbsp")
            code = 0xA0;
        else if (name.startsWith(u"#x") || name.startsWith(u"#X"))
            code = name.sliced(2).toUInt(&ok, 16);
        else if (name.startsWith(u'#'))
            code = name.sliced(1).toUInt(&ok, 10);
        else
            ok = false;
        // Surrogates and codes beyond Unicode's range are no characters. Just the '&' is copied
        // here and the scan goes on right after it, so in "&x&amp;" the second reference is still
        // resolved.
        if (!ok || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
            out += text.at(i);
            continue;
        }
        out += QString::fromUcs4(&code, 1);
        // Leaves i on the ';', which the loop's increment then passes.
        i = end;
    }
    return out;
}

using Values = std::array<Value, kFieldCount>;

// The first text is kept and a later one only raises the flag. An empty text counts as given,
// since the optional is then set.
void give(Value* value, const QString& text)
{
    if (value->text)
        value->repeated = true;
    else
        value->text = text;
}

// Hands the values of a tag that proved to be an empty value to the tag around it. A field set on
// both sides keeps the outer text and becomes repeated.
void merge(Values* into, const Values& from)
{
    for (int f = 0; f < kFieldCount; ++f) {
        if (from[f].text)
            give(&(*into)[f], *from[f].text);
        (*into)[f].repeated = (*into)[f].repeated || from[f].repeated;
    }
}

// An open tag: an aggregate, or a tag written without text whose kind its closing tag (or the
// closing of an aggregate around it, which makes it an empty value) will tell.
struct Open {
    QString tag;
    Values values; // the values read directly inside it
};

class Parser
{
public:
    explicit Parser(const QString& text) : t_(text) {}
    platform::Result<Document> run();

private:
    bool step();
    bool markup();
    bool tagName(qsizetype* at, QString* name) const;
    bool openTag(const QString& tag);
    bool closeTag(const QString& tag);
    bool value(const QString& tag, const QString& text);
    void consumeClosing(const QString& tag);
    bool opened(const QString& tag);
    void closed(const Open& open);
    bool fail(const QString& why)
    {
        why_ = why;
        return false;
    }

    // A reference, not a copy: the text must outlive the parser, as the local one in parse does.
    const QString& t_;
    qsizetype pos_ = 0;
    QVector<Open> stack_;
    // How many entries of stack_ bear each tag. Every push and pop must update it, because
    // closeTag relies on it to know that its search down the stack will succeed.
    QHash<QString, int> openCount_;
    Document document_;
    // Set while a <STMTRS> is open, as transaction_ is for <STMTTRN>. opened uses the two to
    // refuse nesting, closed to decide where values belong.
    std::optional<Statement> statement_;
    std::optional<Transaction> transaction_;
    std::int64_t ordinal_ = 0;
    bool rootSeen_ = false;
    QString why_;
};

platform::Result<Document> Parser::run()
{
    // Whatever precedes the first '<', such as the header lines of OFX 1.x, is skipped unread.
    pos_ = t_.indexOf(u'<');
    bool ok = pos_ >= 0 || fail(QStringLiteral("manca il tag <OFX>"));
    while (ok && pos_ < t_.size())
        ok = step();
    // A file holding only comments or <? instructions gets here without having opened <OFX>.
    if (ok && !rootSeen_)
        ok = fail(QStringLiteral("manca il tag <OFX>"));
    if (ok && !stack_.isEmpty())
        ok = fail(QStringLiteral("il file finisce prima di chiudere <%1>").arg(stack_.back().tag));
    if (ok)
        return std::move(document_);
    const qsizetype line = QStringView(t_).left(qMin(pos_, t_.size())).count(u'\n') + 1;
    return platform::Error{QStringLiteral("Il file non è un estratto conto OFX leggibile: %1 "
                                          "(riga %2).")
                               .arg(why_)
                               .arg(line),
                           QStringLiteral("OFX structure refused at line %1").arg(line)};
}

// Blanks, then one piece of markup; text is read with the tag it follows.
bool Parser::step()
{
    while (pos_ < t_.size() && t_.at(pos_).isSpace())
        ++pos_;
    if (pos_ == t_.size())
        return true;
    // markup takes the text after an opening tag, so what is left here follows something else,
    // such as a closing tag or a comment.
    if (t_.at(pos_) != u'<')
        return fail(QStringLiteral("testo fuori da un valore"));
    return markup();
}

bool Parser::tagName(qsizetype* at, QString* name) const
{
    const qsizetype start = *at;
    // Reads up to one character past the limit: a name of 64 passes, while a 65th character shows
    // it to be too long.
    while (*at < t_.size() && *at - start <= kMaxNameLength) {
        const QChar c = t_.at(*at);
        // isLetterOrNumber accepts accented letters too, hence the bound at 0x80.
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'.' && c != u'_' && c != u'-')
            break;
        ++*at;
    }
    if (*at == start || *at - start > kMaxNameLength)
        return false;
    *name = t_.sliced(start, *at - start).toUpper();
    // Lets "</NAME >" through. An attribute would then stand where markup expects '>', and the tag
    // is refused.
    while (*at < t_.size() && t_.at(*at).isSpace())
        ++*at;
    return true;
}

bool Parser::markup()
{
    const QStringView rest = QStringView(t_).sliced(pos_);
    if (rest.startsWith(u"<?")) {
        const qsizetype end = t_.indexOf(QStringLiteral("?>"), pos_ + 2);
        if (end < 0)
            return fail(QStringLiteral("istruzione <? non chiusa"));
        pos_ = end + 2;
        return true;
    }
    if (rest.startsWith(u"<!--")) {
        // Searching from pos_ + 4 keeps the dashes of "<!--" from serving as those of "-->".
        const qsizetype end = t_.indexOf(QStringLiteral("-->"), pos_ + 4);
        if (end < 0)
            return fail(QStringLiteral("commento non chiuso"));
        pos_ = end + 3;
        return true;
    }
    // Has to follow the comment test, as "<!--" begins the same way.
    if (rest.startsWith(u"<!"))
        return fail(QStringLiteral("una dichiarazione <! non ammessa in un estratto conto"));
    const bool closing = rest.startsWith(u"</");
    qsizetype at = pos_ + (closing ? 2 : 1);
    QString tag;
    if (!tagName(&at, &tag))
        return fail(QStringLiteral("un tag malformato"));
    const bool empty = !closing && at < t_.size() && t_.at(at) == u'/';
    if (empty)
        ++at;
    if (at >= t_.size() || t_.at(at) != u'>')
        return fail(QStringLiteral("il tag <%1 non finisce con >").arg(tag));
    pos_ = at + 1;
    if (closing)
        return closeTag(tag);
    // <STMTRS/> is opened and closed at once, so it still yields a statement, one without
    // movements; <MEMO/> is an empty value.
    if (empty)
        return isAggregate(tag) ? openTag(tag) && closeTag(tag) : value(tag, QString());
    // The text up to the next tag is the value of a tag of the 1.x kind, closed or not.
    qsizetype end = t_.indexOf(u'<', pos_);
    if (end < 0)
        end = t_.size();
    // References are resolved after the next '<' is found, so "&lt;" does not end a value, and
    // before trimming, so "&nbsp;" alone gives an empty text.
    const QString text = resolveReferences(QStringView(t_).sliced(pos_, end - pos_)).trimmed();
    pos_ = end;
    // An aggregate with text of its own would be taken as a value, its movement lost.
    if (!text.isEmpty() && isAggregate(tag))
        return fail(QStringLiteral("<%1> contiene del testo").arg(tag));
    if (!text.isEmpty() || isValue(tag)) {
        if (!value(tag, text))
            return false;
        // Values never go on the stack, so closeTag would refuse their closing tag if it were left
        // for the next step.
        consumeClosing(tag);
        return true;
    }
    // Reached by the known aggregates and by unknown tags without text, whose nature is still
    // open.
    return openTag(tag);
}

// A value's own closing tag, where the file writes one.
void Parser::consumeClosing(const QString& tag)
{
    if (!QStringView(t_).sliced(pos_).startsWith(u"</"))
        return;
    qsizetype at = pos_ + 2;
    QString name;
    // Another name leaves pos_ where it is: in "<MEMO>x</STMTTRN>" the closing tag is the next
    // step's work.
    if (tagName(&at, &name) && name == tag && at < t_.size() && t_.at(at) == u'>')
        pos_ = at + 1;
}

bool Parser::value(const QString& tag, const QString& text)
{
    if (stack_.isEmpty())
        return fail(rootSeen_ ? QStringLiteral("altro testo dopo </OFX>")
                              : QStringLiteral("il file non comincia con <OFX>"));
    // A tag without a Field is checked for its place, then its text is dropped.
    const Field field = fieldOf(tag);
    if (field != None)
        give(&stack_.back().values[field], text);
    return true;
}

bool Parser::openTag(const QString& tag)
{
    if (stack_.isEmpty() && rootSeen_)
        return fail(QStringLiteral("altro testo dopo </OFX>"));
    if (stack_.isEmpty() && tag != u"OFX")
        return fail(QStringLiteral("il file non comincia con <OFX>"));
    if (stack_.size() >= kMaxDepth)
        return fail(QStringLiteral("più di %1 tag uno dentro l'altro").arg(kMaxDepth));
    // Stays true after </OFX>; that tells content after the root from a file that begins with
    // another tag.
    rootSeen_ = true;
    stack_.push_back(Open{tag, {}});
    ++openCount_[tag];
    return opened(tag);
}

bool Parser::closeTag(const QString& tag)
{
    // Past this test the tag is known to be on the stack, so the loop below stops at it before the
    // stack runs empty.
    if (openCount_.value(tag) == 0)
        return fail(QStringLiteral("</%1> senza <%1>").arg(tag));
    // Tags left open inside it were values written empty: theirs are the aggregate's values.
    while (stack_.back().tag != tag) {
        Open inner = stack_.takeLast();
        if (isAggregate(inner.tag))
            return fail(QStringLiteral("<%1> non è chiuso prima di </%2>").arg(inner.tag, tag));
        --openCount_[inner.tag];
        // With <STMTTRN><X><MEMO>a</STMTTRN>, "a" was given to X; X is popped as an empty value
        // and the memo passes to STMTTRN.
        merge(&stack_.back().values, inner.values);
    }
    const Open open = stack_.takeLast();
    --openCount_[tag];
    // closed ignores the tags it has no use for, so a NAME inside an unknown tag that has its own
    // closing tag does not reach the movement.
    closed(open);
    return true;
}

bool Parser::opened(const QString& tag)
{
    if (tag == u"STMTRS" || tag == u"INVSTMTRS" || tag == u"CCSTMTRS") {
        if (statement_)
            return fail(QStringLiteral("<%1> dentro un altro estratto").arg(tag));
    }
    if (tag == u"STMTRS") {
        if (statement_)
            return fail(QStringLiteral("<%1> dentro un altro estratto").arg(tag));
        statement_.emplace();
    } else if (tag == u"STMTTRN") {
        if (transaction_)
            return fail(QStringLiteral("<STMTTRN> dentro un altro movimento"));
        transaction_.emplace();
        // Counted at the opening and also outside <STMTRS>, so the movements of a card statement
        // use up numbers too.
        transaction_->ordinal = ++ordinal_;
    } else if (tag == u"INVSTMTRS") {
        ++document_.investmentStatements;
    } else if (tag == u"CCSTMTRS") {
        ++document_.cardStatements;
    }
    return true;
}

// What an aggregate's values mean, once it is whole.
void Parser::closed(const Open& open)
{
    // Inner tags close first: PAYEE and CURRENCY find their movement still open, and a statement's
    // movements are stored before STMTRS itself closes.
    const QString& tag = open.tag;
    const Values& v = open.values;
    if (tag == u"STMTTRN" && transaction_) {
        transaction_->posted = v[DtPosted];
        transaction_->amount = v[TrnAmt];
        transaction_->name = v[Name];
        transaction_->memo = v[Memo];
        transaction_->fitid = v[FitId];
        // With no <STMTRS> open, as in a card statement, the movement is dropped.
        if (statement_)
            statement_->transactions.push_back(std::move(*transaction_));
        transaction_.reset();
    } else if (tag == u"PAYEE" && transaction_) {
        transaction_->payeeName = v[Name];
    } else if ((tag == u"CURRENCY" || tag == u"ORIGCURRENCY") && transaction_) {
        // A currency aggregate without CURSYM still adds an entry, an empty one, so that its
        // presence is not lost.
        transaction_->currencies << v[CurSym].text.value_or(QString());
    } else if (tag == u"BANKACCTFROM" && statement_ && !transaction_) {
        // A second account number keeps the first text and raises the flag. One inside a movement
        // is ignored, as it does not name the statement's account.
        if (statement_->account.text || v[AcctId].repeated)
            statement_->account.repeated = true;
        else
            statement_->account = v[AcctId];
    } else if (tag == u"LEDGERBAL" && statement_ && !transaction_) {
        statement_->balanceAmount = v[BalAmt];
        statement_->balanceDate = v[DtAsOf];
    } else if (tag == u"STMTRS" && statement_) {
        statement_->currency = v[CurDef];
        document_.statements.push_back(std::move(*statement_));
        // A moved-from optional still counts as set: without the reset the next <STMTRS> would be
        // refused as nested.
        statement_.reset();
    }
}

} // namespace

platform::Result<Document> parse(const QByteArray& bytes)
{
    bool windows1252 = false;
    const QString text = decode(bytes, &windows1252);
    auto document = Parser(text).run();
    if (document)
        document.value().windows1252 = windows1252;
    return document;
}

} // namespace statements::ofx
