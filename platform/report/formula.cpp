#include "platform/report/formula.h"

#include "platform/core/displayformat.h"

#include <QDate>
#include <optional>

namespace platform
{

namespace formula
{

enum class Kind { Condition, Date, Number, Text };

enum class Compare { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

struct Node {
    enum class Type { Or, And, Not, Compare, Field, Literal };
    Type type = Type::Literal;
    Kind kind = Kind::Condition;
    Compare compare = Compare::Equal;
    int field = -1;
    QVariant literal;
    std::unique_ptr<Node> left;
    std::unique_ptr<Node> right;
};

} // namespace formula

namespace
{

// Limits far beyond any real condition ("{versamenti.datavers} >=Date(2002,03,07)" has 40
// characters). They keep the recursive parser, the evaluation and the tree's destruction within a
// small stack and every record's test short, whatever text arrives.
constexpr int kMaxFormulaLength = 4000;
constexpr int kMaxNesting = 100; // parentheses and "not" inside one another

// The formula as quoted in a message: a text too long to read is shortened.
QString quoted(const QString& text)
{
    constexpr int kShown = 120;
    if (text.size() <= kShown)
        return text;
    return text.left(text[kShown - 1].isHighSurrogate() ? kShown - 1 : kShown) +
           QStringLiteral("…");
}

// A character the lexer cannot place, as a message shows it: itself when printable (a pair of
// surrogates kept whole), its code point otherwise.
QString shownCharacter(const QString& text, int at)
{
    if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return text.mid(at, 2);
    if (text[at].isPrint())
        return QString(text[at]);
    return QStringLiteral("U+%1").arg(text[at].unicode(), 4, 16, QLatin1Char('0')).toUpper();
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

using formula::Compare;
using formula::Kind;
using formula::Node;

enum class Tok { End, Field, Number, Text, Word, LParen, RParen, Comma, Operator };

struct Token {
    Tok type = Tok::End;
    int position = 0; // 1-based
    QString text;     // word (lower case), operator, text literal, or number as written
    QString table;    // for a field reference
    QString field;
};

struct Fault {
    QString what;
    int position;
};

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Condition:
        return QStringLiteral("una condizione");
    case Kind::Date:
        return QStringLiteral("una data");
    case Kind::Number:
        return QStringLiteral("un numero");
    case Kind::Text:
        return QStringLiteral("un testo");
    }
    return {};
}

class Compiler
{
public:
    Compiler(const QString& text, const QString& table, const QVector<Field>& fields)
        : text_(text), table_(table), fields_(fields)
    {
    }

    std::unique_ptr<Node> run()
    {
        if (!lex())
            return nullptr;
        auto root = parseOr();
        if (!root)
            return nullptr;
        if (peek().type != Tok::End)
            return fail(QStringLiteral("testo in più dopo la fine della condizione"),
                        peek().position);
        if (root->kind != Kind::Condition)
            return fail(QStringLiteral("la formula dà %1, non una condizione vera o falsa")
                            .arg(kindName(root->kind)),
                        1);
        return root;
    }

    const std::optional<Fault>& fault() const { return fault_; }

private:
    std::nullptr_t fail(const QString& what, int position)
    {
        if (!fault_)
            fault_ = Fault{what, position};
        return nullptr;
    }

    // --- lexer -----------------------------------------------------------------------------

    bool lexFail(const QString& what, int position)
    {
        fail(what, position);
        return false;
    }

