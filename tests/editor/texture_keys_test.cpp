// The texture keys through the editor's main loop: [ ] and their Shift and Ctrl forms step
// a line's first side or a sector's flats through the browser's order, presses on the same
// object make one undo step, and B opens the browser.
#include "editor/texture_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/undo_history.h"
#include "map/catalogue.h"
#include "map/map_data.h"
#include "props/texture_browser.h"
#include "support/editor_script.h"
#include "support/map_builder.h"

namespace {

std::string name_of(const char (&field)[8]) {
    return std::string(field, strnlen(field, 8));
}

struct TextureKeysTest : ::testing::Test {
    void SetUp() override {
        // The catalogue's order; STARTAN3 and the room's flats are in it, "-" first.
        texture_catalogue.textures = {"-", "AAA", "BBB", "STARTAN3", "ZZZ"};
        texture_catalogue.flats = {"CEIL3_5", "F1", "FLOOR4_8", "G2"};
        editor_room_with_things();
    }
    void TearDown() override {
        // The scripts end inside the editor, whose history would go on into later tests.
        history_end();
        map_builder_reset();
        editor_state = {};
        catalogue_free();
        browser_cache_free();
    }
    // Lines mode with the north wall (line 1, side 1) highlighted, then `keys`.
    void on_north_wall(const std::string& keys) {
        ASSERT_FALSE(editor_run_script("key 1\nkey l\n" + editor_mouse(64, 128) + keys));
    }
    const SideDef& north() const { return map_data.sides[1]; }
};

TEST_F(TextureKeysTest, StepKeysMoveThroughTheBrowsersOrder) {
    struct Case { const char* keys; const char* middle; const char* upper; const char* lower; };
    const Case cases[] = {
        {"key ]\n", "ZZZ", "-", "-"},
        {"key ] ]\n", "-", "-", "-"},            // past the end to "-", the first
        {"key [\n", "BBB", "-", "-"},
        {"key [ [ [ [ [\n", "STARTAN3", "-", "-"},   // once round
        {"key }\n", "STARTAN3", "AAA", "-"},
        {"key {\n", "STARTAN3", "ZZZ", "-"},
        {"key Ctrl+]\n", "STARTAN3", "-", "AAA"},
        {"key Ctrl+[ Ctrl+[\n", "STARTAN3", "-", "STARTAN3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        editor_room_with_things();
        on_north_wall(c.keys);
        EXPECT_EQ(name_of(north().middle_texture), c.middle);
        EXPECT_EQ(name_of(north().upper_texture), c.upper);
        EXPECT_EQ(name_of(north().lower_texture), c.lower);
        EXPECT_EQ(name_of(map_data.sides[0].middle_texture), "STARTAN3") << "another wall changed";
        // Once round is the map as loaded again, which the history knows.
        EXPECT_EQ(map_data.map_modified, std::string(c.keys) != "key [ [ [ [ [\n");
    }
}

TEST_F(TextureKeysTest, PressesOnOneObjectAreOneUndoStep) {
    // Three steps, one undo: the wall is as it was and nothing is left to undo.
    on_north_wall("key ] ] } Ctrl+]\nkey u\n");
    EXPECT_EQ(name_of(north().middle_texture), "STARTAN3");
    EXPECT_EQ(name_of(north().upper_texture), "-");
    EXPECT_EQ(name_of(north().lower_texture), "-");
    EXPECT_FALSE(history_can_undo());
    EXPECT_FALSE(map_data.map_modified);
    EXPECT_EQ(history_undo_text(), "Undo");

    // Steps there and back leave no step at all.
    editor_room_with_things();
    on_north_wall("key ] [\n");
    EXPECT_FALSE(history_can_undo());
    EXPECT_FALSE(map_data.map_modified);

    // Another action between the presses, or another wall, starts a new step.
    editor_room_with_things();
    ASSERT_FALSE(editor_run_script("key 1\nkey l\n" + editor_mouse(64, 128) + "key ]\n" +
                                   editor_mouse(0, 64) + "key ] ]\nkey u\n"));
    EXPECT_EQ(name_of(map_data.sides[0].middle_texture), "STARTAN3");
    EXPECT_EQ(name_of(north().middle_texture), "ZZZ");
    EXPECT_TRUE(history_can_undo());
    EXPECT_EQ(history_undo_text(), "Undo texture step");
    editor_room_with_things();
    on_north_wall("key ]\nkey g\nkey ]\nkey u\n");
    EXPECT_EQ(name_of(north().middle_texture), "ZZZ");
}

TEST_F(TextureKeysTest, SectorsStepTheirFlatsAndOtherModesIgnoreTheKeys) {
    ASSERT_FALSE(editor_run_script("key 1\nkey s\n" + editor_mouse(64, 64) + "key ] }\n"));
    EXPECT_EQ(name_of(map_data.sectors[0].floor_texture), "G2");
    EXPECT_EQ(name_of(map_data.sectors[0].ceil_texture), "F1");
    // Ctrl+[ carries Esc's character but quits nothing: the editor is still there for u.
    editor_room_with_things();
    ASSERT_FALSE(editor_run_script("key 1\nkey t\n" + editor_mouse(64, 64) +
                                   "key ] Ctrl+[ Ctrl+]\nkey v\nkey ]\n"));
    EXPECT_FALSE(map_data.map_modified);
    EXPECT_FALSE(history_can_undo());
}

TEST_F(TextureKeysTest, BOpensTheBrowserForTheMiddleTextureOrTheFloor) {
    on_north_wall("key b\ntext bbb\nkey Enter\n");
    EXPECT_EQ(name_of(north().middle_texture), "BBB");
    EXPECT_EQ(history_undo_text(), "Undo change");
    editor_room_with_things();
    on_north_wall("key b\ntext bbb\nkey Esc\n");
    EXPECT_EQ(name_of(north().middle_texture), "STARTAN3");
    EXPECT_FALSE(map_data.map_modified);
    editor_room_with_things();
    ASSERT_FALSE(editor_run_script("key 1\nkey s\n" + editor_mouse(64, 64) +
                                   "key b\nkey Right Enter\n"));
    EXPECT_EQ(name_of(map_data.sectors[0].floor_texture), "G2");
}

}  // namespace
