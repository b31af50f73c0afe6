// The expression tool's keys: Enter edits the selected expression (Alt
// copies it to all staves, Ctrl+Alt assigns it to a staff list), the arrows
// nudge the selection by one pixel (with Ctrl, Up and Down copy it to the
// staff above or below), Ctrl+Home and Ctrl+End copy it to every staff
// above or below, Delete deletes it, Backspace does nothing.
// UI thread only.
#pragma once

#include <cstdint>
#include "resources/resource_ids.h"

struct TM_KEYDOWN_DATA;
class UpdateRectList;

// The keys of the tool (virtual keys with bit 16 set).
constexpr uint32_t kExprKeyBackspace = 0x10008;
constexpr uint32_t kExprKeyEnter = 0x1000D;
constexpr uint32_t kExprKeyEnd = 0x10023;
constexpr uint32_t kExprKeyHome = 0x10024;
constexpr uint32_t kExprKeyLeft = 0x10025;
constexpr uint32_t kExprKeyUp = 0x10026;
constexpr uint32_t kExprKeyRight = 0x10027;
constexpr uint32_t kExprKeyDown = 0x10028;
constexpr uint32_t kExprKeyDelete = 0x1002E;

// The undo text of a nudge.
constexpr int32_t kNudgeExpressionUndoId = IDS_NUDGE_EXPRESSION_UNDO;

// True for the keys handled; `doUpdate` (true on entry) becomes false for a
// key not handled and for Delete with nothing marked (still handled).
bool DoProcessNormalKey(const TM_KEYDOWN_DATA& key, bool* doUpdate);
// The marked expressions moved one pixel by an arrow key, one undo step;
// any other key does nothing.
void NudgeSelectedExpressions(uint32_t key, const TM_KEYDOWN_DATA& keyData);
// The drawn rectangle of every marked expression appended to the list.
void CollectSelectedExpressionBounds(UpdateRectList& list);
