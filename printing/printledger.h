#pragma once

#include <cstdint>

namespace printing
{

// Which ledger the print buttons print; the window's click on a grid chooses it.
enum class PrintLedger : std::int16_t { None = 0, Deposits = 1, Withdrawals = 2 };

} // namespace printing
