// Borrowing a tool: one tool lends itself for a moment to another (the lyric
// tool hands its word-extension clicks and keys to the smart-shape tool).
// The current tool stays what it is; only the borrowed tool's id is kept, and
// the tool dispatch state (which tool is activated, whether it is active) is
// put back when the borrowing ends, so the tool that borrowed goes on getting
// its messages. UI thread only.
#pragma once

#include <cstdint>

class StavioTool;

// Makes the tool the borrowed tool, activating it with kind 2 when asked.
// Null (and nothing borrowed) for an id no tool answers to or while another
// tool is borrowed.
StavioTool* BorrowTool(int32_t toolId, bool activate);
// Ends the borrowing of that tool, deactivating it with kind 2 when asked,
// and puts back the dispatch state found at the borrowing. False when that
// tool is not the borrowed one.
bool EndBorrowTool(int32_t toolId, bool deactivate);
// The borrowed tool's id, 0 when none.
int32_t GetBorrowedToolID();
