#include "ledger/ledgersum.h"

#include "ledger/compensatedsum.h"
#include "platform/data/recordset.h"

namespace ledger
{

platform::Result<Figure> sumLedger(platform::RecordSet* records, const QString& amountField)
{
    if (!records)
        return platform::Error{QStringLiteral("Il registro non è stato ancora letto."),
                               QStringLiteral("no record set")};
    const int field = records->fieldIndex(amountField);
    if (field < 0)
        return platform::Error{
            QStringLiteral("Nel registro manca il campo degli importi \"%1\".").arg(amountField),
            QStringLiteral("no field %1").arg(amountField)};
    if (records->recordCount() == 0)
        return Figure(0.0);
    // The record set keeps the exact total of its amounts in cents: when it tells the sum
    // (every amount whole cents, or one without value), it is the sum the walk below would give.
    if (const auto total = records->numberTotal(field);
        total && (total->withoutValue() > 0 || total->exact())) {
        // No walk, but the cursor ends where the walk leaves it, past the last record, and its
        // end is announced: the recomputation after each written or deleted row runs on the
        // record set the grid shows, whose current row follows a walk's end to the new-row line.
        // That is part of what a recomputation does to the window, whichever way the sum came.
        records->setPosition(records->recordCount() - 1);
        records->moveNext();
        return total->withoutValue() > 0 ? Figure() : Figure(total->value());
    }
    CompensatedSum sum;
    records->moveFirst();
    while (!records->eof()) {
        sum.add(records->number(field));
        records->moveNext();
    }
    return sum.value();
}

} // namespace ledger
