// The edit menus on freedoom2.wad MAP01 with its real catalogue: a wall texture is picked
// in the side editor by its picture, and a sector's flat from the real flat list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "edit/selection.h"
#include "map/catalogue.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "props/edit_menus.h"
#include "props/texture_browser.h"
#include "support/freedoom_map.h"
#include "support/map_invariant.h"
#include "support/browser_shot.h"
#include "support/screen_rgb.h"
#include "support/wad_fixture.h"
#include "ui/screen_probe.h"

namespace {

struct Catalogue {
    Catalogue() { catalogue_build(); }
    ~Catalogue() { catalogue_free(); }
};

std::string side_name(const char (&field)[8]) {
    return std::string(field, strnlen(field, 8));
}

// The first line of the map with a first side.
int line_with_first_side() {
    for (std::size_t i = 0; i < map_data.lines.size(); i++) {
        if (map_data.lines[i].side1 >= 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TEST(EditFreedoom, AWallTextureIsPickedByItsPictureInTheBrowser) {
    if (!freedoom2_load(1)) {
        GTEST_SKIP() << "freedoom2.wad not installed";
    }
    Catalogue catalogue;
    browser_cache_free();
    ASSERT_GT(texture_catalogue.textures.size(), 20u);
    const std::string name = texture_catalogue.textures[20];
    int line = line_with_first_side();
    ASSERT_GE(line, 0);
    int side = map_data.lines[static_cast<std::size_t>(line)].side1;
    const std::string before = side_name(map_data.sides[static_cast<std::size_t>(side)].upper_texture);
    SelectionList list;
    selection_add(list, line);
    std::string shot = fixture_temp_dir() + "/browser.png";
    map_data.changed = false;   // as an editing period starts

    // Esc keeps the old name and leaves the map unmodified, after filtering and moving; a
    // second Esc leaves the side's menu, which stays open after a field.
    script_start("key 2 2\ntext " + name + "\nkey Down Right\nkey Esc Esc");
    edit_objects(0, 30, OBJ_LINE, list);
    ASSERT_TRUE(script_consumed());
    EXPECT_EQ(side_name(map_data.sides[static_cast<std::size_t>(side)].upper_texture), before);
    EXPECT_FALSE(map_data.changed);
    EXPECT_FALSE(gfx_layer_in_use());

    // Edit 1st Side, Up texture: the name typed filters the browser down to it, Enter takes it.
    // The side's menu opens again then: the screen is taken as the browser left it first.
    script_start("key 2 2\ntext " + name + "\nshot " + shot + "\nkey Enter Esc");
    static Screen under;
    edit_menu_redraw = [] { under = screen_copy(); };
    edit_objects(0, 30, OBJ_LINE, list);
    edit_menu_redraw = nullptr;
    ASSERT_TRUE(script_consumed());
    EXPECT_EQ(side_name(map_data.sides[static_cast<std::size_t>(side)].upper_texture), name);
    EXPECT_TRUE(map_data.changed);
    EXPECT_EQ(map_invariant_fault(), "");

    // The cursor stands on the one name the filter spells out whole.
    std::vector<std::string> shown;
    for (const std::string& n : browser_names(BrowserKind::TEXTURES)) {
        if (browser_filter_match(name, n)) {
            shown.push_back(n);
        }
    }
    ASSERT_LE(shown.size(), static_cast<std::size_t>(BROWSER_COLUMNS * BROWSER_ROWS));
    int slot = static_cast<int>(std::find(shown.begin(), shown.end(), name) - shown.begin());
    RgbShot picture = read_rgb_shot(shot);
    ASSERT_EQ(picture.width, GFX_WIDTH) << shot;
    expect_thumbnail_shown(picture, slot, BrowserKind::TEXTURES, name);
    // Outside the browser's box the menus' 16-colour picture shows as it stood.
    for (int y = 0; y < GFX_HEIGHT; y += 7) {
        for (int x = 0; x < GFX_WIDTH; x += 7) {
            bool in_box = x >= BROWSER_LEFT && x <= BROWSER_RIGHT && y >= BROWSER_TOP &&
                          y <= BROWSER_BOTTOM;
            if (!in_box) {
                ASSERT_EQ(picture.at(x, y), gfx_palette_rgb(screen_at(under, x, y)))
                    << x << "," << y;
            }
        }
    }
    browser_cache_free();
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
