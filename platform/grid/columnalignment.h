#pragma once

namespace platform
{

// How a grid column places its cells' text and its caption. The values are the numbers the
// layouts write for them, which GridColumn::alignment() gives back; any other number shows as
// Left.
enum class ColumnAlignment { Left = 0, Right = 1, Centre = 2 };

} // namespace platform
