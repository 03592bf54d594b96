#pragma once

#include <QString>
#include <QStringView>

namespace statements
{

// A bank's text as the readers compare it: case and accents aside (as "Cerca" folds,
// platform/core/textfold.h), '_' as a blank, blanks run together into one and none at either end.
// "Data_Contabile ", "DATA  CONTABILE" and "Data contabile" give "data contabile".
QString foldedWords(QStringView text);

// Whether folded starts with the folded words prefix as whole words: "totale uscite" and
// "totale: 12,00" start with "totale", "totalerg" does not.
bool startsWithWords(QStringView folded, QStringView prefix);

} // namespace statements
