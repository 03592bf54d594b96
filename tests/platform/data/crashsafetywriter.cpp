// The writer the crash-safety test kills: adds deposits to one account file through the data
// source, the program's own write path, and reports each row on standard output once addRecord
// has returned, i.e. once its transaction is committed.
//
//   crashsafety_writer <host folder of drive C> <program path of the file> <first row number>
//
// Prints "pronto" once the file is open, then the number of each row written, one a line. Row n
// holds the values crashsafety::rowValues(n) gives, so the test can tell a whole row from a torn
// one. Runs until killed; exits 2 on any failure, after printing it on standard error.
#include "crashsafetyrows.h"
#include "platform/core/programpath.h"
#include "platform/data/datasource.h"
#include "support/reportline.h"

#include <QByteArray>
#include <QString>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace
{

int fail(const QString& what)
{
    std::fprintf(stderr, "crashsafety_writer: %s\n", what.toUtf8().constData());
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return fail(QStringLiteral("usage: crashsafety_writer <drive C folder> <file> <first>"));
    platform::setDriveRoot(QLatin1Char('C'), QString::fromLocal8Bit(argv[1]));
    bool isNumber = false;
    qint64 row = QByteArray(argv[3]).toLongLong(&isNumber);
    if (!isNumber)
        return fail(QStringLiteral("first row is not a number"));

    platform::DataSource deposits;
    deposits.setDatabaseName(QString::fromLocal8Bit(argv[2]));
    deposits.setRecordSource(QStringLiteral("versamenti"));
    if (const auto status = deposits.refresh(); !status)
        return fail(status.error().detail);
    if (!testsupport::reportLine("pronto"))
        return fail(QStringLiteral("standard output closed"));

    for (;; ++row) {
        const auto added = deposits.recordset()->addRecord(crashsafety::rowValues(row));
        if (!added)
            return fail(added.error().detail);
        if (!testsupport::reportLine(QByteArray::number(row)))
            return fail(QStringLiteral("standard output closed"));
    }
}
