// No core dumps: the function marks the process not dumpable and sets its core limit to 0, and the
// three programs (the window, the set-up, the data tool) do so first thing. Each real program is
// started with a core limit as high as this process may give it, its standard output a pipe that
// is already full, so its first write waits and it can be looked at while it runs: its limit reads
// 0 in /proc, and killed by SIGABRT it leaves no core, where a child that does not forbid them
// (sleep) does.
#include "platform/core/nocoredump.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

// Generous, for a loaded machine and sanitizer builds.
constexpr int kWaitMs = 60000;

// The core size limit, soft and hard, as /proc shows it for a process ("0", "unlimited"); empty
// once the process is gone.
std::optional<std::pair<QString, QString>> coreLimitOf(pid_t pid)
{
    QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
    if (!limits.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : limits.readAll().split('\n')) {
        if (!line.startsWith("Max core file size"))
            continue;
        const QStringList fields = QString::fromLatin1(line.mid(int(sizeof "Max core file size")))
                                       .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() >= 2)
            return std::pair{fields[0], fields[1]};
    }
    return std::nullopt;
}

// A program started in a folder of its own, with the highest core limit this process may give
// and standard output a full pipe: it runs until its first write to standard output, and waits
// there until it is killed.
class StalledChild
{
public:
    StalledChild(const QString& program, const QStringList& arguments, const QString& folder)
    {
        std::vector<QByteArray> texts{QFile::encodeName(program)};
        for (const QString& argument : arguments)
            texts.push_back(argument.toLocal8Bit());
        std::vector<QByteArray> environment{"HOME=" + QFile::encodeName(folder),
                                            "PATH=" + qgetenv("PATH"),
                                            QByteArrayLiteral("QT_QPA_PLATFORM=offscreen")};
        std::vector<char*> argv, envp;
        for (QByteArray& text : texts)
            argv.push_back(text.data());
        argv.push_back(nullptr);
        for (QByteArray& text : environment)
            envp.push_back(text.data());
        envp.push_back(nullptr);
        const QByteArray where = QFile::encodeName(folder);
        const QByteArray errors = QFile::encodeName(folder + QStringLiteral("/stderr.txt"));
        if (::pipe2(output_, O_CLOEXEC) != 0)
            return;
        fillPipe(output_[1]);
        // Only calls that are safe between fork and exec in a process with threads.
        pid_ = ::fork();
        if (pid_ == 0) {
            rlimit most{};
            ::getrlimit(RLIMIT_CORE, &most);
            most.rlim_cur = most.rlim_max = RLIM_INFINITY;
            if (::setrlimit(RLIMIT_CORE, &most) != 0) {
                ::getrlimit(RLIMIT_CORE, &most);
                most.rlim_cur = most.rlim_max;
                ::setrlimit(RLIMIT_CORE, &most);
            }
            const int nothing = ::open("/dev/null", O_RDONLY);
            const int log = ::open(errors.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (::chdir(where.constData()) != 0 || nothing < 0 || log < 0 ||
                ::dup2(nothing, 0) < 0 || ::dup2(output_[1], 1) < 0 || ::dup2(log, 2) < 0)
                ::_exit(127);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
    }

    ~StalledChild()
    {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        for (const int fd : output_)
            if (fd >= 0)
                ::close(fd);
    }

    pid_t pid() const { return pid_; }

    // Whether it still runs, without waiting for it.
    bool running()
    {
        if (reaped_ || pid_ <= 0)
            return false;
        if (::waitpid(pid_, &status_, WNOHANG) == pid_)
            reaped_ = true;
        return !reaped_;
    }

    // Sends the signal and gives the wait status it ended with.
    int endWith(int signal)
    {
        if (running()) {
            ::kill(pid_, signal);
            ::waitpid(pid_, &status_, 0);
            reaped_ = true;
        }
        return status_;
    }

    // The core limit it runs with once it reads 0 soft and hard (not before the child has set
    // the one it is given: that begins at this process's soft 0 of a system without cores), or
    // as it stands when the time is up or the child has ended.
    std::optional<std::pair<QString, QString>> settledCoreLimit()
    {
        std::optional<std::pair<QString, QString>> limit;
        for (int waited = 0; waited < kWaitMs && running(); waited += 20) {
            limit = coreLimitOf(pid_);
            if (limit && limit->first == QLatin1String("0") && limit->second == QLatin1String("0"))
                return limit;
            QThread::msleep(20);
        }
        return limit;
    }

private:
    // A pipe as small as it can be, filled to the brim: the next write into it waits.
    static void fillPipe(int fd)
    {
        ::fcntl(fd, F_SETPIPE_SZ, 4096);
        const int flags = ::fcntl(fd, F_GETFL);
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        const std::vector<char> chunk(4096, 'x');
        while (::write(fd, chunk.data(), chunk.size()) > 0) {
        }
        // The child shares the flags: it must wait, not be told to try again.
        ::fcntl(fd, F_SETFL, flags);
    }

    int output_[2] = {-1, -1};
    pid_t pid_ = -1;
    int status_ = 0;
    bool reaped_ = false;
};

// What a child that does not forbid core dumps (sleep) shows here: the core limit it was given,
// and whether, aborted, it left a core. With a limit of 0 given, a program's 0 is not its own
// doing; where the system keeps no cores at all, that a program leaves none says nothing.
struct Probe {
    std::pair<QString, QString> limit;
    bool leftCore = false;
};

const Probe& probe()
{
    static const Probe seen = [] {
        Probe result;
        QTemporaryDir folder;
        StalledChild sleeper(QStringLiteral("/bin/sleep"), {QStringLiteral("60")}, folder.path());
        QThread::msleep(200);
        result.limit = coreLimitOf(sleeper.pid()).value_or(std::pair<QString, QString>());
        const int status = sleeper.endWith(SIGABRT);
        result.leftCore = WIFSIGNALED(status) && WCOREDUMP(status);
        return result;
    }();
    return seen;
}

TEST(ForbidCoreDumps, MarksTheProcessNotDumpableAndItsCoreLimitZero)
{
    // In a child of its own, so that this test process keeps its settings.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit some{4096, RLIM_INFINITY};
        ::getrlimit(RLIMIT_CORE, &some);
        some.rlim_cur = some.rlim_max;
        ::setrlimit(RLIMIT_CORE, &some);
        ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
        if (!platform::forbidCoreDumps())
            ::_exit(1);
        rlimit after{};
        ::getrlimit(RLIMIT_CORE, &after);
        if (::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 0)
            ::_exit(2);
        ::_exit(after.rlim_cur == 0 && after.rlim_max == 0 ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the call failed, 2: still dumpable, 3: a core limit";
}

struct Program {
    const char* name;
    const char* binary;
};

const Program kPrograms[] = {
    {"Window", PROGRAM_BINARY},
    {"Setup", SETUP_BINARY},
    {"DataTool", DATATOOL_BINARY},
};

class ProgramCoreDump : public testing::TestWithParam<Program>
{
};

TEST_P(ProgramCoreDump, RunsWithACoreLimitOfZeroAndAbortedLeavesNoCore)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    if (probe().limit.first.isEmpty() || probe().limit.first == QLatin1String("0"))
        GTEST_SKIP() << "this process can give its children no core limit above 0";
    if (!probe().leftCore)
        std::printf("This system keeps no core dumps: the abort below shows nothing more.\n");
    StalledChild child(QLatin1String(GetParam().binary), {QStringLiteral("--version")},
                       folder.path());
    ASSERT_GT(child.pid(), 0);
    const auto limit = child.settledCoreLimit();
    QFile errors(folder.filePath(QStringLiteral("stderr.txt")));
    errors.open(QIODevice::ReadOnly);
    ASSERT_TRUE(child.running()) << "ended before it could be looked at: "
                                 << errors.readAll().toStdString();
    ASSERT_TRUE(limit.has_value());
    EXPECT_EQ(limit->first, QStringLiteral("0"));
    EXPECT_EQ(limit->second, QStringLiteral("0"));

    const int status = child.endWith(SIGABRT);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    EXPECT_FALSE(WCOREDUMP(status));
    const QStringList left = QDir(folder.path()).entryList({QStringLiteral("core*")}, QDir::Files);
    EXPECT_EQ(left, QStringList());
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramCoreDump, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<Program>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
