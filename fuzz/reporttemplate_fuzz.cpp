// The report template reader: any text is parsed; an accepted template, written back as text,
// must read back to the same template.
#include "fuzzsupport.h"
#include "platform/report/reporttemplate.h"

namespace
{

// Compares with plain equality, width included, so the template's text has to carry each value
// without loss.
bool sameColumns(const platform::ReportColumn& a, const platform::ReportColumn& b)
{
    return a.field == b.field && a.caption == b.caption && a.widthMm == b.widthMm &&
           a.alignment == b.alignment && a.format == b.format && a.numberPattern == b.numberPattern;
}

bool same(const platform::ReportTemplate& a, const platform::ReportTemplate& b)
{
    // The sizes are compared first, so that the loops below can index b with a's positions.
    if (a.title != b.title || a.database != b.database || a.table != b.table ||
        a.totals != b.totals || a.columns.size() != b.columns.size() ||
        a.sort.size() != b.sort.size())
        return false;
    for (qsizetype i = 0; i < a.columns.size(); ++i) {
        if (!sameColumns(a.columns[i], b.columns[i]))
            return false;
    }
    // Order counts: the same sort fields in another sequence make a different template.
    for (qsizetype i = 0; i < a.sort.size(); ++i) {
        if (a.sort[i].field != b.sort[i].field || a.sort[i].descending != b.sort[i].descending)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzsupport::readOrRefuse(
        data, size, "a refused template without a message", platform::parseReportTemplate,
        [](const QString& input, const platform::ReportTemplate& parsed) {
            // Compares the parsed templates, not the texts, so an input laid out differently from
            // what reportTemplateText writes is no failure.
            const auto reread = platform::parseReportTemplate(platform::reportTemplateText(parsed));
            if (!reread)
                fuzzsupport::broken("a template written back is refused", input);
            // Taking the value relies on the check above, as broken() ends the process and never
            // returns.
            if (!same(parsed, reread.value()))
                fuzzsupport::broken("a template written back reads as another", input);
        });
}
