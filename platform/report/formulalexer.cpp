#include "formulalexer_p.h"

namespace platform::formula
{

namespace
{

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

// Reads the text one token at a time. Each read starts at the token's first character, fills
// the token and moves past it, or gives the fault that stops the reading.
class Lexer
{
public:
    explicit Lexer(const QString& text) : text_(text), n_(int(text.size())) {}

    std::optional<Fault> run(QVector<Token>* tokens)
    {
        while (at_ < n_) {
            if (text_[at_].isSpace()) {
                ++at_;
                continue;
            }
            Token t;
            t.position = at_ + 1;
            if (auto fault = readToken(&t))
                return fault;
            tokens->push_back(t);
        }
        Token end;
        end.position = n_ + 1;
        tokens->push_back(end);
        return std::nullopt;
    }

private:
    std::optional<Fault> readToken(Token* t)
    {
        const QChar c = text_[at_];
        if (c == QLatin1Char('{'))
            return readField(t);
        if (c == QLatin1Char('"') || c == QLatin1Char('\''))
            return readText(t);
        if (isDigit(c) || (c == QLatin1Char('-') && at_ + 1 < n_ && isDigit(text_[at_ + 1]))) {
            readNumber(t);
            return std::nullopt;
        }
        if (c.isLetter())
            return readWord(t);
        if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(',')) {
            t->type = c == QLatin1Char('(')   ? Tok::LParen
                      : c == QLatin1Char(')') ? Tok::RParen
                                              : Tok::Comma;
            ++at_;
            return std::nullopt;
        }
        if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>')) {
            readOperator(t);
            return std::nullopt;
        }
        return Fault{QStringLiteral("carattere inatteso «%1»").arg(shownCharacter(text_, at_)),
                     t->position};
    }

    // "{table.field}", blanks allowed inside.
    std::optional<Fault> readField(Token* t)
    {
        const int close = int(text_.indexOf(QLatin1Char('}'), at_ + 1));
        if (close < 0)
            return Fault{QStringLiteral("manca la «}» che chiude il riferimento al campo"),
                         t->position};
        const QString inner = text_.mid(at_ + 1, close - at_ - 1).trimmed();
        const int dot = int(inner.indexOf(QLatin1Char('.')));
        if (dot < 0)
            return Fault{
                QStringLiteral("riferimento «{%1}» senza tabella: si scrive {tabella.campo}")
                    .arg(inner),
                t->position};
        t->type = Tok::Field;
        t->table = inner.left(dot).trimmed();
        t->field = inner.mid(dot + 1).trimmed();
        if (t->table.isEmpty() || t->field.isEmpty())
            return Fault{QStringLiteral("riferimento «{%1}» incompleto: si scrive {tabella.campo}")
                             .arg(inner),
                         t->position};
        at_ = close + 1;
        return std::nullopt;
    }

    // Text between two of the same quote, a doubled quote standing for itself.
    std::optional<Fault> readText(Token* t)
    {
        const QChar quote = text_[at_];
        QString value;
        int j = at_ + 1;
        bool closed = false;
        while (j < n_) {
            if (text_[j] == quote) {
                if (j + 1 < n_ && text_[j + 1] == quote) {
                    value += quote;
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
            return Fault{QStringLiteral("testo tra virgolette non chiuso"), t->position};
        t->type = Tok::Text;
        t->text = value;
        at_ = j + 1;
        return std::nullopt;
    }

    // Digits with an optional leading minus and an optional point followed by digits, kept as
    // written: the parser decides what the number may be.
    void readNumber(Token* t)
    {
        int j = at_ + 1;
        while (j < n_ && isDigit(text_[j]))
            ++j;
        if (j + 1 < n_ && text_[j] == QLatin1Char('.') && isDigit(text_[j + 1])) {
            j += 2;
            while (j < n_ && isDigit(text_[j]))
                ++j;
        }
        t->type = Tok::Number;
        t->text = text_.mid(at_, j - at_);
        at_ = j;
    }

    // One of the formula's words, in lower case; any other word is a fault.
    std::optional<Fault> readWord(Token* t)
    {
        int j = at_ + 1;
        while (j < n_ && (text_[j].isLetterOrNumber() || text_[j] == QLatin1Char('_')))
            ++j;
        t->type = Tok::Word;
        t->text = text_.mid(at_, j - at_).toLower();
        if (t->text != QLatin1String("and") && t->text != QLatin1String("or") &&
            t->text != QLatin1String("not") && t->text != QLatin1String("date"))
            return Fault{QStringLiteral("parola sconosciuta «%1»").arg(text_.mid(at_, j - at_)),
                         t->position};
        at_ = j;
        return std::nullopt;
    }

    // = < > and the two-character <> <= >=.
    void readOperator(Token* t)
    {
        const QChar c = text_[at_];
        t->type = Tok::Operator;
        t->text = c;
        if (at_ + 1 < n_) {
            const QChar d = text_[at_ + 1];
            if ((c == QLatin1Char('<') && (d == QLatin1Char('>') || d == QLatin1Char('='))) ||
                (c == QLatin1Char('>') && d == QLatin1Char('=')))
                t->text += d;
        }
        at_ += int(t->text.size());
    }

    const QString& text_;
    const int n_;
    int at_ = 0;
};

} // namespace

std::optional<Fault> lex(const QString& text, QVector<Token>* tokens)
{
    return Lexer(text).run(tokens);
}

} // namespace platform::formula
