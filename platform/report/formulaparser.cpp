/*
 * Builds the condition tree from the lexer's tokens by recursive descent. run starts at parseOr,
 * and each rule calls the next tighter one down to parseOperand, which goes back to parseOr inside
 * parentheses. Kinds are checked as nodes are joined, so the evaluator and the description can
 * rely on matching sides. A null result means a fault was recorded through fail, and callers pass
 * the null up without reading further. The token list must end with an End token, as lex leaves
 * it.
 */
#include "formulaparser_p.h"

#include <QDate>

namespace platform::formula
{

namespace
{

// Far beyond any real condition; it keeps the recursive parser, the evaluation and the tree's
// destruction within a small stack, whatever text arrives.
constexpr int kMaxNesting = 100; // parentheses and "not" inside one another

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

// Counts one level of nesting while it lives; false once the limit is passed.
class Nesting
{
public:
    // The level is counted before it is tested, so the hundredth passes and the next is refused.
    // The destructor gives it back on every way out of a rule, failures included, so parentheses
    // side by side do not add up.
    explicit Nesting(int* depth) : depth_(depth) { ++*depth_; }
    ~Nesting() { --*depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    bool tooDeep() const { return *depth_ > kMaxNesting; }

private:
    int* depth_;
};

QString tooDeepMessage()
{
    return QStringLiteral("troppi «not» e parentesi uno dentro l'altro (al massimo %1)")
        .arg(kMaxNesting);
}

// The comparison an operator token names; the lexer gives no other operators.
Compare compareOf(const QString& op)
{
    if (op == QLatin1String("="))
        return Compare::Equal;
    if (op == QLatin1String("<>"))
        return Compare::NotEqual;
    if (op == QLatin1String("<"))
        return Compare::Less;
    if (op == QLatin1String("<="))
        return Compare::LessOrEqual;
    if (op == QLatin1String(">"))
        return Compare::Greater;
    return Compare::GreaterOrEqual;
}

Kind kindOf(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Date:
        return Kind::Date;
    case FieldKind::Number:
        return Kind::Number;
    case FieldKind::Text:
        return Kind::Text;
    }
    return Kind::Text;
}

std::unique_ptr<Node> literal(Kind kind, QVariant value)
{
    auto node = std::make_unique<Node>();
    node->type = Node::Type::Literal;
    node->kind = kind;
    node->literal = std::move(value);
    return node;
}

} // namespace

Parser::Parser(const QVector<Token>& tokens, const QString& text, const QString& table,
               const QVector<Field>& fields)
    : tokens_(tokens), text_(text), table_(table), fields_(fields)
{
}

std::unique_ptr<Node> Parser::run()
{
    auto root = parseOr();
    if (!root)
        return nullptr;
    // The rules stop at the first token they cannot use, so leftovers show up here: in "1 < 2 < 3"
    // the second < is refused at character 7.
    if (peek().type != Tok::End)
        return fail(QStringLiteral("testo in più dopo la fine della condizione"), peek().position);
    // A lone value gets this far, because parseComparison hands back an operand that has no
    // operator after it.
    if (root->kind != Kind::Condition)
        return fail(QStringLiteral("la formula dà %1, non una condizione vera o falsa")
                        .arg(kindName(root->kind)),
                    1);
    return root;
}

// Returns nullptr so that a rule can record a fault and give up in one statement, the null
// becoming an empty unique_ptr.
std::nullptr_t Parser::fail(const QString& what, int position)
{
    // The first fault is kept, so one raised deep inside a rule is not covered by a later one.
    if (!fault_)
        fault_ = Fault{what, position};
    return nullptr;
}

bool Parser::atWord(const char* word) const
{
    return peek().type == Tok::Word && peek().text == QLatin1String(word);
}

// Takes the token only when it matches. Otherwise the token stays in place and the fault is
// recorded at its position, leaving the caller just to return null.
bool Parser::expect(Tok type, const QString& what)
{
    if (peek().type != type) {
        fail(QStringLiteral("atteso %1").arg(what), peek().position);
        return false;
    }
    take();
    return true;
}

// --- the grammar's rules, from the loosest binding to the tightest ---------------------------

std::unique_ptr<Node> Parser::parseOr()
{
    auto left = parseAnd();
    // The loop makes a chain lean left: a or b or c becomes Or(Or(a, b), c). Such chains deepen
    // the tree without being counted by Nesting; the length limit in Formula::compile bounds them.
    while (left && atWord("or")) {
        const int pos = take().position;
        auto right = parseAnd();
        if (!right)
            return nullptr;
        left =
            logical(Node::Type::Or, std::move(left), std::move(right), QStringLiteral("or"), pos);
    }
    return left;
}

std::unique_ptr<Node> Parser::parseAnd()
{
    // Each side of an "or" is read by this rule, which is why "and" binds tighter: a or b and c
    // becomes Or(a, And(b, c)).
    auto left = parseNot();
    while (left && atWord("and")) {
        const int pos = take().position;
        auto right = parseNot();
        if (!right)
            return nullptr;
        left =
            logical(Node::Type::And, std::move(left), std::move(right), QStringLiteral("and"), pos);
    }
    return left;
}

std::unique_ptr<Node> Parser::parseNot()
{
    // "not" covers a whole comparison: not {t.n} = 5 is read as not ({t.n} = 5).
    if (!atWord("not"))
        return parseComparison();
    const int pos = take().position;
    const Nesting level(&depth_);
    if (level.tooDeep())
        return fail(tooDeepMessage(), pos);
    auto inner = parseNot();
    if (!inner)
        return nullptr;
    if (inner->kind != Kind::Condition)
        return fail(QStringLiteral("«not» vuole una condizione, non %1").arg(kindName(inner->kind)),
                    pos);
    // kind is not set here, so the checks in run and logical rely on the value a new Node starts
    // with.
    auto node = std::make_unique<Node>();
    node->type = Node::Type::Not;
    node->left = std::move(inner);
    return node;
}

std::unique_ptr<Node> Parser::parseComparison()
{
    auto left = parseOperand();
    // Handing the operand up unchanged is also how a bracketed condition such as (a or b) reaches
    // "and", "or" and "not".
    if (!left || peek().type != Tok::Operator)
        return left;
    const Token op = take();
    auto right = parseOperand();
    if (!right)
        return nullptr;
    return comparison(op, std::move(left), std::move(right));
}

std::unique_ptr<Node> Parser::parseOperand()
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
    case Tok::LParen:
        return parseParenthesis();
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
    // The lexer leaves text empty for parentheses and commas, so their character is picked from
    // the formula itself; positions count from 1, hence the - 1.
    return fail(QStringLiteral("atteso un valore al posto di «%1»")
                    .arg(t.type == Tok::Operator ? t.text : text_.mid(t.position - 1, 1)),
                t.position);
}

