#pragma once

namespace app
{

// The program's start-up: checks that the data and the password setting are in place, asks for the
// access password and, once it is accepted, opens the main window.
struct Modulo1 {
    // The program takes no command line options: argv[0] alone reaches the toolkit.
    static int main(int argc, char** argv);
};

} // namespace app
