#pragma once

#include "statements/importtext.h"

#include <QDate>
#include <QString>
#include <QStringView>

namespace statements
{

// A table cell's date, as dd/mm/yyyy, dd/mm/yy, dd.mm.yyyy, dd-mm-yyyy or yyyy-mm-dd, a time after
// it ("05/01/2026 10:22", "2026-01-05 00:00:00") aside. False for an empty cell or a date that does
// not exist, with the reason in *why.
bool readCellDate(QStringView cell, DateForm form, QDate* date, QString* why);

// Whether a cell names the euro: "EUR", "Euro", "€", case aside.
bool isEuro(QStringView cell);
// Whether a cell looks like a currency's code or sign ("EUR", "USD", "€", "$"), as a currency
// column holds, and no date.
bool looksLikeCurrency(QStringView cell);

// The decimal mark an amount cell shows, '.' or ',': the later of the two where both are written
// ("1.234,56"), the other one where a mark is written twice ("1.234.567"), the mark itself where
// other than three digits follow it ("12,5", "1234.56"); 0 where the cell does not tell ("1.234").
char decimalMarkShown(QStringView cell);

// What a date cell shows of its order, counted into the file's tally: a first part over 12 is a
// day (day first), a second part over 12 a day (month first, as programs set to English write).
// A year first, or parts of 12 and under, tell nothing.
struct DateOrderTally {
    std::int64_t dayFirst = 0;
    std::int64_t monthFirst = 0;
    void count(QStringView cell);
    // The form the file's dates show: MonthDayYear only where some date is plainly month first and
    // none day first; else Auto, the Italian way.
    DateForm form() const;
};

} // namespace statements
