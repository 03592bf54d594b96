#pragma once

#include "platform/data/sqliteconnection.h"

namespace platform
{

// "Errore nell'accesso al file dei dati.": a failure whose cause says nothing the user can act on.
QString genericFailure();

// A failure of a statement or a connection: the file and the cause where the kind names one
// (restated() reads the cause back out of it), otherwise genericFailure().
Error accessFailure(const QString& programPath, SqliteFailure kind, QString detail);

// Why a file could not be opened for the window: its cause, or that it is not a ledger file.
QString openFailure(const QString& programPath, SqliteFailure kind);

} // namespace platform
