#pragma once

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

} // namespace testsupport
