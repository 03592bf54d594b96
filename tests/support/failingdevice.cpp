/*
 * Simulates an output that runs out of room, counting what fits against the bytes already taken.
 */
#include "support/failingdevice.h"

#include <algorithm>

namespace testsupport
{

FailingDevice::FailingDevice(qint64 room) : room_(room)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 FailingDevice::writeData(const char* data, qint64 size)
{
    // With room for 10 and 8 bytes written, a write of 5 takes 2 and the next is refused.
    const qint64 taken = std::min(size, room_ - qint64(written_.size()));
    if (taken <= 0 && size > 0) {
        ++refused_;
        setErrorString(QStringLiteral("nessuno spazio rimasto sul dispositivo"));
        return -1;
    }
    written_.append(data, taken);
    return taken;
}

} // namespace testsupport
