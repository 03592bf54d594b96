// The note a long step of the data tool writes on the error output: only once the step has
// lasted 300 ms, once, and never after the step is done.
#include "datatool/waitnote.h"

#include <QBuffer>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace
{

using namespace std::chrono_literals;

struct NoteCase {
    const char* name;
    std::chrono::milliseconds step;
    const char* written;
};

class WaitNoteAfter : public testing::TestWithParam<NoteCase>
{
};

TEST_P(WaitNoteAfter, ALongStepIsToldOnceAndAShortOneNot)
{
    QBuffer err;
    err.open(QIODevice::WriteOnly);
    {
        datatool::WaitNote note(
            err, QStringLiteral("Ripristino di C:\\Quilvarasto\\04827.mdb in corso…"));
        std::this_thread::sleep_for(GetParam().step);
    }
    const QByteArray after = err.data();
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(QString::fromUtf8(err.data()), QString::fromUtf8(GetParam().written));
    EXPECT_EQ(err.data(), after) << "written after the step was done";
}

void PrintTo(const NoteCase& c, std::ostream* out)
{
    *out << c.name;
}

const NoteCase kSteps[] = {
    {"Short", 20ms, ""},
    {"Long", 500ms, "Ripristino di C:\\Quilvarasto\\04827.mdb in corso…\n"},
};

INSTANTIATE_TEST_SUITE_P(Steps, WaitNoteAfter, testing::ValuesIn(kSteps),
                         [](const testing::TestParamInfo<NoteCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
