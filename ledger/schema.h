#pragma once

// The ledger schema of an account file. The grids show the fields in table order and the program
// treats the first three as date, description and amount, so the order is binding.

namespace ledger
{

// The two ledgers of an account, in the order their tables are named and given.
enum class Ledger { Deposits, Withdrawals };

inline constexpr const char* kDepositsTable = "versamenti";
inline constexpr const char* kWithdrawalsTable = "prelievi";
inline constexpr const char* kDepositsAmount = "importovers";
inline constexpr const char* kWithdrawalsAmount = "importoprel";
inline constexpr const char* kDepositsDate = "datavers";
inline constexpr const char* kWithdrawalsDate = "dataprel";
inline constexpr const char* kDepositsDescription = "causalevers";
inline constexpr const char* kWithdrawalsDescription = "causaleprel";

// Dates are stored as ISO text (yyyy-mm-dd), amounts as numbers, an empty amount as NULL.
inline constexpr const char* kAccountSchema = R"sql(
CREATE TABLE "versamenti" (
    "datavers"    DATE,
    "causalevers" TEXT,
    "importovers" REAL
);
CREATE TABLE "prelievi" (
    "dataprel"    DATE,
    "causaleprel" TEXT,
    "importoprel" REAL
);
)sql";

} // namespace ledger
