/*
 * Runs a query on a database file over a connection of its own and turns each row into one line of
 * text, with cellText formatting the cells.
 */
#include "support/filerows.h"

#include "platform/core/programpath.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testsupport
{

namespace
{

QString cellText(sqlite3_stmt* stmt, int column, Reals reals)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        return QStringLiteral("NULL");
    case SQLITE_FLOAT:
        // Only REAL cells are rounded: an INTEGER 1000 stays "1000" even with TwoDecimals.
        if (reals == Reals::TwoDecimals)
            return QString::number(sqlite3_column_double(stmt, column), 'f', 2);
        break;
    default:
        break;
    }
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)));
}

} // namespace

QStringList fileRows(const QString& programPath, const QString& sql, Reals reals)
{
    QStringList rows;
    sqlite3* db = nullptr;
    const QByteArray host = platform::hostPath(programPath).toUtf8();
    EXPECT_EQ(sqlite3_open_v2(host.constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK)
        << host.constData();
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    // A failed prepare leaves stmt null, so the loop is skipped and the result is empty.
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList cells;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            cells << cellText(stmt, c, reals);
        rows << cells.join(QLatin1Char('|'));
    }
    // The statement is finalized first, because sqlite3_close refuses a connection that still has
    // one.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

} // namespace testsupport
