#include "biffdimensions_p.h"

#include <QString>
#include <QtEndian>
#include <vector>

// Just enough of the compound file (the container of an XLS workbook) to find the workbook
// stream: the header, the sector allocation table, the directory, the mini stream for a small
// stream; then the stream's BIFF records, of which only DIMENSION is looked at. Every chain is
// followed at most as many steps as the file has sectors, so a looping chain ends.
namespace statements::biff
{

namespace
{

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFreeSector = 0xFFFFFFFF;
constexpr quint16 kDimension = 0x0200;
constexpr quint16 kSharedStrings = 0x00FC;

class CompoundFile
{
public:
    explicit CompoundFile(const QByteArray& file) : file_(file) {}

    bool open()
    {
        if (file_.size() < 512 || !file_.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
            return false;
        const quint16 shift = u16(0x1E);
        if (shift != 9 && shift != 12)
            return false;
        sectorSize_ = qsizetype(1) << shift;
        miniSectorSize_ = qsizetype(1) << std::min<quint16>(u16(0x20), 12);
        sectorCount_ = (file_.size() + sectorSize_ - 1) / sectorSize_;
        return readFat();
    }

    // The bytes of the stream named "Workbook" (or "Book", BIFF5), at most its size.
    std::optional<QByteArray> workbookStream()
    {
        const auto directory = chain(u32(0x30), fat_, sectorSize_, nullptr);
        if (!directory)
            return std::nullopt;
        std::optional<QByteArray> root;
        for (qsizetype at = 0; at + 128 <= directory->size(); at += 128) {
            const char* entry = directory->constData() + at;
            const auto type = quint8(entry[0x42]);
            const quint32 start = qFromLittleEndian<quint32>(entry + 0x74);
            const quint64 size = qFromLittleEndian<quint32>(entry + 0x78);
            if (type == 5) {
                root = chain(start, fat_, sectorSize_, nullptr);
                continue;
            }
            const quint16 nameBytes =
                std::min<quint16>(qFromLittleEndian<quint16>(entry + 0x40), 64);
            const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(entry),
                                                    std::max(0, nameBytes / 2 - 1));
            if (type != 2 || (name.compare(QLatin1String("Workbook"), Qt::CaseInsensitive) != 0 &&
                              name.compare(QLatin1String("Book"), Qt::CaseInsensitive) != 0))
                continue;
            auto bytes = size >= u32(0x38) || !root ? chain(start, fat_, sectorSize_, nullptr)
                                                    : miniStream(*root, start);
            if (bytes)
                bytes->truncate(qsizetype(size));
            return bytes;
        }
        return std::nullopt;
    }

private:
    quint16 u16(qsizetype at) const { return qFromLittleEndian<quint16>(file_.constData() + at); }
    quint32 u32(qsizetype at) const { return qFromLittleEndian<quint32>(file_.constData() + at); }

    const char* sector(quint32 number) const
    {
        const qsizetype offset = (qsizetype(number) + 1) * sectorSize_;
        return number < quint32(sectorCount_) && offset + sectorSize_ <= file_.size()
                   ? file_.constData() + offset
                   : nullptr;
    }

    // The sector allocation table, from the sectors the header and the DIFAT chain list.
    bool readFat()
    {
        std::vector<quint32> fatSectors;
        const quint32 fatCount = u32(0x2C);
        for (int i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(u32(0x4C + 4 * i));
        quint32 difat = u32(0x44);
        const qsizetype perSector = sectorSize_ / 4;
        for (qsizetype steps = 0; difat != kEndOfChain && difat != kFreeSector &&
                                  fatSectors.size() < fatCount && steps < sectorCount_;
             ++steps) {
            const char* data = sector(difat);
            if (!data)
                return false;
            for (qsizetype i = 0; i + 1 < perSector && fatSectors.size() < fatCount; ++i)
                fatSectors.push_back(qFromLittleEndian<quint32>(data + 4 * i));
            difat = qFromLittleEndian<quint32>(data + 4 * (perSector - 1));
        }
        if (fatSectors.size() > size_t(sectorCount_))
            return false;
        for (const quint32 number : fatSectors) {
            const char* data = sector(number);
            if (!data)
                return false;
            for (qsizetype i = 0; i < perSector; ++i)
                fat_.push_back(qFromLittleEndian<quint32>(data + 4 * i));
        }
        return true;
    }

    // The bytes of a chain of sectors of unitSize, from start, through table; from the mini stream
    // when mini is given, else from the file. A chain longer than its source has sectors loops.
    std::optional<QByteArray> chain(quint32 start, const std::vector<quint32>& table,
                                    qsizetype unitSize, const QByteArray* mini) const
    {
        QByteArray bytes;
        const qsizetype most = mini ? mini->size() / unitSize : sectorCount_;
        for (qsizetype steps = 0; start != kEndOfChain; ++steps) {
            if (start >= table.size() || steps >= most)
                return std::nullopt;
            if (mini) {
                const qsizetype offset = qsizetype(start) * unitSize;
                if (offset + unitSize > mini->size())
                    return std::nullopt;
                bytes.append(mini->constData() + offset, unitSize);
            } else {
                const char* data = sector(start);
                if (!data)
                    return std::nullopt;
                bytes.append(data, unitSize);
            }
            start = table[start];
        }
        return bytes;
    }

    std::optional<QByteArray> miniStream(const QByteArray& root, quint32 start) const
    {
        const auto table = chain(u32(0x3C), fat_, sectorSize_, nullptr);
        if (!table)
            return std::nullopt;
        std::vector<quint32> miniFat;
        for (qsizetype at = 0; at + 4 <= table->size(); at += 4)
            miniFat.push_back(qFromLittleEndian<quint32>(table->constData() + at));
        return chain(start, miniFat, miniSectorSize_, &root);
    }

    const QByteArray& file_;
    qsizetype sectorSize_ = 512;
    qsizetype miniSectorSize_ = 64;
    qsizetype sectorCount_ = 0;
    std::vector<quint32> fat_;
};

} // namespace

std::optional<std::int64_t> declaredCellPlaces(const QByteArray& file)
{
    CompoundFile compound(file);
    if (!compound.open())
        return std::nullopt;
    const auto stream = compound.workbookStream();
    if (!stream)
        return std::nullopt;
    std::int64_t places = 0;
    const char* data = stream->constData();
    for (qsizetype at = 0; at + 4 <= stream->size();) {
        const quint16 type = qFromLittleEndian<quint16>(data + at);
        const quint16 length = qFromLittleEndian<quint16>(data + at + 2);
        const char* record = data + at + 4;
        at += 4 + length;
        if (at > stream->size())
            break;
        // The shared strings' table: FreeXL makes room for as many as its count of unique ones.
        if (type == kSharedStrings && length >= 8)
            places += qFromLittleEndian<quint32>(record + 4);
        if (type != kDimension)
            continue;
        // BIFF8 counts rows in 32 bits (rwMic, rwMac, colMic, colMac); BIFF5 in 16.
        if (length >= 14)
            places += std::int64_t(qFromLittleEndian<quint32>(record + 4)) *
                      qFromLittleEndian<quint16>(record + 10);
        else if (length >= 10)
            places += std::int64_t(qFromLittleEndian<quint16>(record + 2)) *
                      qFromLittleEndian<quint16>(record + 6);
    }
    return places;
}

} // namespace statements::biff
