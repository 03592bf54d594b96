#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QVariant>
#include <optional>

namespace platform
{

// The locale every display and every typed value goes through: Italian, whatever the system's or
// Qt's default locale, so every date the program writes it reads back. setLocale is for tests of
// code that must still cope with a text of another form.
QLocale locale();
void setLocale(const QLocale& locale);

// Number patterns "#,##0.00" and "#,##0" (and any "#,##0" followed by a point and zeros, or
// without grouping): rounded to the digits shown, halves away from zero on the decimal value the
// double stands for (150 x 1936.27 = 290440.5 shows 290.441), a leading minus sign, the locale's
// separators. An empty or unknown pattern writes the number as the locale writes it.
QString formatNumber(double value, const QString& pattern);

// A figure without value shows as an empty box.
QString formatNumber(std::optional<double> value, const QString& pattern);

// A number as the locale writes it, without grouping: 15.49 is "15,49" in Italian.
QString numberText(double value);

// Date patterns "dd mmmm yyyy" and "dddd" in the locale's month and weekday names; an empty
// pattern gives the short date form.
QString formatDate(const QDate& date, const QString& pattern);

// The locale's short date with a four-digit year: dd/mm/yyyy in Italian.
QString shortDate(const QDate& date);

// A date as a user types it in the locale's order (Italian: day first): "13/3/2002",
// "13/03/2002", "13-3-02". Nothing for text that is not a real calendar date.
std::optional<QDate> parseDate(const QString& text);

// An amount as a user types it, in the locale's form ("1.234,56", "15,49", and "1.500" is fifteen
// hundred in Italian), or with a point as its decimal point where the locale's grouping cannot
// read it ("15.49"). Nothing for text that is not a number, exponents ("12e4") included.
std::optional<double> parseNumber(const QString& text);

// A number as plain decimal text: no grouping, no decimals for a whole number (4827, 99), the
// C locale's point otherwise. Account numbers are written so in captions and file names.
QString plainNumber(double number);

// Whether a value holds a number (of any of Qt's number types).
bool isNumberValue(const QVariant& value);

// A value as the user would type it: a date in the short form, a number as the locale writes it,
// no value as empty text.
QString typedText(const QVariant& value);

// Halves away from zero at the given number of decimals, on the shortest decimal form of value.
// Returns the rounded digits as text with '.' as decimal point and an optional leading '-'.
QString roundedDecimal(double value, int decimals);

} // namespace platform
