// The Level menu.
#include "editor/level_menu.h"

#include <string>

#include "edit/objects.h"
#include "map/map_data.h"
#include "ui/menu.h"
#include "ui/refusal.h"

void level_menu(int x, int y) {
    // The check mark of the PC character set before the map's level, as the Modes menu has.
    std::string rows[4];
    for (int i = 0; i < 4; ++i) {
        const auto level = static_cast<FeatureLevel>(i);
        rows[i] = std::string(level == map_data.feature_level ? "\xFB " : "  ") +
                  feature_level_name(level);
    }
    const int choice = menu_pick(x, y, "Level", rows[0].c_str(), rows[1].c_str(), rows[2].c_str(),
                                 rows[3].c_str());
    if (choice == 0) {
        return;
    }
    const auto chosen = static_cast<FeatureLevel>(choice - 1);
    // A map past the chosen level's numbering could not be saved for it.
    const Status fits = edit_level_fits(chosen);
    if (!fits.ok) {
        refusal_show(fits);
        return;
    }
    if (chosen != map_data.feature_level) {
        map_data.feature_level = chosen;
        map_data.changed = true;
    }
}
