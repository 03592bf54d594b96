/*
 * Applies two process-wide memory settings before Startup creates the application or asks for a
 * password.
 */
#include "app/startup.h"
#include "platform/core/largeblocks.h"
#include "platform/core/nocoredump.h"

int main(int argc, char** argv)
{
    platform::forbidCoreDumps();
    platform::mapLargeBlocksApart();
    return app::Startup::main(argc, argv);
}
