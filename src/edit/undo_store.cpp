// The undo history: recording a state by comparing the map with the last one, undo and redo
// by copying back only the kinds that differ, and the memory budget.
#include "edit/undo_store.h"

#include <cstring>
#include <type_traits>

UndoHistory undo_history;

namespace {

// The records are packed 16-bit fields and names without padding, so equal bytes are
// equal records and one memcmp compares a whole array.
template <typename Record>
bool same_records(const std::vector<Record>& a, const std::vector<Record>& b) {
    static_assert(std::has_unique_object_representations_v<Record>);
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Record)) == 0);
}

// The array of the map for the new state: the one of `last` when the kind did not change,
// else a copy.
template <typename Record>
std::shared_ptr<const std::vector<Record>> share_or_copy(
    const std::vector<Record>& live, const std::shared_ptr<const std::vector<Record>>& last) {
    if (last != nullptr && same_records(live, *last)) {
        return last;
    }
    return std::make_shared<const std::vector<Record>>(live);
}

// True when map_data holds exactly the records, bounding box and level of state `s`.
bool map_matches(const UndoMap& s) {
    return map_data.min_x == s.min_x && map_data.min_y == s.min_y && map_data.max_x == s.max_x &&
           map_data.max_y == s.max_y && map_data.feature_level == s.feature_level &&
           same_records(map_data.vertexes, *s.vertexes) &&
           same_records(map_data.things, *s.things) && same_records(map_data.lines, *s.lines) &&
           same_records(map_data.sectors, *s.sectors) && same_records(map_data.sides, *s.sides);
}

// map_data as a state, sharing with `last` (null for none) every array that is the same.
UndoMap state_of_map(const UndoMap* last) {
    UndoMap s;
    s.things = share_or_copy(map_data.things, last != nullptr ? last->things : nullptr);
    s.lines = share_or_copy(map_data.lines, last != nullptr ? last->lines : nullptr);
    s.sides = share_or_copy(map_data.sides, last != nullptr ? last->sides : nullptr);
    s.vertexes = share_or_copy(map_data.vertexes, last != nullptr ? last->vertexes : nullptr);
    s.sectors = share_or_copy(map_data.sectors, last != nullptr ? last->sectors : nullptr);
    s.min_x = map_data.min_x;
    s.min_y = map_data.min_y;
    s.max_x = map_data.max_x;
    s.max_y = map_data.max_y;
    s.feature_level = map_data.feature_level;
    return s;
}

template <typename Record>
std::size_t array_bytes(const std::shared_ptr<const std::vector<Record>>& a,
                        const std::shared_ptr<const std::vector<Record>>* shared_with) {
    if (shared_with != nullptr && *shared_with == a) {
        return 0;
    }
    return sizeof(std::vector<Record>) + a->size() * sizeof(Record);
}

// The bytes state k holds of its own: every array it does not share with state k - 1.
std::size_t state_bytes(std::size_t k) {
    const UndoHistory& h = undo_history;
    const UndoMap& s = h.states[k];
    const UndoMap* p = k > 0 ? &h.states[k - 1] : nullptr;
    return sizeof(UndoMap) + array_bytes(s.things, p != nullptr ? &p->things : nullptr) +
           array_bytes(s.lines, p != nullptr ? &p->lines : nullptr) +
           array_bytes(s.sides, p != nullptr ? &p->sides : nullptr) +
           array_bytes(s.vertexes, p != nullptr ? &p->vertexes : nullptr) +
           array_bytes(s.sectors, p != nullptr ? &p->sectors : nullptr);
}

std::size_t step_bytes(const UndoStep& step) {
    return sizeof(UndoStep) + step.label.size() +
           (step.selection_before.numbers.size() + step.selection_after.numbers.size()) *
               sizeof(int);
}

// Drops every state after the current one with the steps that lead there.
void drop_redo_branch() {
    UndoHistory& h = undo_history;
    while (h.states.size() > h.at + 1) {
        h.bytes -= state_bytes(h.states.size() - 1) + step_bytes(h.steps.back());
        h.states.pop_back();
        h.steps.pop_back();
    }
    if (h.saved > static_cast<long>(h.at)) {
        h.saved = -1;  // the saved state was undone and then replaced by a new change
    }
}

// Drops the oldest state and the step after it while the history is over its budget and
// holds more than one step.
void keep_within_budget() {
    UndoHistory& h = undo_history;
    while (h.bytes > h.budget && h.steps.size() > 1 && h.at > 0) {
        std::size_t next_before = state_bytes(1);
        h.bytes -= state_bytes(0) + step_bytes(h.steps.front());
        h.states.pop_front();
        h.steps.pop_front();
        // The next state is the oldest now: the arrays it shared are its own from here on.
        h.bytes += state_bytes(0) - next_before;
        h.at -= 1;
        h.saved = h.saved > 0 ? h.saved - 1 : -1;
    }
}

