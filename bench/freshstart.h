#pragma once

namespace bench
{

// The program started anew on an empty account, measured in a process of its own: the
// benchmark's binary run with a flag opens the main window offscreen on a drive whose three
// accounts are empty, turns the events once (its first idle, as the switch cases measure theirs)
// and prints its resident memory in megabytes.

// Whether the command line asks for that run; if it does, makes it and ends the process with its
// exit status, so nothing of the benchmarks runs in the child.
void runFreshStartIfAsked(int argc, char** argv);

// Runs this binary so and returns the child's figure, or -1 with the reason on standard error.
double freshStartResidentMegabytes();

} // namespace bench
