// The one shape of a failure the program recovers from: whether the step was done and, when
// not, the user's message. Every layer returns it; the caller shows the message and decides.
#pragma once

#include <string>

struct Status {
    bool ok = false;      // the step was done
    std::string message;  // why not, fit for a message box or the console; when ok, empty
                          //   unless the step has a warning to pass on
};
