#pragma once

namespace bench
{

// A QApplication on the offscreen platform with the Italian locale, made at first use and kept
// until the process ends, for benchmarks that build windows.
void ensureApplication();

} // namespace bench
