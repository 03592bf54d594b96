/*
 * Finds which category rule takes a movement's description. The constructor folds the rule texts
 * once and divides the rule indices between a table by first word and a list for the rest.
 * classify searches the description for the listed ones, then looks each of its words up in the
 * table, and keeps the lowest matching index. ruleFor folds the raw description, asks classify and
 * remembers the answer by ledger.
 */
#include "categories/categorymatcher.h"

#include "platform/core/foldedtext.h"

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
    // An empty needle would be found at every position, so it is refused here; a rule whose folded
    // text is empty therefore takes nothing.
    if (needle.isEmpty())
        return false;
    for (qsizetype at = text.indexOf(needle); at >= 0; at = text.indexOf(needle, at + 1)) {
        const qsizetype end = at + needle.size();
        // A side needs a word boundary only where the needle itself has a letter or digit there.
        // For "GAS" in "GASOLIO" the character after the match is "O", so ends is false.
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
    return platform::foldedText(text);
}

CategoryMatcher::CategoryMatcher(QVector<CategoryRule> rules) : rules_(std::move(rules))
{
    for (const CategoryRule& rule : rules_) {
        const QString folded = foldedDescription(rule.text);
        foldedTexts_ << folded;
        qsizetype end = 0;
        while (end < folded.size() && isWordCharacter(folded[end]))
            ++end;
        // One entry is added to foldedTexts_ for each rule, so its last index is the rule's index,
        // and both lists stay in ascending order.
        if (end > 0)
            byFirstWord_[folded.left(end)].push_back(int(foldedTexts_.size()) - 1);
        else
            searched_.push_back(int(foldedTexts_.size()) - 1);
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
    int best = int(rules_.size());
    for (const int i : searched_) {
        // The indices ascend, so from here on no rule could come before the best one.
        if (i >= best)
            break;
        if (rules_[i].appliesTo(ledger) && standsAsWords(folded, foldedTexts_[i]))
            best = i;
    }
    const qsizetype length = folded.size();
    for (qsizetype at = 0; at < length;) {
        if (!isWordCharacter(folded[at])) {
            ++at;
            continue;
        }
        qsizetype end = at;
        while (end < length && isWordCharacter(folded[end]))
            ++end;
        const auto found = byFirstWord_.constFind(folded.mid(at, end - at));
        if (found != byFirstWord_.constEnd()) {
            for (const int i : found.value()) {
                if (i >= best)
                    break;
                const QString& text = foldedTexts_[i];
                const qsizetype after = at + text.size();
                if (!rules_[i].appliesTo(ledger) || after > length ||
                    QStringView(folded).mid(at, text.size()) != text)
                    continue;
                if (after == length || !isWordCharacter(folded[after]) ||
                    !isWordCharacter(text[text.size() - 1]))
                    best = i;
            }
        }
        at = end;
    }
    return best < rules_.size() ? best : -1;
}

int CategoryMatcher::ruleFor(ledger::Ledger ledger, const QString& description)
{
    // The same description may fall to different rules in the two ledgers, so the answers are kept
    // apart.
    QHash<QString, int>& seen = seen_[ledger == ledger::Ledger::Deposits ? 0 : 1];
    const auto found = seen.constFind(description);
    if (found != seen.constEnd())
        return found.value();
    const int rule = classify(ledger, foldedDescription(description));
    seen.insert(description, rule);
    return rule;
}

} // namespace categories
