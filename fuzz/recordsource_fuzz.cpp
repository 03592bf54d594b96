// The record source text: parsed, and when accepted, only names made of letters, digits and
// underscores may come out of it, as those are all that reaches the SQL; an order it names,
// written back as a record source, reads as the same order.
#include "fuzzsupport.h"
#include "platform/data/recordsource.h"

namespace
{

bool isName(const QString& name)
{
    if (name.isEmpty() || name.front().isDigit())
        return false;
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzsupport::readOrRefuse(
        data, size, "a refused record source without a message", platform::parseRecordSource,
        [](const QString& input, const platform::RecordSourceQuery& query) {
            if (!isName(query.table) || (!query.orderField.isEmpty() && !isName(query.orderField)))
                fuzzsupport::broken("an accepted record source with a name that is not one", input);
            if (query.orderField.isEmpty())
                return;
            // The order written back as a record source reads as the same order.
            const auto text = platform::orderingRecordSource(query);
            const auto reread = platform::parseRecordSource(text ? text.value() : QString());
            if (!reread || reread.value().table != query.table ||
                reread.value().orderField != query.orderField ||
                reread.value().descending != query.descending)
                fuzzsupport::broken("an order written back reads as another", input);
        });
}
