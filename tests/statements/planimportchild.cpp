// The import the kill test kills: plans a statement of many movements against one account file
// and applies it, the window's and the data tool's own path.
//
//   planimport_child <host folder of drive C> <program path of the file> <run> <movements>
//
// Prints "pronto" once the plan is made, just before the import begins, and "fatto" once it is
// committed. Movement i of run r is dated 2026-01-01 plus i % 365 days, holds i + 1 cents and is
// described "IMPORTAZIONE r i". Exits 2 on any failure, after printing it on standard error.
#include "platform/core/programpath.h"
#include "statements/importplan.h"
#include "support/reportline.h"

#include <QByteArray>
#include <QString>
#include <cstdio>

namespace
{

int fail(const QString& what)
{
    std::fprintf(stderr, "planimport_child: %s\n", what.toUtf8().constData());
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
        return fail(QStringLiteral("usage: planimport_child <drive C folder> <file> <run> <count>"));
    platform::setDriveRoot(QLatin1Char('C'), QString::fromLocal8Bit(argv[1]));
    const QString file = QString::fromLocal8Bit(argv[2]);
    const QByteArray run = argv[3];
    const int count = QByteArray(argv[4]).toInt();

    statements::StatementRead read;
    read.format = QStringLiteral("CSV");
    read.movements.reserve(count);
    const QDate first(2026, 1, 1);
    for (int i = 0; i < count; ++i) {
        statements::Movement m;
        m.place.line = i + 2;
        m.date = first.addDays(i % 365);
        m.cents = i + 1;
        m.description = QStringLiteral("IMPORTAZIONE %1 %2").arg(QString::fromLatin1(run)).arg(i);
        read.movements.push_back(std::move(m));
    }
    const auto plan = statements::planImport(file, std::move(read), statements::ImportTarget::Auto);
    if (!plan)
        return fail(plan.error().userMessage + QLatin1Char(' ') + plan.error().detail);
    if (!testsupport::reportLine("pronto"))
        return fail(QStringLiteral("standard output closed"));
    const auto applied = statements::applyImport(file, plan.value(), QDateTime::currentDateTime());
    if (!applied)
        return fail(applied.error().userMessage + QLatin1Char(' ') + applied.error().detail);
    if (!testsupport::reportLine("fatto"))
        return fail(QStringLiteral("standard output closed"));
    return 0;
}
