#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>

namespace statements::biff
{

// The cell places an XLS file declares: the sum over the DIMENSION records of its workbook stream
// of rows × columns, and the count of its shared strings. FreeXL makes room for that many cells
// of every sheet and that many strings as it opens the file, before any is read, so a few KiB
// that declare full sheets would take gigabytes: the reader asks this first. Nothing when the
// compound file or its workbook stream cannot be read.
std::optional<std::int64_t> declaredCellPlaces(const QByteArray& file);

} // namespace statements::biff
