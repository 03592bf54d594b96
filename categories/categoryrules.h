#pragma once

// The category rules: one rule a line in a small UTF-8 text file of the data folder, first match
// wins:
//
//   # comment lines and blank lines are ignored
//   AFFITTO | prelievi | Casa
//   FARMACIA | prelievi | Salute | detraibile
//   BOLLO | entrambi | Banca e commissioni
//
// Each line is the text looked for in a description, the ledger it applies to ("versamenti",
// "prelievi" or "entrambi"), the category, and optionally "detraibile" for the expenses a taxpayer
// lists. Without the file the program uses the delivered rules (defaultCategoryRules); the file is
// written only when the user first changes a rule.

#include "ledger/schema.h"
#include "platform/core/result.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <optional>

namespace categories
{

inline constexpr const char* kCategoryRulesName = "categorie.txt";
// The category of the movements no rule takes.
inline constexpr const char* kUncategorised = "Senza categoria";

enum class RuleLedger { Deposits, Withdrawals, Both };

struct CategoryRule {
    QString text;
    RuleLedger ledger = RuleLedger::Both;
    QString category;
    bool deductible = false;

    bool appliesTo(ledger::Ledger l) const
    {
        return ledger == RuleLedger::Both ||
               (ledger == RuleLedger::Deposits) == (l == ledger::Ledger::Deposits);
    }
    bool operator==(const CategoryRule&) const = default;
};

// The rules' program path in the data folder.
QString categoryRulesFile();

// The rules delivered with the program, for the usual movements of an Italian current account.
const QVector<CategoryRule>& defaultCategoryRules();

// Why a rule cannot stand, in Italian, or an empty text when it can.
QString ruleProblem(const CategoryRule& rule);

// Reads rules text; the error's message names the line and what is wrong.
platform::Result<QVector<CategoryRule>> parseCategoryRules(const QByteArray& text);
// The text of a list of rules, in the form parseCategoryRules reads back to the same list.
QByteArray categoryRulesText(const QVector<CategoryRule>& rules);

// The data folder's rules: nothing when there is no file (the delivered rules then hold); an
// Error, naming the file and the line, when it cannot be read or holds a mistake.
platform::Result<std::optional<QVector<CategoryRule>>> readCategoryRulesFile();
// The rules in force: the file's, else the delivered ones.
platform::Result<QVector<CategoryRule>> categoryRulesInForce();

// Writes the rules in one step (built aside, 0600, put in place whole replacing the old file): a
// kill leaves the old rules or the new ones. A list with a mistake is refused, writing nothing.
platform::Status writeCategoryRules(const QVector<CategoryRule>& rules);

} // namespace categories
