/*
 * Collects message box texts and titles through the platform's message hook.
 */
#include "messagerecorder.h"

#include "platform/controls/messagebox.h"

namespace testsupport
{

MessageRecorder::MessageRecorder()
{
    platform::setMessageHook([this](const QString& text, const QString& title) {
        texts << text;
        titles << title;
    });
}

MessageRecorder::~MessageRecorder()
{
    // The hook captures this, so it must not outlive the recorder.
    platform::setMessageHook({});
}

} // namespace testsupport
