// The undo store of one editing period (editor/undo_history.h records into it): states of
// the map's five arrays, each array shared with the state before it when that kind did not
// change, the selection before and after every step, a name per step, a memory budget and
// the marker of the state that was saved.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "edit/selection.h"
#include "map/map_data.h"

// One state of the map. Consecutive states point at the same array for every kind that
// did not change between them, so a step that moved one vertex holds only the vertexes.
struct UndoMap {
    std::shared_ptr<const std::vector<Thing>> things;      // never null in a kept state
    std::shared_ptr<const std::vector<LineDef>> lines;     // shared with the state before
    std::shared_ptr<const std::vector<SideDef>> sides;     //   when the kind did not change
    std::shared_ptr<const std::vector<Vertex>> vertexes;
    std::shared_ptr<const std::vector<Sector>> sectors;
    int16_t min_x = 32767;  // the bounding box with it
    int16_t min_y = 32767;
    int16_t max_x = -32767;
    int16_t max_y = -32767;
    FeatureLevel feature_level = FeatureLevel::vanilla;  // the map's level with it
};

// What leads from one state to the next: its name and the selection on either side.
struct UndoStep {
    std::string label;               // what the user did, lower case ("delete", "rotate and scale")
    int mode_before = OBJ_THING;     // edit mode as it was before the step
    SelectionList selection_before;  // and the selection, of objects of that mode
    int mode_after = OBJ_THING;      // edit mode as the step left it
    SelectionList selection_after;   // and the selection then
};

struct UndoHistory {
    bool active = false;              // a history is kept (between undo_start and undo_clear)
    std::deque<UndoMap> states;       // the oldest kept first; states[at] is the map as it stands
    std::deque<UndoStep> steps;       // steps[k] leads from states[k] to states[k + 1]
    std::size_t at = 0;               // the current state
    long saved = 0;                   // the state the file on disk holds, -1 when none is kept
    std::size_t budget = 256u << 20;  // bytes the states and steps may hold (one step always stays)
    std::size_t bytes = 0;            // bytes they hold now
};

extern UndoHistory undo_history;

// A new history whose one state is map_data as it stands, marked as the saved state, with
// a budget of `budget` bytes.
void undo_start(std::size_t budget);
// Forgets the whole history and releases its memory; undo_record does nothing until the
// next undo_start.
void undo_clear();

// What undo_record did.
enum UndoRecorded {
    UNDO_NO_CHANGE,  // the map is as the current state holds it (or no history is kept)
    UNDO_STEP,       // the last step now ends in the map as it stands
    UNDO_STEP_GONE,  // an amended step was dropped: the map is back where it began
};

// Compares map_data with the current state and, when any record or the bounding box
// differs, adds a step named `label` (any steps that could be redone are dropped). With
// `amend` the change joins the last step instead (a drag that goes on), keeping its name
// and the selection before it. The oldest steps are dropped while the history passes its
// budget, always keeping one. Sets map_modified from the history when it changed.
UndoRecorded undo_record(const char* label, int mode_before, const SelectionList& before,
                         int mode_after, const SelectionList& after, bool amend);

// Steps back: map_data becomes the state before the last step, and mode and selection what
// they were then. False, changing nothing, when there is no step to undo.
bool undo_undo(int* mode, SelectionList* selection);
// Steps forward again after an undo: the map, mode and selection as the step left them.
// False when there is nothing to redo.
bool undo_redo(int* mode, SelectionList* selection);

// The name of the step undo_undo would take back, or of the one undo_redo would carry out
// again; null when there is none.
const char* undo_label();
const char* redo_label();

// The current state is what the file holds now.
void undo_mark_saved();
// True unless the map stands in the state last saved (or loaded): the map_modified that
// follows the history.
bool undo_modified();
