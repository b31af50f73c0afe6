// The count of images one undo or redo step has applied, across all the
// lists of its transaction; the status bar's progress moves at every tenth.
#pragma once

#include <cstdint>

class UndoApplyProgress {
public:
    // One more image applied.
    void Step();
    int32_t GetApplied() const { return applied; }

private:
    int32_t applied = 0;
};
