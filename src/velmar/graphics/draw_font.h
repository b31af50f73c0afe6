// The font of the current graphics context.
#pragma once

#include "velmar/util/fontspec.h"

// Makes the spec the current font of the current graphics context (realised
// when text is next measured or drawn).
void SetDrawFont(const FONTSPEC& spec);
