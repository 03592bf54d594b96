#pragma once

// Record-selection formulas: a condition evaluated on each record of one table.
//
//   formula    := or-expr                      (an empty or blank formula selects every record)
//   or-expr    := and-expr { "or" and-expr }
//   and-expr   := not-expr { "and" not-expr }
//   not-expr   := "not" not-expr | comparison
//   comparison := operand [ ( "=" | "<>" | "<" | "<=" | ">" | ">=" ) operand ]
//   operand    := "{" table "." field "}" | "Date(" year "," month "," day ")"
//               | number | quoted text | "(" or-expr ")"
//
// Words (and, or, not, Date) and table and field names are taken without regard to case. Numbers
// are written with a point for decimals and an optional leading minus ("-15.49"). Text is quoted
// with " or ', a doubled quote standing for itself. Date takes three whole numbers, leading zeros
// allowed ("Date(2002,03,07)"), and must name a real calendar date.
//
// Both sides of a comparison must be of one kind: dates with dates, numbers with numbers, text
// with text (text compares without regard to case). A comparison involving a field with no value
// is false, whatever the operator. The whole formula must be a condition (true or false), not a
// bare value. Every field must belong to the table the formula is compiled for.

#include "platform/core/result.h"
#include "platform/data/recordset.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

namespace platform
{

namespace formula
{
struct Node;
}

class Formula
{
public:
    // Reads the value of a field (an index into the fields compile was given) of the record being
    // tested: QDate, double, QString, or a null QVariant for no value.
    using FieldReader = std::function<QVariant(int field)>;

    // Compiles text against a table and its fields. The error names the fault and, for a fault in
    // the text, the 1-based character where it was found.
    static Result<Formula> compile(const QString& text, const QString& table,
                                   const QVector<Field>& fields);

    Formula();
    ~Formula();
    Formula(Formula&&) noexcept;
    Formula& operator=(Formula&&) noexcept;

    // True for an empty formula, which selects every record.
    bool selectsAll() const { return root_ == nullptr; }
    bool matches(const FieldReader& valueOf) const;

    // The condition in words for a report heading, with field names replaced by caption(field)
    // where it gives a non-empty text: "Data dal 07/03/2002". Empty for an empty formula.
    QString describe(const std::function<QString(int field)>& caption) const;

    const QString& text() const { return text_; }

private:
    QString text_;
    std::unique_ptr<formula::Node> root_;
};

} // namespace platform
