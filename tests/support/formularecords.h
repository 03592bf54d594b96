#pragma once

// The deposits table's fields and two records for selection-formula tests.

#include "platform/report/formula.h"

#include <QDate>
#include <QVariant>
#include <QVector>

namespace testsupport
{

inline const QVector<platform::Field> kDepositFields = {
    {QStringLiteral("datavers"), platform::FieldKind::Date},
    {QStringLiteral("causalevers"), platform::FieldKind::Text},
    {QStringLiteral("importovers"), platform::FieldKind::Number}};

// A deposit of 1500 on 7 March 2002.
inline QVariant fullRecord(int field)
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

// A record with no value in any field.
inline QVariant emptyRecord(int)
{
    return QVariant();
}

} // namespace testsupport
