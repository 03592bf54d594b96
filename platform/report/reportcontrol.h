#pragma once

#include "platform/core/result.h"

#include <QString>
#include <cstdint>

namespace platform
{

// What window code sets on a report engine: members keep their values from one run to the next
// until set again, and setAction(RunReport) runs the report with the members as they stand.
class ReportControl
{
public:
    // What setAction does; the values are the numbers the window code has always passed.
    enum Action : std::int16_t { NoAction = 0, RunReport = 1 };
    // Where a run's output goes.
    enum Destination : std::int32_t { PreviewWindow = 0 };

    virtual ~ReportControl() = default;

    // The preview window's size and place on the screen, in screen pixels.
    virtual void setWindowWidth(std::int16_t pixels) = 0;
    virtual void setWindowHeight(std::int16_t pixels) = 0;
    virtual void setWindowLeft(std::int16_t pixels) = 0;
    virtual void setWindowTop(std::int16_t pixels) = 0;

    // The template the next run uses, a program path.
    virtual void setReportFileName(const QString& programPath) = 0;
    // The record-selection formula of the next run (formula.h); empty selects every record.
    virtual void setSelectionFormula(const QString& formula) = 0;
    // Where the output goes: PreviewWindow, on screen, is the one there is.
    virtual void setDestination(std::int32_t destination) = 0;

    // RunReport runs the report; NoAction does nothing; any other number is refused. A failed
    // run changes nothing and says why.
    virtual Status setAction(std::int16_t action) = 0;
};

} // namespace platform