    bool lex()
    {
        const int n = int(text_.size());
        int i = 0;
        while (i < n) {
            const QChar c = text_[i];
            const int pos = i + 1;
            if (c.isSpace()) {
                ++i;
                continue;
            }
            Token t;
            t.position = pos;
            if (c == QLatin1Char('{')) {
                const int close = int(text_.indexOf(QLatin1Char('}'), i + 1));
                if (close < 0)
                    return lexFail(
                        QStringLiteral("manca la «}» che chiude il riferimento al campo"), pos);
                const QString inner = text_.mid(i + 1, close - i - 1).trimmed();
                const int dot = int(inner.indexOf(QLatin1Char('.')));
                if (dot < 0)
                    return lexFail(QStringLiteral("riferimento «{%1}» senza tabella: si scrive "
                                                  "{tabella.campo}")
                                       .arg(inner),
                                   pos);
                t.type = Tok::Field;
                t.table = inner.left(dot).trimmed();
                t.field = inner.mid(dot + 1).trimmed();
                if (t.table.isEmpty() || t.field.isEmpty())
                    return lexFail(QStringLiteral("riferimento «{%1}» incompleto: si scrive "
                                                  "{tabella.campo}")
                                       .arg(inner),
                                   pos);
                i = close + 1;
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                QString value;
                int j = i + 1;
                bool closed = false;
                while (j < n) {
                    if (text_[j] == c) {
                        if (j + 1 < n && text_[j + 1] == c) {
                            value += c;
                            j += 2;
                            continue;
                        }
                        closed = true;
                        break;
                    }
                    value += text_[j];
                    ++j;
                }
                if (!closed)
                    return lexFail(QStringLiteral("testo tra virgolette non chiuso"), pos);
                t.type = Tok::Text;
                t.text = value;
                i = j + 1;
            } else if (isDigit(c) ||
                       (c == QLatin1Char('-') && i + 1 < n && isDigit(text_[i + 1]))) {
                int j = i + 1;
                while (j < n && isDigit(text_[j]))
                    ++j;
                if (j + 1 < n && text_[j] == QLatin1Char('.') && isDigit(text_[j + 1])) {
                    j += 2;
                    while (j < n && isDigit(text_[j]))
                        ++j;
                }
                t.type = Tok::Number;
                t.text = text_.mid(i, j - i);
                i = j;
            } else if (c.isLetter()) {
                int j = i + 1;
                while (j < n && (text_[j].isLetterOrNumber() || text_[j] == QLatin1Char('_')))
                    ++j;
                t.type = Tok::Word;
                t.text = text_.mid(i, j - i).toLower();
                if (t.text != QLatin1String("and") && t.text != QLatin1String("or") &&
                    t.text != QLatin1String("not") && t.text != QLatin1String("date"))
                    return lexFail(
                        QStringLiteral("parola sconosciuta «%1»").arg(text_.mid(i, j - i)), pos);
                i = j;
            } else if (c == QLatin1Char('(')) {
                t.type = Tok::LParen;
                ++i;
            } else if (c == QLatin1Char(')')) {
                t.type = Tok::RParen;
                ++i;
            } else if (c == QLatin1Char(',')) {
                t.type = Tok::Comma;
                ++i;
            } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>')) {
                t.type = Tok::Operator;
                t.text = c;
                if (i + 1 < n) {
                    const QChar d = text_[i + 1];
                    if ((c == QLatin1Char('<') &&
                         (d == QLatin1Char('>') || d == QLatin1Char('='))) ||
                        (c == QLatin1Char('>') && d == QLatin1Char('=')))
                        t.text += d;
                }
                i += int(t.text.size());
            } else {
                return lexFail(
                    QStringLiteral("carattere inatteso «%1»").arg(shownCharacter(text_, i)), pos);
            }
            tokens_.push_back(t);
        }
        Token end;
        end.position = n + 1;
        tokens_.push_back(end);
        return true;
    }

    // --- parser ----------------------------------------------------------------------------

    // Counts one level of nesting while it lives; false once the limit is passed.
    class Nesting
    {
    public:
        explicit Nesting(int* depth) : depth_(depth) { ++*depth_; }
        ~Nesting() { --*depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
        bool tooDeep() const { return *depth_ > kMaxNesting; }

    private:
        int* depth_;
    };

