#include "app/startup.h"
#include "platform/core/nocoredump.h"

int main(int argc, char** argv)
{
    platform::forbidCoreDumps();
    return app::Startup::main(argc, argv);
}
