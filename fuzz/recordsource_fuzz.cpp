// The record source text: parsed, and when accepted, only names made of letters, digits and
// underscores may come out of it, as those are all that reaches the SQL.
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

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useItalianLocale();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString input = fuzzsupport::text(data, size);
    const auto parsed = platform::parseRecordSource(input);
    if (!parsed) {
        if (parsed.error().userMessage.isEmpty())
            fuzzsupport::broken("a refused record source without a message", input);
        return 0;
    }
    const platform::RecordSourceQuery& query = parsed.value();
    if (!isName(query.table) || (!query.orderField.isEmpty() && !isName(query.orderField)))
        fuzzsupport::broken("an accepted record source with a name that is not one", input);
    return 0;
}
