#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform
{

// The rule for a text stored in a text field (a description), typed into a grid or read from an
// import file. A field is one line: each tab, line feed and carriage return becomes a blank, as
// the QIF export writes one. Any other control character (U+0000 to U+001F, U+007F, U+0080 to
// U+009F) is refused: it shows as nothing or as a box, a NUL cuts the text short for many readers,
// and the user could not see why two texts differ.
//
// Each folds the text in place and returns the first control character it refuses (the text is
// then left as it was), or nothing when the text may be stored.
std::optional<char32_t> foldFieldText(QString& text);
// The same on UTF-8 bytes.
std::optional<char32_t> foldFieldText(QByteArray& utf8);

// A refused character as the messages name it: "U+0000".
QString characterCode(char32_t c);

} // namespace platform
