// The Help menu and the developer diagnostic commands: see stv/ui/help_topics.h.
#pragma once

#include "stv/ui/help_topics.h"
