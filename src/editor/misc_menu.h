// The Misc Operations menu (F8, Alt+I): the items of the edit mode, the angle and scale
// dialog of rotate and scale, and the boxes that show a free tag, a missing selection or a
// refusal. The operations themselves are edit/misc.h.
#pragma once

#include "edit/selection.h"

// Shows the Misc Operations menu with its top left at (x, y) (negative: centred, with the
// title "Misc Operations") and the items of `mode`, then runs the chosen item on
// `selection`, showing its messages in a box that one key closes. Choosing nothing does
// nothing. A rotate and scale of lines, vertexes or sectors is settled as a drag's drop is:
// joined into the lines it meets, or refused with the map put back. True when the map was
// renumbered by that (the selection is then emptied).
bool misc_menu(int x, int y, int mode, SelectionList& selection);