    const Token& peek() const { return tokens_[next_]; }
    const Token& take() { return tokens_[next_ < tokens_.size() - 1 ? next_++ : next_]; }
    bool atWord(const char* word) const
    {
        return peek().type == Tok::Word && peek().text == QLatin1String(word);
    }

    std::unique_ptr<Node> logical(Node::Type type, std::unique_ptr<Node> left,
                                  std::unique_ptr<Node> right, const QString& word, int position)
    {
        if (left->kind != Kind::Condition || right->kind != Kind::Condition)
            return fail(
                QStringLiteral("«%1» unisce due condizioni, non %2")
                    .arg(word, kindName(left->kind != Kind::Condition ? left->kind : right->kind)),
                position);
        auto node = std::make_unique<Node>();
        node->type = type;
        node->kind = Kind::Condition;
        node->left = std::move(left);
        node->right = std::move(right);
        return node;
    }

    std::unique_ptr<Node> parseOr()
    {
        auto left = parseAnd();
        while (left && atWord("or")) {
            const int pos = take().position;
            auto right = parseAnd();
            if (!right)
                return nullptr;
            left = logical(Node::Type::Or, std::move(left), std::move(right), QStringLiteral("or"),
                           pos);
        }
        return left;
    }

    std::unique_ptr<Node> parseAnd()
    {
        auto left = parseNot();
        while (left && atWord("and")) {
            const int pos = take().position;
            auto right = parseNot();
            if (!right)
                return nullptr;
            left = logical(Node::Type::And, std::move(left), std::move(right),
                           QStringLiteral("and"), pos);
        }
        return left;
    }

    std::unique_ptr<Node> parseNot()
    {
        if (!atWord("not"))
            return parseComparison();
        const int pos = take().position;
        const Nesting level(&depth_);
        if (level.tooDeep())
            return fail(
                QStringLiteral("troppi «not» e parentesi uno dentro l'altro (al massimo %1)")
                    .arg(kMaxNesting),
                pos);
        auto inner = parseNot();
        if (!inner)
            return nullptr;
        if (inner->kind != Kind::Condition)
            return fail(
                QStringLiteral("«not» vuole una condizione, non %1").arg(kindName(inner->kind)),
                pos);
        auto node = std::make_unique<Node>();
        node->type = Node::Type::Not;
        node->left = std::move(inner);
        return node;
    }

    std::unique_ptr<Node> parseComparison()
    {
        auto left = parseOperand();
        if (!left || peek().type != Tok::Operator)
            return left;
        const Token op = take();
        auto right = parseOperand();
        if (!right)
            return nullptr;
        if (left->kind == Kind::Condition || right->kind == Kind::Condition)
            return fail(
                QStringLiteral("«%1» confronta due valori, non una condizione").arg(op.text),
                op.position);
        if (left->kind != right->kind)
            return fail(QStringLiteral("non si può confrontare %1 con %2")
                            .arg(kindName(left->kind), kindName(right->kind)),
                        op.position);
        auto node = std::make_unique<Node>();
        node->type = Node::Type::Compare;
        node->kind = Kind::Condition;
        if (op.text == QLatin1String("="))
            node->compare = Compare::Equal;
        else if (op.text == QLatin1String("<>"))
            node->compare = Compare::NotEqual;
        else if (op.text == QLatin1String("<"))
            node->compare = Compare::Less;
        else if (op.text == QLatin1String("<="))
            node->compare = Compare::LessOrEqual;
        else if (op.text == QLatin1String(">"))
            node->compare = Compare::Greater;
        else
            node->compare = Compare::GreaterOrEqual;
        node->left = std::move(left);
        node->right = std::move(right);
        return node;
    }

    std::unique_ptr<Node> literal(Kind kind, QVariant value)
    {
        auto node = std::make_unique<Node>();
        node->type = Node::Type::Literal;
        node->kind = kind;
        node->literal = std::move(value);
        return node;
    }

