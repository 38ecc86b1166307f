// Every test process gets a state folder of its own before any test runs: an editor run
// in-process would otherwise offer, write or remove recovery files in the user's real one.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

struct PrivateStateFolder {
    std::string dir;   // the folder XDG_STATE_HOME names for this process; "" if none made
    PrivateStateFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "plotwerk-state-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data()) != nullptr) {
            dir = buf.data();
        }
        // Without a folder of its own the process gets none at all: a relative value is
        // ignored, and HOME must not be reached either.
        setenv("XDG_STATE_HOME", dir.empty() ? "/nonexistent-plotwerk-state" : dir.c_str(), 1);
    }
    ~PrivateStateFolder() {
        if (!dir.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    }
};

const PrivateStateFolder private_state_folder;

}  // namespace
