// The wide form of the program-name placeholder expansion (resource_text.h),
// on ICU strings; apart so that only its users read ICU's headers.
#pragma once

#include "velmar/util/platform_services_wide.h"

// ExpandAppMacros for a wide text.
void ExpandAppMacrosW(icu::UnicodeString& text);