    std::optional<int> dateComponent(const char* after)
    {
        const Token& t = peek();
        if (t.type != Tok::Number || t.text.startsWith(QLatin1Char('-')) ||
            t.text.contains(QLatin1Char('.'))) {
            fail(QStringLiteral("Date vuole tre numeri interi (anno, mese, giorno)%1")
                     .arg(QLatin1String(after)),
                 t.position);
            return std::nullopt;
        }
        bool ok = false;
        const int value = take().text.toInt(&ok);
        if (!ok) {
            fail(QStringLiteral("numero troppo grande in Date"), t.position);
            return std::nullopt;
        }
        return value;
    }

    bool expect(Tok type, const QString& what)
    {
        if (peek().type != type) {
            fail(QStringLiteral("atteso %1").arg(what), peek().position);
            return false;
        }
        take();
        return true;
    }

    std::unique_ptr<Node> parseDate()
    {
        const int pos = take().position;
        if (!expect(Tok::LParen, QStringLiteral("«(» dopo Date")))
            return nullptr;
        const auto year = dateComponent("");
        if (!year || !expect(Tok::Comma, QStringLiteral("«,» dopo l'anno")))
            return nullptr;
        const auto month = dateComponent("");
        if (!month || !expect(Tok::Comma, QStringLiteral("«,» dopo il mese")))
            return nullptr;
        const auto day = dateComponent("");
        if (!day || !expect(Tok::RParen, QStringLiteral("«)» dopo il giorno")))
            return nullptr;
        const QDate date(*year, *month, *day);
        if (!date.isValid() || *year < 1)
            return fail(QStringLiteral("Date(%1,%2,%3) non è una data del calendario")
                            .arg(*year)
                            .arg(*month)
                            .arg(*day),
                        pos);
        return literal(Kind::Date, date);
    }

    std::unique_ptr<Node> parseField()
    {
        const Token t = take();
        if (t.table.compare(table_, Qt::CaseInsensitive) != 0)
            return fail(QStringLiteral("la tabella «%1» non è quella della stampa (%2)")
                            .arg(t.table, table_),
                        t.position);
        int index = -1;
        for (int i = 0; i < fields_.size(); ++i) {
            if (fields_[i].name.compare(t.field, Qt::CaseInsensitive) == 0) {
                index = i;
                break;
            }
        }
        if (index < 0)
            return fail(QStringLiteral("la tabella %1 non ha il campo «%2»").arg(table_, t.field),
                        t.position);
        auto node = std::make_unique<Node>();
        node->type = Node::Type::Field;
        node->field = index;
        switch (fields_[index].kind) {
        case FieldKind::Date:
            node->kind = Kind::Date;
            break;
        case FieldKind::Number:
            node->kind = Kind::Number;
            break;
        case FieldKind::Text:
            node->kind = Kind::Text;
            break;
        }
        return node;
    }

    std::unique_ptr<Node> parseOperand()
    {
        const Token& t = peek();
        switch (t.type) {
        case Tok::Field:
            return parseField();
        case Tok::Number: {
            bool ok = false;
            const double value = take().text.toDouble(&ok);
            if (!ok)
                return fail(QStringLiteral("numero non valido «%1»").arg(t.text), t.position);
            return literal(Kind::Number, value);
        }
        case Tok::Text:
            return literal(Kind::Text, take().text);
        case Tok::LParen: {
            const int pos = take().position;
            const Nesting level(&depth_);
            if (level.tooDeep())
                return fail(
                    QStringLiteral("troppi «not» e parentesi uno dentro l'altro (al massimo %1)")
                        .arg(kMaxNesting),
                    pos);
            auto inner = parseOr();
            if (!inner)
                return nullptr;
            if (peek().type != Tok::RParen)
                return fail(QStringLiteral("manca la «)» che chiude la parentesi"),
                            peek().position);
            take();
            return inner;
        }
        case Tok::Word:
            if (t.text == QLatin1String("date"))
                return parseDate();
            return fail(QStringLiteral("«%1» al posto di un valore").arg(t.text), t.position);
        case Tok::End:
            return fail(QStringLiteral("la formula finisce dove serve un valore"), t.position);
        case Tok::RParen:
        case Tok::Comma:
        case Tok::Operator:
            break;
        }
        return fail(QStringLiteral("atteso un valore al posto di «%1»")
                        .arg(t.type == Tok::Operator ? t.text : text_.mid(t.position - 1, 1)),
                    t.position);
    }

