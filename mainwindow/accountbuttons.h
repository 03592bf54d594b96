#pragma once

#include <QString>

namespace platform
{
class OptionButton;
}

namespace mainwindow
{

// The look every account button has: back and text colour and the layout's font.
void styleAccountButton(platform::OptionButton* button);

// The text a button shows for a caption: an "&" stays an "&" instead of marking a shortcut.
QString accountButtonText(const QString& caption);

// Whether a caption fits an account button in the narrow face of its font: the longest caption
// an account may have.
bool accountCaptionFits(const QString& caption);

// Makes accountCaptionFits the account setting's caption check (see ledger::setCaptionCheck).
void installAccountCaptionCheck();

} // namespace mainwindow
