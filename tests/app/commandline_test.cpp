// The program's command line: help, version and refusals in Italian, answered before the display
// check and the data-folder lock, so also with no display and beside a window already open.
#include "app/commandline.h"
#include "version.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

const QString kVersionLine =
    QStringLiteral("gestione-cc (Gestione Conto Corrente) " GESTIONE_CC_VERSION "\n");

struct Line {
    const char* name;
    QStringList arguments;
    int exitCode;
    QString out; // a part of what goes to standard output
    QString err; // a part of what goes to standard error
};

class CommandLine : public ::testing::TestWithParam<Line>
{
};

TEST_P(CommandLine, AnswersInItalian)
{
    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    const auto answered = app::answerCommandLine(GetParam().arguments, out, err);
    ASSERT_TRUE(answered.has_value());
    EXPECT_EQ(*answered, GetParam().exitCode);
    const QString said = QString::fromUtf8(out.data());
    const QString complained = QString::fromUtf8(err.data());
    EXPECT_TRUE(said.contains(GetParam().out)) << said.toStdString();
    EXPECT_TRUE(complained.contains(GetParam().err)) << complained.toStdString();
    EXPECT_TRUE(GetParam().exitCode == 0 ? complained.isEmpty() : said.isEmpty());
    // QCommandLineParser's own texts are English.
    for (const char* english : {"Usage", "Unknown option", "Displays", "Options:"})
        EXPECT_FALSE((said + complained).contains(QLatin1String(english))) << english;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLine,
    ::testing::Values(
        Line{"Version", {QStringLiteral("--version")}, 0, kVersionLine, QString()},
        Line{"Help", {QStringLiteral("--help")}, 0, QStringLiteral("Uso: gestione-cc"), QString()},
        Line{"ShortHelp",
             {QStringLiteral("-h")},
             0,
             QStringLiteral("mostra la versione ed esce"),
             QString()},
        Line{"UnknownOption",
             {QStringLiteral("--verbose")},
             2,
             QString(),
             QStringLiteral("gestione-cc: opzione sconosciuta «--verbose».\nPer l'aiuto: "
                            "gestione-cc --help\n")},
        Line{"UnknownBesideHelp",
             {QStringLiteral("--help"), QStringLiteral("-x")},
             2,
             QString(),
             QStringLiteral("opzione sconosciuta «-x»")},
        Line{"Argument",
             {QStringLiteral("04827.mdb")},
             2,
             QString(),
             QStringLiteral("argomento non previsto «04827.mdb»")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineStart, NoArgumentsStartsTheWindow)
{
    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    EXPECT_FALSE(app::answerCommandLine(QStringList(), out, err).has_value());
}

// The real program in a home of its own: no display at all, then a window waiting at its login
// (holding the data folder's lock) while a second start asks for help.
class ProgramCommandLine : public ::testing::Test
{
protected:
    QProcessEnvironment environment(bool display) const
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        if (display)
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }
    // Runs a program to its end: exit code, standard output, standard error.
    std::tuple<int, QString, QString> run(const QString& program, const QStringList& arguments,
                                          bool display, const QByteArray& input = {}) const
    {
        QProcess process;
        process.setProcessEnvironment(environment(display));
        process.start(program, arguments);
        process.write(input);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(30000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }
    QTemporaryDir home;
};

TEST_F(ProgramCommandLine, AnswersWithoutADisplayAndBesideAnOpenWindow)
{
    const QString program = QStringLiteral(PROGRAM_BINARY);
    const auto [versionCode, version, versionErr] =
        run(program, {QStringLiteral("--version")}, false);
    EXPECT_EQ(versionCode, 0) << versionErr.toStdString();
    EXPECT_EQ(version, kVersionLine);

    const auto [setupCode, setupOut, setupErr] =
        run(QStringLiteral(SETUP_BINARY), {QStringLiteral("--password-stdin")}, false,
            "password di prova\n");
    ASSERT_EQ(setupCode, 0) << setupErr.toStdString();
    QProcess window;
    window.setProcessEnvironment(environment(true));
    window.start(program, {});
    ASSERT_TRUE(window.waitForStarted());
    // The window holds the lock (a QLockFile in the data folder) from before its login on.
    const QString lock = home.filePath(
        QStringLiteral(".local/share/gestione-cc/drive_c/Quilvarasto/.gestione-cc.lock"));
    for (int tries = 0; tries < 300 && !QFile::exists(lock); ++tries)
        ASSERT_FALSE(window.waitForFinished(100)) << window.readAllStandardError().toStdString();
    ASSERT_TRUE(QFile::exists(lock));

    const auto [helpCode, help, helpErr] = run(program, {QStringLiteral("--help")}, true);
    EXPECT_EQ(helpCode, 0) << helpErr.toStdString();
    EXPECT_TRUE(help.startsWith(QStringLiteral("Uso: gestione-cc"))) << help.toStdString();
    window.kill();
    window.waitForFinished();
}

} // namespace
