// The hook that the progress dialogs of PostScript output and graphics
// export install while they write: drawing code calls it with the kind of
// each item it draws so that the dialog can advance.
#pragma once

#include <cstdint>

// Item kinds passed to the hook.
enum : int32_t {
    kProgressItemMeasureExpressions = 7,
    kProgressItemChordSymbol = 10,
    kProgressItemPageText = 11,
};

using OutputProgressHookFn = void (*)(int32_t itemKind, int32_t a, int32_t b, int32_t c, int32_t d);
// Null while no such dialog writes.
extern OutputProgressHookFn OutputProgressHook;
