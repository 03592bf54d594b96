#pragma once

// The tree a compiled formula keeps: shared by the parser that builds it, the evaluation that
// tests records with it and the description that puts it into words.

#include <QVariant>
#include <memory>

namespace platform::formula
{

// What a node gives: a condition (true or false) or a value of one kind.
enum class Kind { Condition, Date, Number, Text };

enum class Compare { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

// An "or", "and" or comparison has left and right; a "not" has left only; a field names an index
// into the fields the formula was compiled for; a literal holds a QDate, double or QString.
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

// A fault in a formula's text: what is wrong, and the 1-based character where it was found.
struct Fault {
    QString what;
    int position;
};

} // namespace platform::formula
