// The child the tests of a ledger beside other programs run: it holds an account file open as the
// window does, both ledgers bound to their data sources, and writes rows while the test reads
// and writes the file from other processes.
//
//   ledger_holder <host folder of drive C> <program path of the file>
//
// Opens the deposits and then the withdrawals, prints "pronto", adds kRowsPerPhase rows to each
// ledger, printing "versamenti N" or "prelievi N" once each row is committed, and "fase 1". Then
// waits for the file "continua" in the drive folder, reads both ledgers again (as the window does
// after another program wrote), adds as many rows again and prints "fase 2". Then waits for
// "chiudi", closes the file and exits 0, printing "chiuso" (the test may kill it before). Row n
// of a ledger holds crashsafety::rowValues(n). Exits 2 on any failure, said on standard error.
#include "crashsafetyrows.h"
#include "platform/core/programpath.h"
#include "platform/data/datasource.h"
#include "platform/data/recordset.h"
#include "support/reportline.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QThread>
#include <cstdio>
#include <memory>

namespace
{

constexpr int kRowsPerPhase = 5;

int fail(const QString& what)
{
    std::fprintf(stderr, "ledger_holder: %s\n", what.toUtf8().constData());
    return 2;
}

void waitForFile(const QString& path)
{
    while (!QFileInfo::exists(path))
        QThread::msleep(5);
}

// Adds rows first..first+kRowsPerPhase-1 to a ledger, each reported once committed.
QString addRows(platform::DataSource& source, const char* ledger, qint64 first)
{
    for (qint64 row = first; row < first + kRowsPerPhase; ++row) {
        const auto added = source.recordset()->addRecord(crashsafety::rowValues(row));
        if (!added)
            return added.error().detail;
        if (!testsupport::reportLine(QByteArray(ledger) + ' ' + QByteArray::number(row)))
            return QStringLiteral("standard output closed");
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return fail(QStringLiteral("usage: ledger_holder <drive C folder> <file>"));
    const QString drive = QString::fromLocal8Bit(argv[1]);
    platform::setDriveRoot(QLatin1Char('C'), drive);
    const QString file = QString::fromLocal8Bit(argv[2]);

    auto deposits = std::make_unique<platform::DataSource>();
    auto withdrawals = std::make_unique<platform::DataSource>();
    deposits->setDatabaseName(file);
    deposits->setRecordSource(QStringLiteral("versamenti"));
    withdrawals->setDatabaseName(file);
    withdrawals->setRecordSource(QStringLiteral("prelievi"));
    for (platform::DataSource* source : {deposits.get(), withdrawals.get()}) {
        if (const auto status = source->refresh(); !status)
            return fail(status.error().detail);
    }
    testsupport::reportLine("pronto");

    for (int phase = 1; phase <= 2; ++phase) {
        if (phase == 2) {
            waitForFile(drive + QStringLiteral("/continua"));
            for (platform::DataSource* source : {deposits.get(), withdrawals.get()}) {
                if (const auto status = source->refresh(); !status)
                    return fail(status.error().detail);
            }
        }
        const qint64 first = 1 + (phase - 1) * kRowsPerPhase;
        for (const auto& [source, ledger] :
             {std::pair{deposits.get(), "versamenti"}, std::pair{withdrawals.get(), "prelievi"}}) {
            if (const QString failed = addRows(*source, ledger, first); !failed.isEmpty())
                return fail(failed);
        }
        testsupport::reportLine("fase " + QByteArray::number(phase));
    }

    waitForFile(drive + QStringLiteral("/chiudi"));
    withdrawals.reset();
    deposits.reset();
    testsupport::reportLine("chiuso");
    return 0;
}
