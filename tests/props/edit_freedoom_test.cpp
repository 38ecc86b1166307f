// The edit menus on freedoom2.wad MAP01 with its real catalogue: a wall texture is picked
// in the side editor by its picture, and a sector's flat from the real flat list.
#include <gtest/gtest.h>

#include <string>

#include "edit/selection.h"
#include "map/catalogue.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "props/texture_preview.h"
#include "props/edit_menus.h"
#include "support/freedoom_map.h"
#include "support/map_invariant.h"
#include "ui/screen_probe.h"

namespace {

struct Catalogue {
    Catalogue() { catalogue_build(); }
    ~Catalogue() { catalogue_free(); }
};

// The first line of the map with a first side.
int line_with_first_side() {
    for (std::size_t i = 0; i < map_data.lines.size(); i++) {
        if (map_data.lines[i].side1 >= 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TEST(EditFreedoom, AWallTextureIsPickedByItsPicture) {
    if (!freedoom2_load(1)) {
        GTEST_SKIP() << "freedoom2.wad not installed";
    }
    Catalogue catalogue;
    ASSERT_GT(texture_catalogue.textures.size(), 20u);
    const std::string name = texture_catalogue.textures[20];
    int line = line_with_first_side();
    ASSERT_GE(line, 0);
    int side = map_data.lines[static_cast<std::size_t>(line)].side1;
    SelectionList list;
    selection_add(list, line);
    // Edit 1st Side, Up texture, the name typed; the pause lets the preview draw (it gives
    // way to a waiting key), then Enter takes the name.
    // The side's menu opens again after the choice: the screen is taken as the chooser
    // left it, before the menu goes back on.
    script_start("key 2 2\ntext " + name + "\nwait 50\nkey Enter Esc");
    static Screen chooser;
    edit_menu_redraw = [] { chooser = screen_copy(); };
    edit_objects(0, 30, OBJ_LINE, list);
    edit_menu_redraw = nullptr;
    ASSERT_TRUE(script_consumed());
    EXPECT_EQ(std::string(map_data.sides[static_cast<std::size_t>(side)].upper_texture,
                          strnlen(map_data.sides[static_cast<std::size_t>(side)].upper_texture, 8)),
              name);
    EXPECT_TRUE(map_data.changed);
    EXPECT_EQ(map_invariant_fault(), "");

    // The chooser at (84, 118) shows its preview area from (244, 129): exactly the
    // picture texture_preview draws of that texture.
    script_start("wait 1000");   // no key waiting, or the preview would give way to it
    setfillstyle(0);
    bar(244, 129, 244 + PREVIEW_WIDTH - 1, 129 + PREVIEW_HEIGHT - 1);
    texture_preview(244, 129, name.c_str());
    Screen alone = screen_copy();
    int lit = 0;
    for (int y = 129; y < 129 + PREVIEW_HEIGHT; y++) {
        for (int x = 244; x < 244 + PREVIEW_WIDTH; x++) {
            ASSERT_EQ(screen_at(chooser, x, y), screen_at(alone, x, y)) << x << ", " << y;
            lit += screen_at(alone, x, y) != 0 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 100) << name << " drew almost nothing";
    map_free();
}

TEST(EditFreedoom, AFlatFromTheRealListGoesToEveryListedSector) {
    if (!freedoom2_load(1)) {
        GTEST_SKIP() << "freedoom2.wad not installed";
    }
    Catalogue catalogue;
    ASSERT_GT(texture_catalogue.flats.size(), 3u);
    const std::string flat = texture_catalogue.flats[3];
    SelectionList list;
    selection_add(list, 2);
    selection_add(list, 0);
    script_start("key 3\ntext " + flat + "\nkey Enter Esc");
    edit_objects(0, 30, OBJ_SECTOR, list);
    ASSERT_TRUE(script_consumed());
    for (int n : {0, 2}) {
        EXPECT_EQ(std::string(map_data.sectors[static_cast<std::size_t>(n)].floor_texture,
                              strnlen(map_data.sectors[static_cast<std::size_t>(n)].floor_texture, 8)),
                  flat);
    }
    map_free();
}

}  // namespace
