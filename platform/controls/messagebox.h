#pragma once

#include "platform/core/result.h"

#include <QString>
#include <functional>

class QWidget;

namespace platform
{

// The application's title, used by a message box given no title of its own.
void setApplicationTitle(const QString& title);
QString applicationTitle();

// A modal message box with an OK button only and no icon. An empty title shows the application's
// title.
void showMessage(QWidget* parent, const QString& text, const QString& title = QString());

// The one way window code reports a failure to the user: the Italian message, titled with the
// application's title.
void showError(QWidget* parent, const Error& error);

// Tests answer message boxes with a hook: while one is set, no box is shown and the hook receives
// the text and the title that would have been shown. Pass an empty function to show boxes again.
using MessageHook = std::function<void(const QString& text, const QString& title)>;
void setMessageHook(MessageHook hook);

// A modal question with "Sì" and "No", No the default: true for Sì. An empty title shows the
// application's title.
bool askYesNo(QWidget* parent, const QString& text, const QString& title = QString());

// Tests answer questions with a hook that returns the answer. Without one, while a message hook
// is set, the question goes to the message hook and the answer is No.
using QuestionHook = std::function<bool(const QString& text, const QString& title)>;
void setQuestionHook(QuestionHook hook);

} // namespace platform
