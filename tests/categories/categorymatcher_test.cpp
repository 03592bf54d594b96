// Which rule takes a description: first match wins, the rule's text standing from a word's start
// to a word's end, folded as "Cerca" folds (case, accents, runs of blanks), and only in its ledger.

#include "categories/categorymatcher.h"

#include <gtest/gtest.h>

namespace
{

using categories::CategoryMatcher;
using categories::CategoryRule;
using categories::RuleLedger;
using ledger::Ledger;

// The cases below expect a rule by its position here, so a rule inserted in the middle shifts
// their numbers. IMPOSTA DI BOLLO has to stand before BOLLO, whose word it contains. The accent
// and the double blank in the Bar rule test that the rule's text is folded too, not only the
// description.
const QVector<CategoryRule> kRules{
    {QStringLiteral("AFFITTO"), RuleLedger::Withdrawals, QStringLiteral("Casa"), false},
    {QStringLiteral("FARMACIA"), RuleLedger::Withdrawals, QStringLiteral("Salute"), true},
    {QStringLiteral("STIPENDIO"), RuleLedger::Deposits, QStringLiteral("Stipendio"), false},
    {QStringLiteral("GAS"), RuleLedger::Withdrawals, QStringLiteral("Utenze"), false},
    {QStringLiteral("caffè  bar"), RuleLedger::Withdrawals, QStringLiteral("Bar"), false},
    {QStringLiteral("IMPOSTA DI BOLLO"), RuleLedger::Both, QStringLiteral("Banca"), false},
    {QStringLiteral("BOLLO"), RuleLedger::Both, QStringLiteral("Auto"), false},
    {QStringLiteral("F24"), RuleLedger::Withdrawals, QStringLiteral("Tasse"), false},
    {QStringLiteral("ZZZ NESSUNO"), RuleLedger::Both, QStringLiteral("Mai"), false},
};

struct MatchCase {
    const char* name;
    Ledger ledger;
    const char* description;
    int rule; // -1: none
};

class RuleMatch : public ::testing::TestWithParam<MatchCase>
{
};

TEST_P(RuleMatch, TakesTheFirstRuleWhoseWordsStandInTheDescription)
{
    // A new matcher for each case, so the first look-up cannot be answered from what another case
    // left remembered.
    CategoryMatcher matcher(kRules);
    const MatchCase& c = GetParam();
    EXPECT_EQ(matcher.ruleFor(c.ledger, QString::fromUtf8(c.description)), c.rule);
    // The second look-up comes from what was remembered, and gives the same.
    EXPECT_EQ(matcher.ruleFor(c.ledger, QString::fromUtf8(c.description)), c.rule);
}

// GASOLIO starts with GAS and MEGASTORE contains it, but in both the word goes on, so rule 3 must
// not take them. IMPOSTA DI BOLLO 2026 fits rules 5 and 6 and goes to 5, the earlier; STORNO BOLLO
// fits only 6. ZZZ is just the beginning of rule 8, which needs both its words.
const MatchCase kMatchCases[] = {
    {"WholeText", Ledger::Withdrawals, "AFFITTO", 0},
    {"WordInside", Ledger::Withdrawals, "BONIFICO AFFITTO GENNAIO", 0},
    {"LowerCase", Ledger::Withdrawals, "pagamento farmacia comunale", 1},
    {"AccentedDescription", Ledger::Withdrawals, "FÀRMACIA SAN MARCO", 1},
    {"AccentAndBlanksInTheRule", Ledger::Withdrawals, "CAFFE BAR ROMA", 4},
    {"RunOfBlanksInTheDescription", Ledger::Withdrawals, "Caffè     Bar Roma", 4},
    {"TabAndLineEndAsBlanks", Ledger::Withdrawals, "CAFFE\tBAR\nROMA", 4},
    {"WordStartOnlyNotGasolio", Ledger::Withdrawals, "GASOLIO AGIP", -1},
    {"WordEndNotMetanoGas", Ledger::Withdrawals, "BOLLETTA GAS NATURALE", 3},
    {"NotInsideAWord", Ledger::Withdrawals, "MEGASTORE", -1},
    {"PunctuationIsABoundary", Ledger::Withdrawals, "DELEGA F24/ACCONTO", 7},
    {"DepositsRuleNotInWithdrawals", Ledger::Withdrawals, "STIPENDIO", -1},
    {"DepositsRuleInDeposits", Ledger::Deposits, "STIPENDIO DICEMBRE", 2},
    {"WithdrawalsRuleNotInDeposits", Ledger::Deposits, "RIMBORSO FARMACIA", -1},
    {"BothLedgers", Ledger::Deposits, "STORNO BOLLO", 6},
    {"FirstOfOverlappingRulesWins", Ledger::Withdrawals, "IMPOSTA DI BOLLO 2026", 5},
    {"EmptyDescription", Ledger::Withdrawals, "", -1},
    {"RuleThatMatchesNothing", Ledger::Withdrawals, "ZZZ", -1},
};

INSTANTIATE_TEST_SUITE_P(Rules, RuleMatch, ::testing::ValuesIn(kMatchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Rules and categories are numbered separately, and several rules may share a category.
TEST(CategoryMatcher, ListsEachCategoryOnceInTheOrderOfItsFirstRule)
{
    CategoryMatcher matcher({
        {QStringLiteral("A"), RuleLedger::Both, QStringLiteral("Uno"), false},
        {QStringLiteral("B"), RuleLedger::Both, QStringLiteral("Due"), false},
        {QStringLiteral("C"), RuleLedger::Both, QStringLiteral("Uno"), false},
    });
    EXPECT_EQ(matcher.categories(), (QStringList{QStringLiteral("Uno"), QStringLiteral("Due")}));
    // Rule 2 files under Uno, which rule 0 already introduced, so its category is 0 and no third
    // one is made.
    EXPECT_EQ(matcher.categoryOfRule(2), 0);
    // The -1 of a description no rule takes passes through as -1, so the result of ruleFor() can
    // be handed on without a check.
    EXPECT_EQ(matcher.categoryOfRule(-1), -1);
}

// Checks categories by name and not by rule number, so the delivered list can be reordered as long
// as these descriptions still end up in the same place.
TEST(CategoryMatcher, DeliveredRulesSortTheUsualMovements)
{
    CategoryMatcher matcher(categories::defaultCategoryRules());
    // The -1 is caught before it is used as an index, and becomes an empty name.
    const auto category = [&](Ledger ledger, const char* text) {
        const int rule = matcher.ruleFor(ledger, QString::fromUtf8(text));
        return rule < 0 ? QString() : matcher.rules()[rule].category;
    };
    EXPECT_EQ(category(Ledger::Withdrawals, "PRELIEVO BANCOMAT 12/03"), QStringLiteral("Contanti"));
    EXPECT_EQ(category(Ledger::Withdrawals, "IMPOSTA DI BOLLO E/C"),
              QStringLiteral("Banca e commissioni"));
    EXPECT_EQ(category(Ledger::Deposits, "ACCREDITO STIPENDIO"),
              QStringLiteral("Stipendio e pensione"));
    // The shop's name stands after other words and a dash, so the match has to be found inside the
    // text.
    EXPECT_EQ(category(Ledger::Withdrawals, "PAGAMENTO POS - ESSELUNGA MILANO"),
              QStringLiteral("Spesa"));
    EXPECT_EQ(category(Ledger::Withdrawals, "AUTOSTRADE PER L'ITALIA PEDAGGIO"),
              QStringLiteral("Pedaggi e trasporti"));
    EXPECT_EQ(category(Ledger::Withdrawals, "FARMACIA CENTRALE"), QStringLiteral("Salute"));
    // No delivered rule may take this word: fuel must not be filed by the GAS it begins with.
    EXPECT_EQ(category(Ledger::Withdrawals, "GASOLIO"), QString());
}

} // namespace
