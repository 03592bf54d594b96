/*
 * Tests one record against a compiled condition. evaluate recurses through Or, And and Not down to
 * the comparisons, where compares fetches both sides through valueOf and holds applies the
 * operator. Nothing is kept between calls, so one tree can be tested against record after record.
 */
#include "formulaevaluator_p.h"

#include <QDate>

namespace platform::formula
{

namespace
{

// The value of a field or literal node with the kind the node promises, or a null QVariant.
QVariant valueOf(const Node& node, const Formula::FieldReader& read)
{
    if (node.type == Node::Type::Literal)
        return node.literal;
    QVariant v = read(node.field);
    if (v.isNull())
        return {};
    // The stored type is checked, not converted: a text "12" delivered for a number field counts
    // as no value instead of being read as 12.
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

bool compares(const Node& node, const Formula::FieldReader& read)
{
    const QVariant a = valueOf(*node.left, read);
    if (a.isNull())
        return false;
    const QVariant b = valueOf(*node.right, read);
    if (b.isNull())
        return false;
    // The parser accepts only comparisons whose sides are of one kind, so the left kind settles
    // how both are read.
    switch (node.left->kind) {
    case Kind::Date:
        return holds(node.compare, a.toDate(), b.toDate());
    case Kind::Number:
        return holds(node.compare, a.toDouble(), b.toDouble());
    case Kind::Text:
        // The comparison result is negative, zero or positive, and testing it against 0 with the
        // same operator carries the order over: "abc" against "ABD" gives a negative number, so <
        // holds.
        return holds(node.compare,
                     QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive), 0);
    case Kind::Condition:
        break;
    }
    return false;
}

} // namespace

bool evaluate(const Node& node, const Formula::FieldReader& read)
{
    switch (node.type) {
    case Node::Type::Or:
        return evaluate(*node.left, read) || evaluate(*node.right, read);
    case Node::Type::And:
        return evaluate(*node.left, read) && evaluate(*node.right, read);
    case Node::Type::Not:
        // A missing value turns into true here. For a record with no value in n, {t.n} = 5 is
        // false, so not {t.n} = 5 selects the record, while {t.n} <> 5 does not.
        return !evaluate(*node.left, read);
    case Node::Type::Compare:
        return compares(node, read);
    case Node::Type::Field:
    case Node::Type::Literal:
        break;
    }
    return false;
}

} // namespace platform::formula
