// The settings and their two readers.
#include "shell/settings.h"

Settings settings;
