/*
 * Passes the command line to Modulo1 and exits with its result.
 */
#include "app/modulo1.h"

int main(int argc, char** argv)
{
    return app::Modulo1::main(argc, argv);
}
