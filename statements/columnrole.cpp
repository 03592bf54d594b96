/*
 * Maps column roles to their Italian names and back through one constant table, which both
 * functions search from the top. roleName returns the first name in a role's row, while roleNamed
 * folds its input once and accepts any spelling in a row. Spellings are compared as they stand, so
 * they must already be in the form foldedWords produces.
 */
#include "statements/columnrole.h"

#include "statements/foldedwords.h"

#include <array>
#include <utility>

namespace statements
{

namespace
{

// Each role's name first, then the other spellings roleNamed takes.
struct RoleNames {
    ColumnRole role;
    // Unused places are nullptr, which roleNamed skips; the first must be set, since roleName
    // reads it unchecked.
    std::array<const char*, 3> names;
};

constexpr std::array<RoleNames, 13> kRoleNames = {{
    {ColumnRole::Ignored, {"ignora", "nessuno", "ignorata"}},
    {ColumnRole::Date, {"data", "data operazione", nullptr}},
    {ColumnRole::BookingDate, {"data-contabile", "data contabile", "contabile"}},
    {ColumnRole::ValueDate, {"valuta", "data valuta", "data-valuta"}},
    {ColumnRole::Description, {"descrizione", nullptr, nullptr}},
    {ColumnRole::Amount, {"importo", nullptr, nullptr}},
    {ColumnRole::Debit, {"dare", "addebito", "uscite"}},
    {ColumnRole::Credit, {"avere", "accredito", "entrate"}},
    {ColumnRole::Status, {"stato", nullptr, nullptr}},
    {ColumnRole::Currency, {"divisa", nullptr, nullptr}},
    {ColumnRole::LedgerName, {"registro", nullptr, nullptr}},
    {ColumnRole::Balance, {"saldo", nullptr, nullptr}},
    {ColumnRole::Category, {"categoria", nullptr, nullptr}},
}};

} // namespace

QString roleName(ColumnRole role)
{
    for (const RoleNames& entry : kRoleNames) {
        if (entry.role == role)
            return QString::fromLatin1(entry.names[0]);
    }
    return QString();
}

std::optional<ColumnRole> roleNamed(const QString& name)
{
    // Underscores become blanks here, so "data_contabile" meets the spelling "data contabile"; a
    // hyphen is not treated as a blank, hence the separate "data-contabile".
    const QString folded = foldedWords(name);
    for (const RoleNames& entry : kRoleNames) {
        for (const char* spelling : entry.names) {
            if (spelling && folded == QLatin1String(spelling))
                return entry.role;
        }
    }
    return std::nullopt;
}

} // namespace statements
