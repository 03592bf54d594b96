#pragma once

#include "formulalexer_p.h"
#include "formulatree_p.h"
#include "platform/data/recordset.h"

#include <QString>
#include <QVector>
#include <memory>
#include <optional>

namespace platform::formula
{

// Builds a formula's tree from its tokens by recursive descent over the grammar in formula.h,
// and checks the kinds as each node is made (both sides of a comparison alike, conditions around
// "and", "or" and "not", fields of the table compiled for). The first fault met, of syntax or of
// kind, stops the parse and is the one reported.
class Parser
{
public:
    // tokens end with an End token, as lex() gives them; text is the formula they came from.
    Parser(const QVector<Token>& tokens, const QString& text, const QString& table,
           const QVector<Field>& fields);

    // The tree of a whole formula that is a condition, or null with fault() set.
    std::unique_ptr<Node> run();
    const std::optional<Fault>& fault() const { return fault_; }

private:
    std::nullptr_t fail(const QString& what, int position);

    const Token& peek() const { return tokens_[next_]; }
    const Token& take() { return tokens_[next_ < tokens_.size() - 1 ? next_++ : next_]; }
    bool atWord(const char* word) const;
    bool expect(Tok type, const QString& what);

    std::unique_ptr<Node> parseOr();
    std::unique_ptr<Node> parseAnd();
    std::unique_ptr<Node> parseNot();
    std::unique_ptr<Node> parseComparison();
    std::unique_ptr<Node> parseOperand();
    std::unique_ptr<Node> parseParenthesis();
    std::unique_ptr<Node> parseDate();
    std::optional<int> dateComponent();
    std::unique_ptr<Node> parseField();

    std::unique_ptr<Node> logical(Node::Type type, std::unique_ptr<Node> left,
                                  std::unique_ptr<Node> right, const QString& word, int position);
    std::unique_ptr<Node> comparison(const Token& op, std::unique_ptr<Node> left,
                                     std::unique_ptr<Node> right);

    const QVector<Token>& tokens_;
    const QString& text_;
    const QString& table_;
    const QVector<Field>& fields_;
    qsizetype next_ = 0;
    // Parentheses and "not" open around the token being read.
    int depth_ = 0;
    std::optional<Fault> fault_;
};

} // namespace platform::formula
