/*
 * Defines the output progress hook, null until some code sets it.
 */
#include "stv/shell/output_progress_hook.h"

OutputProgressHookFn OutputProgressHook = nullptr;
