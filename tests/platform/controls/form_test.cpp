// A form the window system minimises is shown again at once (the frames under a real window
// manager are in tests/app/windowframe_test.cpp).
#include "platform/controls/form.h"

#include <QTest>
#include <gtest/gtest.h>

namespace
{

TEST(FormMinimised, StaysShownAtOnce)
{
    platform::Form form;
    form.setClientSizeTwips(3000, 2000);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.isMinimized(); }, 5000));
    EXPECT_TRUE(form.isVisible());
}

} // namespace
