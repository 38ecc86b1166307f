// The end of a drag: the map as the drag found it is kept, and at the drop the moved lines
// are joined into the map like a drawing, or the drop is refused and that map put back.
#pragma once

#include "edit/objects.h"
#include "edit/selection.h"
#include "editor/state.h"
#include "platform/status.h"

// Keeps the map as it stands for the drop to compare with and to put back. Called when a
// drag (or the drag of new copies) begins.
void drag_drop_begin();

// Forgets the map drag_drop_begin kept, for a move that was refused before it moved anything.
void drag_drop_cancel();

// What a drop came to.
struct DragDrop {
    Status status;            // not ok: the refusal (the map then as the drag found it, unless
                              //   only the split at a dropped vertex was refused)
    bool renumbered = false;  // joined or put back: numbers may name other objects now
};

// The drop of the listed objects of `mode` (their moved vertexes): lines through a dropped
// vertex are split there; when the map was sound before the drag and then holds a fault of
// soundness, the moved lines are joined through the drawing geometry instead (new sides
// and sectors taking `look`), and when that too leaves one (or is refused) the map is put
// back as the drag found it. A map already broken before the drag keeps the drop as it
// lies. Shows nothing.
DragDrop drag_drop_settle(int mode, const SelectionList& listed, const NewLook& look);

// The drop of a drag in `st` (the objects of st.mode listed in st.selection, else the
// highlighted one), settled as above; a refusal is shown, and a renumbered map drops the
// selection and the highlight.
void drag_drop_end(EditorState& st);
