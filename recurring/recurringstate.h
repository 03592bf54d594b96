#pragma once

// What the program keeps of the movements due, in a file of its own in the data folder (never in
// the plan, which only the user and "Ricorrenti…" write): the day up to which every movement due
// was registered or left out, and the dates the user dropped for good with "Salta".
//
//   visti fino al 04/01/2027
//   saltato 01/02/2026 | 04827.mdb | prelievi | AFFITTO | 650,00 | mensile 1 | dal 01/01/2026

#include "recurring/recurringplan.h"

#include <QDate>
#include <QSet>
#include <optional>

namespace recurring
{

inline constexpr const char* kStateName = "ricorrenti-visti.txt";

struct RecurringState {
    std::optional<QDate> seenUntil;
    QSet<QString> skipped; // skipKey of each date dropped

    static QString skipKey(const RecurringMovement& movement, const QDate& date);
    bool isSkipped(const RecurringMovement& movement, const QDate& date) const
    {
        return skipped.contains(skipKey(movement, date));
    }
    bool operator==(const RecurringState&) const = default;
};

QString stateFile();
platform::Result<RecurringState> parseState(const QByteArray& text);
QByteArray stateText(const RecurringState& state);
// Nothing seen and nothing skipped without the file.
platform::Result<RecurringState> readState();
platform::Status writeState(const RecurringState& state);

} // namespace recurring
