#pragma once

#include <cstdint>

namespace platform
{

// The logged-on user's name. On the way in, count holds the buffer's length; on success the name
// and a terminating zero are written and count holds the characters written, the zero included.
// On failure (no name known, or the buffer too small) nothing is written and count is 0.
// Returns non-zero on success.
int getUserName(char* buffer, std::int32_t* count);

} // namespace platform
