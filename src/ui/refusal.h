// How the editor tells a refused edit: the model returns the refusal, this says it.
#pragma once

#include "platform/status.h"

// Says why an edit was refused: the message on standard error (the terminal's record of
// what the program would not do), then in a message box that waits for a key. A refusal
// without a message says "Not done" in the box and nothing on the terminal.
void refusal_show(const Status& refused);
