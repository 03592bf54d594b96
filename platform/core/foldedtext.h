#pragma once

#include <QByteArrayView>
#include <QString>
#include <string>

namespace platform
{

// A description as "Cerca" compares texts: each character folded to its case-folded letter
// without accents (platform/core/textfold.h), marks dropped, every run of blanks (tabs and line
// ends included) one blank, none at either end. Two descriptions are the same movement's when
// their folds are equal: "Caffè  BAR" and "caffe bar".
//
// Bytes that are no UTF-8 stand for themselves one by one, as "Cerca" reads them. The fold is
// written as UTF-8 into folded, which is cleared first (a caller folding many texts keeps one).
void foldText(QByteArrayView utf8, std::string& folded);
QString foldedText(const QString& text);

} // namespace platform
