#pragma once

#include "support/reportline.h"

#include <QString>
#include <QStringList>

namespace testsupport
{

// Answers every message box while it lives and records the texts and titles.
class MessageRecorder
{
public:
    MessageRecorder();
    ~MessageRecorder();

    QStringList texts;
    QStringList titles;
    int count() const { return int(texts.size()); }
};

// In a child process of a test: the texts recorded so far, each reported as "messaggio: <text>"
// (reportline.h), and forgotten, so the test sees every message box the child met once.
inline void reportMessages(MessageRecorder& messages)
{
    for (const QString& text : messages.texts)
        reportLine("messaggio: " + text.toUtf8());
    messages.texts.clear();
}

} // namespace testsupport
