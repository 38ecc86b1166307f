// How the editor tells a refused edit.
#include "ui/refusal.h"

#include <cstdio>

#include "ui/dialog.h"

void refusal_show(const Status& refused) {
    if (!refused.message.empty()) {
        std::fprintf(stderr, "%s\n", refused.message.c_str());
    }
    dialog_confirm(false, refused.message.empty() ? "Not done" : refused.message.c_str());
}
