// Fills both ledgers of an account file with N rows each, as the benchmark's ledger file is made
// (bench/ledgerfixture.cpp): dates over thirty years at random, descriptions of 8 to 30
// characters, amounts with cents. Usage: fillledgers FILE N. The rows there are replaced.
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>

// Deletes the rows of two SQLite tables and refills each with the same number of generated ones.
// main opens the database and puts a single transaction around two calls of fill, which derives
// every field of a row from one pseudo-random state. Dates are drawn as day numbers, so julianDay
// gives the first day and civil turns each sum back into year, month and day. The seeds are fixed,
// so equal row counts give equal rows on each run.
static long julianDay(int y, int m, int d)
{
    // a is 1 for January and February, which count as months 10 and 11 of the previous year, so a
    // leap day falls at the year's end. 1995-01-01 gives yy 6794, mm 10 and the day number
    // 2449719.
    const int a = (14 - m) / 12;
    const long yy = y + 4800 - a;
    const long mm = m + 12 * a - 3;
    return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

static void civil(long jd, int* y, int* m, int* d)
{
    const long a = jd + 32044;
    const long b = (4 * a + 3) / 146097;
    const long c = a - 146097 * b / 4;
    const long dd = (4 * c + 3) / 1461;
    const long e = c - 1461 * dd / 4;
    const long mm = (5 * e + 2) / 153;
    *d = (int)(e - (153 * mm + 2) / 5 + 1);
    *m = (int)(mm + 3 - 12 * (mm / 10));
    *y = (int)(100 * b + dd - 4800 + mm / 10);
}

static void fill(sqlite3* db, const char* table, int rows, unsigned seed)
{
    static const char* const words[] = {"Stipendio",    "Affitto",
                                        "Spesa supermercato", "Bolletta luce",
                                        "Rimborso spese mediche", "Regalo",
                                        "AZIONE AIUTO", "Assicurazione automobile"};
    char sql[128];
    // A table name cannot be a bound parameter, so it is written into the text. Without a column
    // list, the table must have exactly three columns, in the order bound below.
    snprintf(sql, sizeof sql, "INSERT INTO \"%s\" VALUES (?1, ?2, ?3)", table);
    sqlite3_stmt* insert = NULL;
    if (sqlite3_prepare_v2(db, sql, -1, &insert, NULL) != SQLITE_OK) {
        fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(db));
        exit(1);
    }
    const long first = julianDay(1995, 1, 1);
    unsigned state = seed;
    char date[11];
    char text[64];
    for (int i = 0; i < rows; ++i) {
        state = state * 1664525u + 1013904223u;
        int y, m, d;
        // Offsets run from 0 to 10999, so dates span 1995-01-01 to 2025-02-11.
        civil(first + (long)(state % 11000u), &y, &m, &d);
        snprintf(date, sizeof date, "%04d-%02d-%02d", y, m, d);
        const int length = snprintf(text, sizeof text, "%s %d", words[(state >> 8) % 8],
                                    (int)((state >> 4) % 10000u));
        // SQLITE_STATIC makes no copy: date and text must stay unchanged until the step has run.
        sqlite3_bind_text(insert, 1, date, 10, SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, text, length, SQLITE_STATIC);
        sqlite3_bind_double(insert, 3, (double)((state >> 3) % 500000u) / 100.0);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            fprintf(stderr, "step: %s\n", sqlite3_errmsg(db));
            exit(1);
        }
        // A stepped statement must be reset before new values can be bound.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
}

int main(int argc, char** argv)
{
    sqlite3* db = NULL;
    // Without SQLITE_OPEN_CREATE, a missing file is an error rather than a new empty database.
    if (argc != 3 || sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, NULL) != SQLITE_OK) {
        fprintf(stderr, "usage: fillledgers FILE ROWS\n");
        return 1;
    }
    const int rows = atoi(argv[2]);
    sqlite3_exec(db, "DELETE FROM versamenti; DELETE FROM prelievi; BEGIN", NULL, NULL, NULL);
    fill(db, "versamenti", rows, 17u);
    fill(db, "prelievi", rows, 4711u);
    // The checkpoint has to follow COMMIT, as it cannot run inside a write transaction; in WAL
    // mode it moves the rows into the main file and empties the log.
    sqlite3_exec(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE)", NULL, NULL, NULL);
    sqlite3_close(db);
    return 0;
}
