// The floor of the login's read: both ledgers of an account file read with the sqlite3 API, every
// field of every row, in one process started for it. Prints the seconds from the open to the
// close, then what was read. Usage: readledgers FILE.
#include <sqlite3.h>
#include <stdio.h>
#include <time.h>

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

int main(int argc, char** argv)
{
    const double start = now();
    sqlite3* db = NULL;
    if (argc != 2 || sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READONLY, NULL) != SQLITE_OK) {
        fprintf(stderr, "usage: readledgers FILE\n");
        return 1;
    }
    const char* const queries[] = {"SELECT datavers, causalevers, importovers FROM versamenti",
                                   "SELECT dataprel, causaleprel, importoprel FROM prelievi"};
    long rows = 0;
    long bytes = 0;
    double sum = 0;
    for (int i = 0; i < 2; ++i) {
        sqlite3_stmt* stmt = NULL;
        if (sqlite3_prepare_v2(db, queries[i], -1, &stmt, NULL) != SQLITE_OK)
            return 1;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* date = sqlite3_column_text(stmt, 0);
            bytes += sqlite3_column_bytes(stmt, 0) + (date ? date[0] : 0);
            const unsigned char* text = sqlite3_column_text(stmt, 1);
            bytes += sqlite3_column_bytes(stmt, 1) + (text ? text[0] : 0);
            sum += sqlite3_column_double(stmt, 2);
            ++rows;
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    printf("%.4f rows=%ld bytes=%ld sum=%.2f\n", now() - start, rows, bytes, sum);
    return 0;
}
