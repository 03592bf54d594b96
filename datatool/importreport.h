#pragma once

#include "statements/importplan.h"

#include <QString>

namespace datatool
{

class Io;

// "riga 12" for a line of a text file or a sheet's row, "movimento 3 (FITID 2026011501)" for a
// movement of an OFX or CAMT statement.
QString placeText(const statements::SourcePlace& place, const QString& format);

// One movement of the plan, as the dry run lists it: "riga 3: prelievi 10/01/2026 «PEDAGGIO»
// 2,50".
QString movementText(const statements::PlannedMovement& m, const QString& format);

// The problems that refuse the file, by line or movement, and the closing line saying nothing
// was written; returns the failure status.
int tellRefusal(const statements::ImportPlan& plan, const QString& source, Io& io);

// The summary of an import shown or written: the counts per ledger, the lines skipped and left
// out, the notes of the read, the balance before and after, the statement's closing balance
// beside the account's and their difference.
void tellSummary(const statements::ImportPlan& plan, bool written, Io& io);

} // namespace datatool
