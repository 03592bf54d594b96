/*
 * Reduces text to folded words parted by single blanks, and tests such text for a leading run of
 * whole words.
 */
#include "statements/foldedwords.h"

#include "platform/core/textfold.h"

namespace statements
{

QString foldedWords(QStringView text)
{
    QString folded;
    folded.reserve(text.size());
    bool pendingBlank = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        }
        if (c == u'_' || QChar::isSpace(c)) {
            // Blanks are only noted here and written before the next kept character, so leading
            // and trailing ones vanish and a run becomes one.
            pendingBlank = !folded.isEmpty();
            continue;
        }
        const char32_t f = platform::foldedCharacter(c);
        if (f == 0)
            continue;
        if (pendingBlank)
            folded.append(u' ');
        pendingBlank = false;
        folded.append(QChar::fromUcs4(f));
    }
    return folded;
}

bool startsWithWords(QStringView folded, QStringView prefix)
{
    // The prefix must end at a word's end: "data" matches "data valuta" but not "database". The
    // size test keeps the index in range.
    return folded.startsWith(prefix) &&
           (folded.size() == prefix.size() || !folded[prefix.size()].isLetterOrNumber());
}

} // namespace statements
