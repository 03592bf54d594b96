// A save of the rules killed at any instant leaves the rules file as one of the lists written
// whole (never a part of one), and no temporary that the next start would read as rules: a child
// writes two lists in turn and is killed with SIGKILL at moments drawn from a fixed seed.
#include "categories/categoryrules.h"
#include "platform/core/programpath.h"
#include "support/driveroot.h"
#include "support/reportingchild.h"

#include <QDir>
#include <QFile>
#include <chrono>
#include <gtest/gtest.h>
#include <random>
#include <thread>

namespace
{

using testsupport::ReportingChild;

TEST(RulesSaveKilled, LeavesOneWholeListOfRules)
{
    testsupport::DriveRoot drive;
    drive.createAccounts();
    const QVector<categories::CategoryRule> longer = categories::defaultCategoryRules();
    const QVector<categories::CategoryRule> shorter = longer.mid(0, 3);
    std::mt19937 random(20260104);
    std::uniform_int_distribution<int> pause(0, 20000);
    for (int kill = 0; kill < 12; ++kill) {
        ReportingChild child(RULESSAVE_CHILD, {drive.path().toLocal8Bit()});
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(
            child.waitForLine("pronto", ReportingChild::Clock::now() + std::chrono::seconds(30)));
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        ASSERT_TRUE(child.killAndReap()) << "the child stopped by itself";
        const auto read = categories::readCategoryRulesFile();
        ASSERT_TRUE(read.ok()) << read.error().userMessage.toStdString();
        if (!read.value())
            continue; // killed before the first save was in place
        EXPECT_TRUE(*read.value() == longer || *read.value() == shorter)
            << "kill " << kill << ": " << read.value()->size() << " rules";
    }
    // The temporaries of writers that died are left beside the file, under another name.
    const QStringList names =
        QDir(platform::hostPath(QStringLiteral("C:\\Quilvarasto"))).entryList(QDir::Files);
    EXPECT_EQ(names.count(QStringLiteral("categorie.txt")), 1);
}

} // namespace
