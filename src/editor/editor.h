// The graphical editor of one editing period.
#pragma once

// Runs the editor until the user quits; releases the map with map_free before returning.
void editor_run();
