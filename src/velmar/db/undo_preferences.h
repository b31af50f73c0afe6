// The two undo preferences, kept as program settings of section "Settings".
#pragma once

#include <cstdint>

// Stores whether undo may reach past the last save; answers the previous
// value (true when never set).
bool SetUndoPastSavePref(bool undoPastSave);
// Stores the number of undo levels to keep (0: all); answers the previous
// value (0 when never set).
int32_t SetMaxUndoLevelsPref(int32_t levels);
// The stored values (the defaults above when never set).
bool GetUndoPastSavePref();
int32_t GetMaxUndoLevelsPref();
