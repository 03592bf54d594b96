#include "categories/categorymatcher.h"

#include "platform/core/textfold.h"

namespace categories
{

namespace
{

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber();
}

// Whether needle stands in text from a word's start to a word's end.
bool standsAsWords(const QString& text, const QString& needle)
{
    if (needle.isEmpty())
        return false;
    for (qsizetype at = text.indexOf(needle); at >= 0; at = text.indexOf(needle, at + 1)) {
        const qsizetype end = at + needle.size();
        const bool starts =
            at == 0 || !isWordCharacter(text[at - 1]) || !isWordCharacter(needle[0]);
        const bool ends = end == text.size() || !isWordCharacter(text[end]) ||
                          !isWordCharacter(needle[needle.size() - 1]);
        if (starts && ends)
            return true;
    }
    return false;
}

} // namespace

QString foldedDescription(const QString& text)
{
    QString folded;
    folded.reserve(text.size());
    bool blank = false;
    const auto codes = text.toUcs4();
    for (const char32_t code : codes) {
        if (QChar::isSpace(code)) {
            blank = !folded.isEmpty();
            continue;
        }
        const char32_t c = platform::foldedCharacter(code);
        if (c == 0)
            continue;
        if (blank)
            folded += QLatin1Char(' ');
        blank = false;
        const char32_t one[] = {c};
        folded += QString::fromUcs4(one, 1);
    }
    return folded;
}

CategoryMatcher::CategoryMatcher(QVector<CategoryRule> rules) : rules_(std::move(rules))
{
    for (const CategoryRule& rule : rules_) {
        foldedTexts_ << foldedDescription(rule.text);
        qsizetype index = categories_.indexOf(rule.category);
        if (index < 0) {
            index = categories_.size();
            categories_ << rule.category;
        }
        ruleCategory_ << int(index);
    }
}

int CategoryMatcher::classify(ledger::Ledger ledger, const QString& folded) const
{
    for (int i = 0; i < rules_.size(); ++i)
        if (rules_[i].appliesTo(ledger) && standsAsWords(folded, foldedTexts_[i]))
            return i;
    return -1;
}

int CategoryMatcher::ruleFor(ledger::Ledger ledger, const QString& description)
{
    QHash<QString, int>& seen = seen_[ledger == ledger::Ledger::Deposits ? 0 : 1];
    const auto found = seen.constFind(description);
    if (found != seen.constEnd())
        return found.value();
    const int rule = classify(ledger, foldedDescription(description));
    seen.insert(description, rule);
    return rule;
}

} // namespace categories
