#pragma once

// The plan of the movements that come back: one a line in a small UTF-8 text file of the data
// folder, which only the user and "Ricorrenti…" write:
//
//   # comment lines and blank lines are ignored
//   04827.mdb | prelievi | AFFITTO | 650,00 | mensile 1 | dal 01/01/2026
//   04827.mdb | versamenti | STIPENDIO | 1850,00 | mensile 27 | dal 27/01/2026 | al 27/12/2027
//   51736.mdb | prelievi | IMPOSTA DI BOLLO | 8,55 | trimestrale 31 | dal 31/03/2026
//
// Each line is the account's file, the ledger, the description, the amount, how often and on
// which day ("mensile", "trimestrale", "semestrale" or "annuale" and a day from 1 to 31: a month
// with fewer days takes its last), the first date and, optionally, the last.

#include "ledger/schema.h"
#include "platform/core/result.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVector>
#include <cstdint>
#include <optional>

namespace recurring
{

inline constexpr const char* kPlanName = "ricorrenti.txt";

enum class Frequency { Monthly, Quarterly, HalfYearly, Yearly };

struct RecurringMovement {
    QString accountFile; // the file's name in the data folder, "04827.mdb"
    ledger::Ledger ledger = ledger::Ledger::Withdrawals;
    QString description;
    std::int64_t cents = 0; // above zero
    Frequency frequency = Frequency::Monthly;
    int day = 1; // 1 to 31
    QDate from;
    std::optional<QDate> until;

    bool operator==(const RecurringMovement&) const = default;
    // Months between two dates due: 1, 3, 6 or 12.
    int monthsApart() const;
    // The line the plan file holds for it, which also names it in the file of what was seen.
    QString line() const;
};

// The plan's program path in the data folder.
QString planFile();

// "mensile", "trimestrale", "semestrale", "annuale".
QString frequencyWord(Frequency frequency);
// An amount as the plan writes it: "650,00", "1850,00".
QString planAmount(std::int64_t cents);
// An amount as the plan reads it (a decimal comma, points grouping thousands, at most two
// decimals, above zero); nothing when it is not one.
std::optional<std::int64_t> readPlanAmount(const QString& text);

// Why a movement cannot stand in the plan, in Italian, or an empty text when it can.
QString planProblem(const RecurringMovement& movement);

platform::Result<QVector<RecurringMovement>> parsePlan(const QByteArray& text);
QByteArray planText(const QVector<RecurringMovement>& plan);

// The data folder's plan: empty without the file; an Error naming the file and the line when it
// cannot be read or holds a mistake.
platform::Result<QVector<RecurringMovement>> readPlan();
// Written whole (built aside, 0600): a kill leaves the old plan or the new one.
platform::Status writePlan(const QVector<RecurringMovement>& plan);

} // namespace recurring
