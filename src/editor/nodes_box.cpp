// The editor's side of node building: the notice and close button around the builder's run,
// and what the save command tells of its outcome.
#include "editor/nodes_box.h"

#include <vector>

#include "platform/input.h"
#include "platform/process.h"
#include "shell/terminal_text.h"
#include "ui/dialog.h"

NodesState nodes_state;

namespace {

void notice_show(void*) {
    dialog_notice("Building nodes...");
    input_close_requested();  // a close pressed before the save is the main loop's Esc
}

bool poll_close(void*) {
    return !input_close_requested();
}

}  // namespace

NodesWatch nodes_box_watch() {
    return NodesWatch{notice_show, poll_close, nullptr};
}

void nodes_box_failure(const NodesResult& result, const std::string& consequence) {
    dialog_message_lines(
        result.status.message + ": " + consequence,
        process_last_lines(result.output, DIALOG_MESSAGE_LINES - 1, DIALOG_MESSAGE_WIDTH));
}

void nodes_after_save(const std::string& name) {
    const NodesResult r = nodes_build_saved(name, nodes_box_watch());
    report_print(r.report);
    switch (r.outcome) {
        case NodesOutcome::MISSING:
            if (!nodes_state.missing_told) {
                nodes_state.missing_told = true;
                dialog_confirm(false,
                               (r.status.message + ": the map was saved without nodes").c_str());
            }
            break;
        case NodesOutcome::FAILED:
            nodes_box_failure(r, "the map was saved without nodes");
            break;
        case NodesOutcome::BUILT:
        case NodesOutcome::SKIPPED:
        case NodesOutcome::CANCELLED:
            break;
    }
}
