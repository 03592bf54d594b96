#pragma once

#include "formulatree_p.h"

#include <QString>
#include <QVector>
#include <optional>

namespace platform::formula
{

enum class Tok { End, Field, Number, Text, Word, LParen, RParen, Comma, Operator };

struct Token {
    Tok type = Tok::End;
    int position = 0; // 1-based
    QString text;     // word (lower case), operator, text literal, or number as written
    QString table;    // for a field reference
    QString field;
};

// Splits a formula's text into tokens, the last one an End one past the last character. A fault
// (an unclosed brace or quote, an unknown word or character) stops it there: tokens then holds
// what came before and the fault is returned.
std::optional<Fault> lex(const QString& text, QVector<Token>* tokens);

} // namespace platform::formula
