// The editor's main loop.
#include "editor/editor.h"

#include "map/map_data.h"

// Until the loop proper exists, an editing period only releases the map it was given.
void editor_run() {
    map_free();
}
