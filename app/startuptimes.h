#pragma once

#include <functional>

class QWidget;

namespace app
{

// Calls call once, when the window has had its first paint and the event loop has then handled
// what was queued by then: the window shown and answering, as the user first sees it.
void whenIdleAfterFirstPaint(QWidget* window, std::function<void()> call);

// Time stamps of the start-up for whoever measures how long the user waits at the login, asked
// for with the environment variable GESTIONE_CC_TEMPI=1; without it every call does nothing and
// the program writes nothing more. Each stamp is one line on standard error,
//     gestione-cc tempi: <step> <seconds>
// the seconds read from the system's monotonic clock (CLOCK_MONOTONIC), so an outside program
// reading the same clock can set them against its own (a key sent to the login, say).
namespace startuptimes
{

// Whether the stamps were asked for.
bool wanted();

// Writes one stamp now.
void stamp(const char* step);

// Stamps "primo-disegno" at the window's first paint and "inattivo" when it is idle after it.
void stampIdleAfterFirstPaint(QWidget* window);

} // namespace startuptimes
} // namespace app
