#pragma once

// The steps of the many-row delete (RecordSet::Data::deleteFromFile, recorddelete.cpp), with
// what they share.

#include "recordsetdata_p.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <vector>

namespace platform
{

struct RecordSet::Data::ManyRowDelete {
    ManyRowDelete(Data& data, const std::vector<int>& rowsToDelete, bool keepRows,
                  const QString& failedMessage, const QString& conflictMessage)
        : d(data), rows(rowsToDelete), keep(keepRows), failed(failedMessage),
          conflict(conflictMessage)
    {
    }
    Data& d;
    const std::vector<int>& rows;
    bool keep = false;
    const QString& failed;
    const QString& conflict;
    QByteArray list; // the rowids as a JSON array
    SqliteStatement* check = nullptr;
    SqliteStatement* remove = nullptr;
    std::vector<RecordChange::Row> kept;

    Status prepare();
    // Under the transaction: every row checked, then all deleted.
    Status inFile();
    // The rows of a list of rowids (all rows, or those at positions of rows) the file still
    // holds, each checked against memory and kept; gives how many.
    Result<std::size_t> checkEveryRow(const QByteArray& rowids,
                                      const std::vector<std::size_t>* positions);
    // With memory holding the file: each row kept from memory, those memory cannot tell
    // exactly read through checkEveryRow; gives how many rows the file holds.
    Result<std::size_t> keepFromMemory();
};

} // namespace platform