    const QString& text_;
    const QString& table_;
    const QVector<Field>& fields_;
    QVector<Token> tokens_;
    qsizetype next_ = 0;
    int depth_ = 0;
    std::optional<Fault> fault_;
};

// The value of a field or literal node with the kind the node promises, or a null QVariant.
QVariant valueOf(const Node& node, const Formula::FieldReader& read)
{
    if (node.type == Node::Type::Literal)
        return node.literal;
    QVariant v = read(node.field);
    if (v.isNull())
        return {};
    const int type = v.metaType().id();
    switch (node.kind) {
    case Kind::Date:
        return type == QMetaType::QDate && v.toDate().isValid() ? v : QVariant();
    case Kind::Number:
        return type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong
                   ? v
                   : QVariant();
    case Kind::Text:
        return type == QMetaType::QString ? v : QVariant();
    case Kind::Condition:
        break;
    }
    return {};
}

template <typename T> bool holds(Compare op, const T& a, const T& b)
{
    switch (op) {
    case Compare::Equal:
        return a == b;
    case Compare::NotEqual:
        return a != b;
    case Compare::Less:
        return a < b;
    case Compare::LessOrEqual:
        return a <= b;
    case Compare::Greater:
        return a > b;
    case Compare::GreaterOrEqual:
        return a >= b;
    }
    return false;
}

bool evaluate(const Node& node, const Formula::FieldReader& read)
{
    switch (node.type) {
    case Node::Type::Or:
        return evaluate(*node.left, read) || evaluate(*node.right, read);
    case Node::Type::And:
        return evaluate(*node.left, read) && evaluate(*node.right, read);
    case Node::Type::Not:
        return !evaluate(*node.left, read);
    case Node::Type::Compare: {
        const QVariant a = valueOf(*node.left, read);
        if (a.isNull())
            return false;
        const QVariant b = valueOf(*node.right, read);
        if (b.isNull())
            return false;
        switch (node.left->kind) {
        case Kind::Date:
            return holds(node.compare, a.toDate(), b.toDate());
        case Kind::Number:
            return holds(node.compare, a.toDouble(), b.toDouble());
        case Kind::Text:
            return holds(node.compare,
                         QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive), 0);
        case Kind::Condition:
            break;
        }
        return false;
    }
    case Node::Type::Field:
    case Node::Type::Literal:
        break;
    }
    return false;
}

Compare mirrored(Compare op)
{
    switch (op) {
    case Compare::Less:
        return Compare::Greater;
    case Compare::LessOrEqual:
        return Compare::GreaterOrEqual;
    case Compare::Greater:
        return Compare::Less;
    case Compare::GreaterOrEqual:
        return Compare::LessOrEqual;
    default:
        return op;
    }
}

QString operatorWords(Compare op, Kind kind)
{
    if (kind == Kind::Date) {
        switch (op) {
        case Compare::Equal:
            return QStringLiteral("del");
        case Compare::NotEqual:
            return QStringLiteral("diversa dal");
        case Compare::Less:
            return QStringLiteral("prima del");
        case Compare::LessOrEqual:
            return QStringLiteral("fino al");
        case Compare::Greater:
            return QStringLiteral("dopo il");
        case Compare::GreaterOrEqual:
            return QStringLiteral("dal");
        }
    }
    switch (op) {
    case Compare::Equal:
        return QStringLiteral("=");
    case Compare::NotEqual:
        return QStringLiteral("≠");
    case Compare::Less:
        return QStringLiteral("<");
    case Compare::LessOrEqual:
        return QStringLiteral("≤");
    case Compare::Greater:
        return QStringLiteral(">");
    case Compare::GreaterOrEqual:
        return QStringLiteral("≥");
    }
    return {};
}

QString describeValue(const Node& node, const std::function<QString(int)>& caption)
{
    if (node.type == Node::Type::Field) {
        const QString c = caption ? caption(node.field) : QString();
        return c.isEmpty() ? QStringLiteral("campo %1").arg(node.field + 1) : c;
    }
    switch (node.kind) {
    case Kind::Date:
        return shortDate(node.literal.toDate());
    case Kind::Number:
        return numberText(node.literal.toDouble());
    case Kind::Text:
        return QStringLiteral("\"%1\"").arg(node.literal.toString());
    case Kind::Condition:
        break;
    }
    return {};
}

QString describeNode(const Node& node, const std::function<QString(int)>& caption)
{
    switch (node.type) {
    case Node::Type::Or:
    case Node::Type::And: {
        auto part = [&](const Node& child) {
            const QString t = describeNode(child, caption);
            const bool group = (child.type == Node::Type::Or || child.type == Node::Type::And) &&
                               child.type != node.type;
            return group ? QStringLiteral("(%1)").arg(t) : t;
        };
        return part(*node.left) +
               (node.type == Node::Type::Or ? QStringLiteral(" o ") : QStringLiteral(" e ")) +
               part(*node.right);
    }
    case Node::Type::Not:
        return QStringLiteral("non (%1)").arg(describeNode(*node.left, caption));
    case Node::Type::Compare: {
        const Node* left = node.left.get();
        const Node* right = node.right.get();
        Compare op = node.compare;
        if (left->type == Node::Type::Literal && right->type == Node::Type::Field) {
            std::swap(left, right);
            op = mirrored(op);
        }
        return describeValue(*left, caption) + QLatin1Char(' ') + operatorWords(op, left->kind) +
               QLatin1Char(' ') + describeValue(*right, caption);
    }
    case Node::Type::Field:
    case Node::Type::Literal:
        break;
    }
    return describeValue(node, caption);
}

} // namespace

