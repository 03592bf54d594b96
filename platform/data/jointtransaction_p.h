#pragma once

#include "platform/core/result.h"
#include "platform/data/sqliteconnection.h"

namespace platform
{

// One transaction that the writes of several record sets on one connection join: while it is
// open, each write's own begin and commit are left out (RecordSet::Data::inTransaction), so
// their rows reach the file together or not at all. Rolls back unless commit() succeeded. One
// at a time per thread; the writes run on the thread that opened it.
class JointTransaction
{
public:
    explicit JointTransaction(SqliteConnection& connection)
        : transaction_(connection), connection_(connection)
    {
    }
    ~JointTransaction();
    JointTransaction(const JointTransaction&) = delete;
    JointTransaction& operator=(const JointTransaction&) = delete;

    Status begin();
    Status commit();

    // Whether a joint transaction is open on the connection, on this thread.
    static bool isOpenOn(const SqliteConnection* connection);

private:
    void close();

    SqliteTransaction transaction_;
    SqliteConnection& connection_;
    bool open_ = false;
};

} // namespace platform
