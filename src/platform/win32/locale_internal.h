// The user's locale name as the platform's locale services share it.
// Internal to the platform layer.
#pragma once

#include <string>

// The name StvSetUserLocaleName set, else the environment's: LC_ALL, then
// the category's own variable ("LC_NUMERIC", "LC_TIME"), then LANG; empty
// when none is set.
std::string StvUserLocaleName(const char* category);
