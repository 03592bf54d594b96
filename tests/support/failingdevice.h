#pragma once

#include <QByteArray>
#include <QIODevice>

namespace testsupport
{

// An output that takes the first `room` bytes and then fails, as a pipe whose reader went away
// or a disk that filled up: the write that crosses the limit keeps the part that fits and
// reports fewer bytes, and every write after it fails with an error text. What was taken is in
// written().
class FailingDevice : public QIODevice
{
public:
    explicit FailingDevice(qint64 room);

    const QByteArray& written() const { return written_; }
    // How many writes were refused after the room ran out.
    int refusedWrites() const { return refused_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    qint64 room_;
    QByteArray written_;
    int refused_ = 0;
};

} // namespace testsupport
