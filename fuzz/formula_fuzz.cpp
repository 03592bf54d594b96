// The record-selection formula: compiled for the deposits table and, when it compiles, tested on
// a full record, an empty one and one whose cells hold the wrong kinds (as a file edited by
// another program may), and described for a heading.
#include "fuzzsupport.h"
#include "platform/report/formula.h"

#include <QDate>
#include <QVariant>

namespace
{

const QVector<platform::Field> kFields = {
    {QStringLiteral("datavers"), platform::FieldKind::Date},
    {QStringLiteral("causalevers"), platform::FieldKind::Text},
    {QStringLiteral("importovers"), platform::FieldKind::Number}};

QVariant fullRecord(int field)
{
    switch (field) {
    case 0:
        return QDate(2002, 3, 7);
    case 1:
        return QStringLiteral("Stipendio");
    default:
        return 1500.0;
    }
}

QVariant emptyRecord(int)
{
    return QVariant();
}

QVariant wrongKinds(int field)
{
    switch (field) {
    case 0:
        return QStringLiteral("ieri");
    case 1:
        return -0.0;
    default:
        return QStringLiteral("dieci");
    }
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
    auto compiled = platform::Formula::compile(input, QStringLiteral("versamenti"), kFields);
    if (!compiled) {
        if (compiled.error().userMessage.isEmpty())
            fuzzsupport::broken("a refused formula without a message", input);
        return 0;
    }
    const platform::Formula& formula = compiled.value();
    (void)formula.matches(fullRecord);
    (void)formula.matches(emptyRecord);
    (void)formula.matches(wrongKinds);
    (void)formula.describe(
        [](int field) { return field == 0 ? QStringLiteral("Data") : QString(); });
    return 0;
}
