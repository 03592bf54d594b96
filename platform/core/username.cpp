/*
 * Looks up the effective user in the system's user database and copies the name out whole, or not
 * at all when it does not fit.
 */
#include "platform/core/username.h"

#include <cstring>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace platform
{

int getUserName(char* buffer, std::int32_t* count)
{
    if (!buffer || !count || *count <= 0) {
        if (count)
            *count = 0;
        return 0;
    }
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit, hence the fallback size.
    std::vector<char> work(size > 0 ? size_t(size) : 16384);
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &pw, work.data(), work.size(), &found) != 0 || !found ||
        !found->pw_name) {
        *count = 0;
        return 0;
    }
    const std::size_t length = std::strlen(found->pw_name);
    // A name of 5 characters needs a count of at least 6.
    if (length + 1 > std::size_t(*count)) {
        *count = 0;
        return 0;
    }
    std::memcpy(buffer, found->pw_name, length + 1);
    *count = std::int32_t(length + 1);
    return 1;
}

} // namespace platform
