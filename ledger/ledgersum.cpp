#include "ledger/ledgersum.h"

#include "platform/recordset.h"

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
    Figure total = 0.0;
    if (records->recordCount() == 0)
        return total;
    records->moveFirst();
    while (!records->eof()) {
        total = add(total, records->number(field));
        records->moveNext();
    }
    return total;
}

} // namespace ledger
