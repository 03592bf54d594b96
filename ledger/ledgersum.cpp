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
    CompensatedSum sum;
    records->moveFirst();
    while (!records->eof()) {
        sum.add(records->number(field));
        records->moveNext();
    }
    return sum.value();
}

} // namespace ledger
