// The XDG base directories of the program's state and data.
#include "platform/user_dirs.h"

#include <cstdlib>

namespace {

// VARIABLE/plotwerk/NAME, else HOME/FALLBACK/plotwerk/NAME.
std::string base_path(const char* variable, const char* fallback, const char* name) {
    const char* base = std::getenv(variable);
    // The base directory rules take only an absolute path; a relative one is ignored.
    if (base != nullptr && base[0] == '/') {
        return std::string(base) + "/plotwerk/" + name;
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return std::string(home) + "/" + fallback + "/plotwerk/" + name;
    }
    return "";
}

}  // namespace

std::string user_state_path(const char* name) {
    return base_path("XDG_STATE_HOME", ".local/state", name);
}

std::string user_data_path(const char* name) {
    return base_path("XDG_DATA_HOME", ".local/share", name);
}