// No node is made for the parentheses, as the grouping lives in the shape of the tree. A bracketed
// value passes too, so (5) < {t.n} is accepted for a number field.
std::unique_ptr<Node> Parser::parseParenthesis()
{
    const int pos = take().position;
    const Nesting level(&depth_);
    if (level.tooDeep())
        return fail(tooDeepMessage(), pos);
    auto inner = parseOr();
    if (!inner)
        return nullptr;
    if (peek().type != Tok::RParen)
        return fail(QStringLiteral("manca la «)» che chiude la parentesi"), peek().position);
    take();
    return inner;
}

std::unique_ptr<Node> Parser::parseDate()
{
    const int pos = take().position;
    if (!expect(Tok::LParen, QStringLiteral("«(» dopo Date")))
        return nullptr;
    // The optionals are tested for being set, not for their number, so a 0 gets through and is
    // left to the calendar check.
    const auto year = dateComponent();
    if (!year || !expect(Tok::Comma, QStringLiteral("«,» dopo l'anno")))
        return nullptr;
    const auto month = dateComponent();
    if (!month || !expect(Tok::Comma, QStringLiteral("«,» dopo il mese")))
        return nullptr;
    const auto day = dateComponent();
    if (!day || !expect(Tok::RParen, QStringLiteral("«)» dopo il giorno")))
        return nullptr;
    // Date(2002,03,07) arrives as 2002, 3, 7. Date(2002,02,30) has three good numbers but names no
    // day, and the fault points at the word Date.
    const QDate date(*year, *month, *day);
    if (!date.isValid() || *year < 1)
        return fail(QStringLiteral("Date(%1,%2,%3) non è una data del calendario")
                        .arg(*year)
                        .arg(*month)
                        .arg(*day),
                    pos);
    return literal(Kind::Date, date);
}

std::optional<int> Parser::dateComponent()
{
    const Token& t = peek();
    // The lexer gives a Number token for -15.49 as well, so sign and point are looked for in the
    // text as written.
    if (t.type != Tok::Number || t.text.startsWith(QLatin1Char('-')) ||
        t.text.contains(QLatin1Char('.'))) {
        fail(QStringLiteral("Date vuole tre numeri interi (anno, mese, giorno)"), t.position);
        return std::nullopt;
    }
    bool ok = false;
    // Read in base 10, so a leading zero changes nothing and 08 is 8. A value too large for an int
    // clears ok.
    const int value = take().text.toInt(&ok);
    if (!ok) {
        fail(QStringLiteral("numero troppo grande in Date"), t.position);
        return std::nullopt;
    }
    return value;
}

std::unique_ptr<Node> Parser::parseField()
{
    const Token t = take();
    if (t.table.compare(table_, Qt::CaseInsensitive) != 0)
        return fail(
            QStringLiteral("la tabella «%1» non è quella della stampa (%2)").arg(t.table, table_),
            t.position);
    int index = -1;
    // The first match wins if two names differ only in case. The index found is what FieldReader
    // and caption later receive, so they must count fields in the same order as this list.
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
    node->kind = kindOf(fields_[index].kind);
    return node;
}

// --- nodes checked for kind as they are made -------------------------------------------------

std::unique_ptr<Node> Parser::logical(Node::Type type, std::unique_ptr<Node> left,
                                      std::unique_ptr<Node> right, const QString& word,
                                      int position)
{
    // The message names the first side that is not a condition: with a number field, {t.n} and 1 =
    // 1 is reported as joining "un numero".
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

std::unique_ptr<Node> Parser::comparison(const Token& op, std::unique_ptr<Node> left,
                                         std::unique_ptr<Node> right)
{
    // Conditions are refused before the kinds are matched, since two of them, as in (1 = 1) = (2 =
    // 2), would pass as equal kinds.
    if (left->kind == Kind::Condition || right->kind == Kind::Condition)
        return fail(QStringLiteral("«%1» confronta due valori, non una condizione").arg(op.text),
                    op.position);
    // Nothing is converted between kinds: a date field compared with 5 is refused while compiling,
    // before a record is tested.
    if (left->kind != right->kind)
        return fail(QStringLiteral("non si può confrontare %1 con %2")
                        .arg(kindName(left->kind), kindName(right->kind)),
                    op.position);
    auto node = std::make_unique<Node>();
    node->type = Node::Type::Compare;
    node->kind = Kind::Condition;
    node->compare = compareOf(op.text);
    node->left = std::move(left);
    node->right = std::move(right);
    return node;
}

} // namespace platform::formula
