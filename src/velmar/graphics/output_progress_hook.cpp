/*
 * Defines the one shared hook pointer, null until something installs a function.
 */
#include "velmar/graphics/output_progress_hook.h"

OutputProgressHookFn OutputProgressHook = nullptr;
