// The layer-frame set: a small header whose current-layer index selects the
// frame that entry drawing draws, and four frames, one per layer. It is the
// entry drawing context itself.
#pragma once

#include "velmar/entrydraw/entry_draw_ctx.h"

using LAYERFRAMES = EntryDrawCtx;
