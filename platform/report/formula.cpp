#include "platform/report/formula.h"

#include "formuladescription_p.h"
#include "formulaevaluator_p.h"
#include "formulalexer_p.h"
#include "formulaparser_p.h"

namespace platform
{

namespace
{

// Far beyond any real condition ("{versamenti.datavers} >=Date(2002,03,07)" has 40 characters);
// it keeps every record's test short, whatever text arrives.
constexpr int kMaxFormulaLength = 4000;

// The formula as quoted in a message: a text too long to read is shortened.
QString quoted(const QString& text)
{
    constexpr int kShown = 120;
    if (text.size() <= kShown)
        return text;
    return text.left(text[kShown - 1].isHighSurrogate() ? kShown - 1 : kShown) +
           QStringLiteral("…");
}

// The tree of a formula's text: its tokens, then the parse of them. Null with the fault set when
// either finds one.
std::unique_ptr<formula::Node> compileTree(const QString& text, const QString& table,
                                           const QVector<Field>& fields,
                                           std::optional<formula::Fault>* fault)
{
    QVector<formula::Token> tokens;
    if ((*fault = formula::lex(text, &tokens)))
        return nullptr;
    formula::Parser parser(tokens, text, table, fields);
    auto root = parser.run();
    if (!root)
        *fault = parser.fault().value_or(formula::Fault{QStringLiteral("errore"), 1});
    return root;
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
    std::optional<formula::Fault> fault;
    result.root_ = compileTree(text, table, fields, &fault);
    if (!result.root_) {
        return Error{QStringLiteral("La formula di selezione «%1» non è valida: %2 (carattere %3).")
                         .arg(quoted(text), fault->what)
                         .arg(fault->position),
                     QStringLiteral("selection formula '%1' on table %2: fault at character %3: %4")
                         .arg(text, table)
                         .arg(fault->position)
                         .arg(fault->what)};
    }
    return result;
}

bool Formula::matches(const FieldReader& valueOf) const
{
    return root_ == nullptr || formula::evaluate(*root_, valueOf);
}

QString Formula::describe(const std::function<QString(int field)>& caption) const
{
    return root_ ? formula::describe(*root_, caption) : QString();
}

} // namespace platform
