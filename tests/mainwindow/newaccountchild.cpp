// The child the test of a killed add runs: adds one account to the data folder of a drive the
// test made, the way "Conti…" adds it (checkNewAccount on the accounts there are, then
// addNewAccount), and is killed somewhere inside the add.
//
//   newaccount_child <host folder of drive C> <number> <caption>
//
// Prints "pronto" once the account is checked, just before the add starts writing, and "fatto"
// once the add has returned. A file of the account already there is taken as the account's own,
// as the user would agree to. Exits 2 on a failure, said on standard error.
#include "ledger/accounttable.h"
#include "mainwindow/newaccount.h"
#include "platform/core/programpath.h"
#include "support/reportline.h"

#include <QCoreApplication>
#include <QString>
#include <cstdio>

namespace
{

int fail(const QString& what)
{
    std::fprintf(stderr, "newaccount_child: %s\n", what.toUtf8().constData());
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // The installed templates are found beside the executable.
    QCoreApplication application(argc, argv);
    if (argc != 4)
        return fail(QStringLiteral("usage: newaccount_child <drive C folder> <number> <caption>"));
    platform::setDriveRoot(QLatin1Char('C'), QString::fromLocal8Bit(argv[1]));
    QVector<ledger::AccountEntry> accounts = ledger::accounts();
    const auto checked = mainwindow::checkNewAccount(accounts, QString::fromLocal8Bit(argv[2]),
                                                     QString::fromUtf8(argv[3]));
    if (!checked)
        return fail(checked.error().userMessage);
    if (!testsupport::reportLine("pronto"))
        return fail(QStringLiteral("standard output closed"));
    if (const auto added = mainwindow::addNewAccount(accounts, checked.value()); !added)
        return fail(added.error().userMessage + QStringLiteral(" / ") + added.error().detail);
    if (!testsupport::reportLine("fatto"))
        return fail(QStringLiteral("standard output closed"));
    return 0;
}