Formula::Formula() = default;
Formula::~Formula() = default;
Formula::Formula(Formula&&) noexcept = default;
Formula& Formula::operator=(Formula&&) noexcept = default;

Result<Formula> Formula::compile(const QString& text, const QString& table,
                                 const QVector<Field>& fields)
{
    Formula result;
    result.text_ = text;
    if (text.trimmed().isEmpty())
        return result;
    if (text.size() > kMaxFormulaLength)
        return Error{QStringLiteral("La formula di selezione «%1» non è valida: è troppo lunga (%2 "
                                    "caratteri, al massimo %3).")
                         .arg(quoted(text))
                         .arg(text.size())
                         .arg(kMaxFormulaLength),
                     QStringLiteral("selection formula of %1 characters on table %2")
                         .arg(text.size())
                         .arg(table)};
    Compiler compiler(text, table, fields);
    result.root_ = compiler.run();
    if (!result.root_) {
        const Fault fault = compiler.fault().value_or(Fault{QStringLiteral("errore"), 1});
        return Error{QStringLiteral("La formula di selezione «%1» non è valida: %2 (carattere %3).")
                         .arg(quoted(text), fault.what)
                         .arg(fault.position),
                     QStringLiteral("selection formula '%1' on table %2: fault at character %3: %4")
                         .arg(text, table)
                         .arg(fault.position)
                         .arg(fault.what)};
    }
    return result;
}

bool Formula::matches(const FieldReader& valueOf) const
{
    return root_ == nullptr || evaluate(*root_, valueOf);
}

QString Formula::describe(const std::function<QString(int field)>& caption) const
{
    return root_ ? describeNode(*root_, caption) : QString();
}

} // namespace platform
