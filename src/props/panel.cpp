// The info panel of the highlighted object.
#include "props/panel.h"

// The panels are not built yet: the editor calls this on every highlight change and gets
// no panel.
void panel_show(int /*mode*/, int /*object*/) {}
