// Runs the edit menus over a small sound map built from the input, on a list and in a mode
// from the input, with keys from the input; whatever the keys choose, every reference of
// the map must still be sound afterwards and no kind may pass the record limit. The menus of
// things and sectors touch no line, side or vertex: after them the soundness check must
// find no fault it did not find before (the others set flags, side numbers and positions
// as the user asks).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "../tests/support/map_invariant.h"
#include "check/soundness.h"
#include "map/object_kind.h"
#include "edit/selection.h"
#include "map/catalogue.h"
#include "map/map_data.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "props/edit_menus.h"
#include "support/fuzz_input.h"
#include "support/fuzz_sound.h"
#include "support/script_end.h"

namespace {

// -1 or a number below `count`.
int16_t reference(FuzzInput& in, int count) {
    return static_cast<int16_t>(fuzz_reference(in, count));
}

// Each character takes one byte, and a second when the first is not a multiple of 3. Bytes 4 and
// 27 give 'B', while byte 6 alone gives a zero. Zeros can fall between letters, and a name that
// fills all eight characters has no terminator.
void name_from(FuzzInput& in, char (&field)[8]) {
    for (char& c : field) {
        c = static_cast<char>(in.byte() % 3 == 0 ? 0 : 'A' + in.byte() % 26);
    }
}

void build_map(FuzzInput& in) {
    map_data = MapData{};
    int things = in.byte() % 8;
    int vertexes = in.byte() % 12;
    int sectors = in.byte() % 6;
    int sides = in.byte() % 12;
    int lines = vertexes > 0 ? in.byte() % 12 : 0;
    for (int i = 0; i < things; ++i) {
        Thing t;
        t.x = static_cast<int16_t>(in.word());
        t.y = static_cast<int16_t>(in.word());
        t.type = static_cast<int16_t>(in.word());
        t.flags = static_cast<int16_t>(in.word());
        t.angle = static_cast<int16_t>(in.word());
        map_data.things.push_back(t);
    }
    for (int i = 0; i < vertexes; ++i) {
        map_data.vertexes.push_back(
            {static_cast<int16_t>(in.word()), static_cast<int16_t>(in.word())});
    }
    for (int i = 0; i < sectors; ++i) {
        Sector s;
        s.floor_height = static_cast<int16_t>(in.word());
        s.tag = static_cast<int16_t>(in.byte() % 4);
        name_from(in, s.floor_texture);
        name_from(in, s.ceil_texture);
        map_data.sectors.push_back(s);
    }
    for (int i = 0; i < sides; ++i) {
        SideDef s;
        s.sector = reference(in, sectors);
        name_from(in, s.middle_texture);
        map_data.sides.push_back(s);
    }
    for (int i = 0; i < lines; ++i) {
        LineDef l;
        l.vertex1 = static_cast<int>(in.byte() % vertexes);
        l.vertex2 = static_cast<int>(in.byte() % vertexes);
        l.side1 = reference(in, sides);
        l.side2 = reference(in, sides);
        l.flags = static_cast<uint16_t>(in.word());
        l.tag = static_cast<int16_t>(in.byte() % 4);
        map_data.lines.push_back(l);
    }
}

const char* const KEY_NAMES[] = {"Enter", "Esc", "Backspace", "Tab", "Space", "Up", "Down",
                                 "PgUp",  "PgDn", "-", "0", "1", "2", "3", "4", "5", "6",
                                 "7",     "8",    "9", "a", "s", "f", "z"};
constexpr int KEY_NAME_COUNT = sizeof KEY_NAMES / sizeof KEY_NAMES[0];

void run(FuzzInput& in) {
    build_map(in);
    texture_catalogue.textures = {"-", "AASHITTY", "STARTAN3"};
    texture_catalogue.flats = {"FLAT19", "F_SKY1"};
    if (in.byte() % 4 == 0) {
        texture_catalogue = TextureCatalogue{};
    }
    const int modes[] = {1, 2, 3, 4, 5, 0};
    int mode = modes[in.byte() % 6];
    SelectionList list;
    int listed = in.byte() % 5;
    for (int i = 0; i < listed; ++i) {
        int n = in.byte() % 16 - 1;   // sometimes a number that names nothing
        if (!selection_contains(list, n)) {
            selection_add(list, n);
        }
    }
    std::string script = "nomouse\n";
    while (!in.done()) {
        script += std::string("key ") + KEY_NAMES[in.byte() % KEY_NAME_COUNT] + "\n";
    }
    input_script_load_text(script.c_str());
    gfx_open();
    pointer_reset();
    const SoundnessKinds sound_before = check_soundness_kinds();
    try {
        edit_objects(0, 30, mode, list);
    } catch (const ScriptEnded&) {
    }
    if (!map_invariant_fault().empty()) {
        std::abort();
    }
    if (mode == OBJ_THING || mode == OBJ_SECTOR) {
        fuzz_no_new_fault(sound_before, "the menus of mode " + std::to_string(mode));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    script_end_hook_once();
    input_reset();
    FuzzInput in{data, size};
    run(in);
    return 0;
}
