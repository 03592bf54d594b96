// The frames of the main window and the login under a real window manager, openbox on Xvfb: the
// frame offers closing and none of maximising, resizing or full screen, and a form the window
// manager minimises (as its minimise box does) is in view again at once, since it has no taskbar
// entry to come back from. Skipped where Xvfb, openbox or the X utilities are missing.
#include "support/driveroot.h"
#include "support/reportingchild.h"

#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <chrono>
#include <gtest/gtest.h>

namespace
{

using testsupport::ReportingChild;
using Clock = ReportingChild::Clock;

// Generous, for a loaded machine and sanitizer builds.
constexpr auto kTimeout = std::chrono::seconds(60);
const char* const kPrograms[] = {"Xvfb", "openbox", "xprop", "xdotool"};

QString missingProgram()
{
    for (const char* program : kPrograms) {
        if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
            return QLatin1String(program);
    }
    return QString();
}

// What a program of the X utilities prints, on the display DISPLAY names; empty when it fails.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QString property(const QString& window, const char* name)
{
    return run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QLatin1String(name)});
}

// Xvfb on a free display with openbox managing it, both ended with the object. Once started,
// DISPLAY names it, for the programs this process starts.
class WindowManagedDisplay
{
public:
    ~WindowManagedDisplay()
    {
        for (QProcess* process : {&manager_, &server_}) {
            process->kill();
            process->waitForFinished();
        }
    }

    // False when either would not start.
    bool start()
    {
        server_.start(QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                       QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QByteArray number;
        while (!number.endsWith('\n') && server_.waitForReadyRead(30000))
            number += server_.readAllStandardOutput();
        if (number.trimmed().isEmpty())
            return false;
        qputenv("DISPLAY", ":" + number.trimmed());
        manager_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        for (int i = 0; i < 600; ++i) {
            if (run(QStringLiteral("xprop"),
                    {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                    .contains(QLatin1String("window id")))
                return true;
            QThread::msleep(50);
        }
        return false;
    }

private:
    QProcess server_;
    QProcess manager_;
};

struct Frame {
    const char* name;
    const char* mode;
};

const Frame kFrames[] = {{"MainWindow", "finestra"}, {"Login", "accesso"}};

class WindowFrame : public testing::TestWithParam<Frame>
{
};

TEST_P(WindowFrame, OffersCloseOnlyAndMinimisedFormDidNotComeBack)
{
    if (const QString missing = missingProgram(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    WindowManagedDisplay screen;
    ASSERT_TRUE(screen.start()) << "Xvfb or openbox did not start";
    testsupport::DriveRoot drive;
    drive.createAccounts();
    ReportingChild form(FRAME_CHILD, {drive.path().toLocal8Bit(), GetParam().mode});
    ASSERT_TRUE(form.started());
    QString window;
    const auto deadline = Clock::now() + kTimeout;
    while (window.isEmpty() && Clock::now() < deadline) {
        form.readUntil(Clock::now() + std::chrono::milliseconds(100));
        for (const QByteArray& line : form.lines()) {
            if (line.startsWith("finestra "))
                window = QString::fromLatin1(line.mid(9));
        }
    }
    ASSERT_FALSE(window.isEmpty()) << "the form did not come into view";

    const QString actions = property(window, "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_TRUE(actions.contains(QLatin1String("_NET_WM_ACTION_CLOSE"))) << actions.toStdString();
    for (const char* refused : {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
                                "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_FULLSCREEN"})
        EXPECT_FALSE(actions.contains(QLatin1String(refused))) << actions.toStdString();

    // What a minimise box, a taskbar or a pager asks of the window manager.
    run(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), window});
    ASSERT_TRUE(form.waitForLine("ridotta", Clock::now() + kTimeout))
        << "the window manager did not minimise the form";
    EXPECT_TRUE(form.waitForLine("ripristinata", Clock::now() + kTimeout))
        << "the form stayed minimised";
    EXPECT_TRUE(property(window, "WM_STATE").contains(QLatin1String("Normal")));
    EXPECT_FALSE(property(window, "_NET_WM_STATE").contains(QLatin1String("HIDDEN")));
    for (const QByteArray& line : form.lines())
        EXPECT_FALSE(line.startsWith("messaggio: ")) << line.constData();
    form.killAndReap();
}

INSTANTIATE_TEST_SUITE_P(Forms, WindowFrame, testing::ValuesIn(kFrames),
                         [](const testing::TestParamInfo<Frame>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
