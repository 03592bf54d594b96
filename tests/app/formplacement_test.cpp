// The two forms of the program as the window system gets them: a fixed dialog frame with the
// close box only, no taskbar entry, a size nobody changes, and centred on the screen when shown.
#include "app/logindialog.h"
#include "mainwindow/mainwindow.h"
#include "support/driveroot.h"
#include "support/messagerecorder.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace
{

struct FormCase {
    const char* name;
    std::function<std::unique_ptr<QDialog>()> make;
    QSize size;
};

const FormCase kForms[] = {
    {"MainWindow", [] { return std::make_unique<mainwindow::MainWindow>(); }, QSize(865, 417)},
    {"Login", [] { return std::make_unique<app::LoginDialog>(); }, QSize(250, 106)},
};

class FormPlacement : public testing::TestWithParam<FormCase>
{
protected:
    void SetUp() override { drive.createAccounts(); }

    testsupport::DriveRoot drive;
    testsupport::MessageRecorder messages;
};

TEST_P(FormPlacement, HasAFixedFrameNoTaskbarEntryAndOpensCentred)
{
    const std::unique_ptr<QDialog> form = GetParam().make();
    const Qt::WindowFlags flags = form->windowFlags();
    // A tool window: the window system lists it in no taskbar.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(form->isSizeGripEnabled());
    EXPECT_EQ(form->minimumSize(), GetParam().size);
    EXPECT_EQ(form->maximumSize(), GetParam().size);

    // Placed anywhere before it shows: the centring replaces it.
    form->move(7, 9);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint off = form->geometry().center() - screen.center();
    // Within the few pixels the test platform moves a window wider than its screen (the main
    // window on its 800 pixels) back from where it is put.
    EXPECT_LE(std::abs(off.x()), 4) << off.x();
    EXPECT_LE(std::abs(off.y()), 4) << off.y();
    // A resize asked of it leaves it as it is.
    form->resize(GetParam().size + QSize(100, 60));
    EXPECT_EQ(form->size(), GetParam().size);
    EXPECT_EQ(messages.texts, QStringList());
}

INSTANTIATE_TEST_SUITE_P(Forms, FormPlacement, testing::ValuesIn(kForms),
                         [](const testing::TestParamInfo<FormCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
