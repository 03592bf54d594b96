/*
 * Turns a compiled condition tree into Italian words for a report heading. describe walks the tree
 * recursively: it joins or negates the texts of the children, and at a comparison it hands each
 * side to describeValue and the operator to operatorWords, which picks the wording by the kind of
 * the values. The tree is only read, and it must have passed the parser's kind checks, since child
 * pointers are followed without a test.
 */
#include "formuladescription_p.h"
#include "platform/core/displayformat.h"

#include <QDate>

namespace platform::formula
{

namespace
{

// The comparison read from the other side: "5 < {field}" is said as "field > 5".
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

// Dates get words that read on from the field's name, so >= gives "Data dal 07/03/2002". All six
// operators return inside the date branch, which leaves the signs below to numbers and text.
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
        // caption may be an empty std::function, and calling one would throw, so it is tested
        // first. With no caption the field is named by its place counted from 1: index 1 is shown
        // as "campo 2".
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

} // namespace

QString describe(const Node& node, const std::function<QString(int)>& caption)
{
    switch (node.type) {
    case Node::Type::Or:
    case Node::Type::And: {
        auto part = [&](const Node& child) {
            const QString t = describe(child, caption);
            // Brackets are needed only where "and" and "or" meet: a and (b or c) gives "a e (b o
            // c)", while a or b or c stays "a o b o c".
            const bool group = (child.type == Node::Type::Or || child.type == Node::Type::And) &&
                               child.type != node.type;
            return group ? QStringLiteral("(%1)").arg(t) : t;
        };
        return part(*node.left) +
               (node.type == Node::Type::Or ? QStringLiteral(" o ") : QStringLiteral(" e ")) +
               part(*node.right);
    }
    case Node::Type::Not:
        return QStringLiteral("non (%1)").arg(describe(*node.left, caption));
    case Node::Type::Compare: {
        const Node* left = node.left.get();
        const Node* right = node.right.get();
        Compare op = node.compare;
        // A literal written first is swapped so that the field leads, and the operator must turn
        // with it: Date(2002,03,07) <= {t.d} reads "dal 07/03/2002" after the field's name. Two
        // fields or two literals keep their order.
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

} // namespace platform::formula
