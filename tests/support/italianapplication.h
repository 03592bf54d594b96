#pragma once

#include <QApplication>
#include <QByteArray>

namespace testsupport
{

// The application every test process that shows widgets starts with, the test main and the
// children that run the real window alike: a QApplication on the Qt platform named here in code
// ("offscreen", or "xcb" for a display of the test's own) whatever the environment says, with the
// Italian locale set for Qt and for the program's own formats.
class ItalianApplication
{
public:
    // program stands as argv[0], the name Qt gives the application.
    explicit ItalianApplication(const char* program, const char* qtPlatform = "offscreen");
    ItalianApplication(const ItalianApplication&) = delete;
    ItalianApplication& operator=(const ItalianApplication&) = delete;

private:
    // Qt keeps argc and argv for the application's lifetime: they stand before it.
    QByteArray program_;
    QByteArray platformOption_;
    QByteArray platform_;
    int argc_;
    char* argv_[4];
    QApplication application_;
};

} // namespace testsupport
