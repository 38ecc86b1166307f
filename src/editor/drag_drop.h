// The end of a drag: the map as the drag found it is kept, and at the drop the moved lines
// are joined into the map like a drawing, or the drop is refused and that map put back.
#pragma once

#include "editor/state.h"

// Keeps the map as it stands for the drop to compare with and to put back. Called when a
// drag (or the drag of new copies) begins.
void drag_drop_begin();

// The drop of a drag in `st` (the objects of st.mode listed in st.selection, else the
// highlighted one): lines through a dropped vertex are split there; when the map was sound
// before the drag and then holds a fault of soundness, the moved lines are joined through
// the drawing geometry instead, and when that too leaves one (or is refused) the map is put
// back as the drag found it and the refusal shown. A map already broken before the drag
// keeps the drop as it lies.
void drag_drop_end(EditorState& st);
