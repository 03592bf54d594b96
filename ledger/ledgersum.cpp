#include "ledger/ledgersum.h"

#include "platform/data/recordset.h"

#include <cmath>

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
    // A compensated sum: the rounding of each addition is carried along, so years of cents add up
    // to the double nearest their true sum (1500 times 0.10 is 150, not 149.999999999996, whose
    // lire would round a lira short).
    double sum = 0.0;
    double carried = 0.0;
    bool hasValue = true;
    records->moveFirst();
    while (!records->eof()) {
        if (const auto amount = records->number(field); amount && hasValue) {
            const double next = sum + *amount;
            carried += std::fabs(sum) >= std::fabs(*amount) ? (sum - next) + *amount
                                                            : (*amount - next) + sum;
            sum = next;
        } else {
            hasValue = false;
        }
        records->moveNext();
    }
    if (!hasValue)
        return Figure();
    return Figure(sum + carried);
}

} // namespace ledger