template <typename Record>
void copy_back(std::vector<Record>& live, const std::shared_ptr<const std::vector<Record>>& to,
               const std::shared_ptr<const std::vector<Record>>& from) {
    if (to != from) {
        live = *to;
    }
}

// Makes map_data state `to`; it stands in state `from` now, so only the kinds whose arrays
// differ between the two are copied.
void restore(std::size_t from, std::size_t to) {
    const UndoMap& f = undo_history.states[from];
    const UndoMap& t = undo_history.states[to];
    copy_back(map_data.things, t.things, f.things);
    copy_back(map_data.lines, t.lines, f.lines);
    copy_back(map_data.sides, t.sides, f.sides);
    copy_back(map_data.vertexes, t.vertexes, f.vertexes);
    copy_back(map_data.sectors, t.sectors, f.sectors);
    map_data.min_x = t.min_x;
    map_data.min_y = t.min_y;
    map_data.max_x = t.max_x;
    map_data.max_y = t.max_y;
    map_data.feature_level = t.feature_level;
    map_data.map_modified = static_cast<long>(to) != undo_history.saved;
}

// The selection handed back, without numbers past the objects of its kind.
SelectionList valid_selection(int mode, const SelectionList& kept) {
    SelectionList out;
    int count = map_object_count(mode);
    for (int n : kept.numbers) {
        if (n < count) {
            out.numbers.push_back(n);
        }
    }
    return out;
}

}  // namespace

void undo_start(std::size_t budget) {
    undo_clear();
    UndoHistory& h = undo_history;
    h.active = true;
    h.budget = budget;
    h.states.push_back(state_of_map(nullptr));
    h.at = 0;
    h.saved = 0;
    h.bytes = state_bytes(0);
}

void undo_clear() {
    undo_history = UndoHistory{};
}

UndoRecorded undo_record(const char* label, int mode_before, const SelectionList& before,
                         int mode_after, const SelectionList& after, bool amend) {
    UndoHistory& h = undo_history;
    if (!h.active || map_matches(h.states[h.at])) {
        return UNDO_NO_CHANGE;
    }
    drop_redo_branch();
    UndoStep step;
    if (amend && h.at > 0) {
        // The last step goes on: its end state is replaced, measured against its start.
        h.bytes -= state_bytes(h.at) + step_bytes(h.steps.back());
        h.states.pop_back();
        step = std::move(h.steps.back());
        h.steps.pop_back();
        h.at -= 1;
        if (h.saved > static_cast<long>(h.at)) {
            h.saved = -1;
        }
        if (map_matches(h.states[h.at])) {
            map_data.map_modified = undo_modified();
            return UNDO_STEP_GONE;
        }
    } else {
        step.label = label != nullptr ? label : "";
        step.mode_before = mode_before;
        step.selection_before = before;
    }
    step.mode_after = mode_after;
    step.selection_after = after;
    h.states.push_back(state_of_map(&h.states[h.at]));
    h.steps.push_back(std::move(step));
    h.at += 1;
    h.bytes += state_bytes(h.at) + step_bytes(h.steps.back());
    keep_within_budget();
    map_data.map_modified = undo_modified();
    return UNDO_STEP;
}

bool undo_undo(int* mode, SelectionList* selection) {
    UndoHistory& h = undo_history;
    if (!h.active || h.at == 0) {
        return false;
    }
    restore(h.at, h.at - 1);
    h.at -= 1;
    const UndoStep& step = h.steps[h.at];
    *mode = step.mode_before;
    *selection = valid_selection(step.mode_before, step.selection_before);
    return true;
}

bool undo_redo(int* mode, SelectionList* selection) {
    UndoHistory& h = undo_history;
    if (!h.active || h.at + 1 >= h.states.size()) {
        return false;
    }
    restore(h.at, h.at + 1);
    const UndoStep& step = h.steps[h.at];
    h.at += 1;
    *mode = step.mode_after;
    *selection = valid_selection(step.mode_after, step.selection_after);
    return true;
}

const char* undo_label() {
    const UndoHistory& h = undo_history;
    return h.active && h.at > 0 ? h.steps[h.at - 1].label.c_str() : nullptr;
}

const char* redo_label() {
    const UndoHistory& h = undo_history;
    return h.active && h.at + 1 < h.states.size() ? h.steps[h.at].label.c_str() : nullptr;
}

void undo_mark_saved() {
    if (undo_history.active) {
        undo_history.saved = static_cast<long>(undo_history.at);
    }
}

bool undo_modified() {
    return static_cast<long>(undo_history.at) != undo_history.saved;
}
