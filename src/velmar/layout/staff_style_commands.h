// The commands over staff-style assignments: assigning a style to a stretch
// of a staff in the score, the parts or both; removing assignments; copying
// them between the score and the parts.
//
// Every command restores the part that was current when it started, unless
// it says that it leaves another one current.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "velmar/records/measure_position.h"

struct EREGION;
struct StaffStyleAssignRec;
struct StaffStyleRecord;

// Where AssignStaffStyle writes.
enum : int16_t {
    kStaffStyleScopeScore = 1,
    kStaffStyleScopeParts = 2,
    kStaffStyleScopeScoreAndParts = 3,
    kStaffStyleScopeCurrentPart = 4,
};

// Undo names of the commands.
constexpr int32_t kAssignStaffStyleUndoId = 5951;
constexpr int32_t kCopyStaffStylesUndoId = 6031;
// The dialog that asks before a style is widened to whole measures, and its
// "do not ask again" check box.
constexpr int kWholeMeasureStyleDialogId = 409;
constexpr int kWholeMeasureStyleDontAskItem = 5;

struct StaffStyleAssignRequest {
    MeasRange range{};
    int16_t scope = kStaffStyleScopeScore;
    // The caller's first-conflict flag: cleared at the first conflict met
    // (may be null).
    bool* firstConflict = nullptr;
    // Wrap the change in its own undoable edit.
    bool undo = false;
};

// Assigns the style over the request's range of the staff in the request's
// scope. A style that moves notes is widened to whole measures once the user
// agrees; the staff's independent signatures are started when the style
// overrides them. False when the user declined or an assignment was refused
// (its undoable edit is then cancelled).
bool AssignStaffStyle(uint16_t styleId, int16_t staff, const StaffStyleAssignRequest& request);
// AssignStaffStyle in the current part only, in each part in turn; stops at
// the first refusal and answers whether one was refused.
bool AssignStaffStyleInParts(uint16_t styleId, int16_t staff, const StaffStyleAssignRequest& request);
// Widens the range to whole measures for a style that moves notes, asking
// first (ConfirmWholeMeasureStyle); false when the user declined.
bool WidenAssignRangeForStyle(const StaffStyleRecord& style, MeasRange* range);
// Asks, unless the user chose not to be asked again, whether a style may be
// widened to whole measures.
bool ConfirmWholeMeasureStyle();
INT_PTR WholeMeasureStyleDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);

// Removes from the current part's set every assignment of the item's style
// over an equal range; whether any went.
bool RemoveStaffStyleAssign(int16_t staff, const StaffStyleAssignRec& item);
// RemoveStaffStyleAssign in every part (the score left alone).
void RemoveStaffStyleAssignFromParts(const StaffStyleAssignRec& item, int16_t staff);
// Deletes stored assignment N and refreshes the staff's flag.
bool RemoveStaffStyleAssignAt(int16_t staff, int16_t n);
// Refreshes the staff's flag, then deletes every assignment of the staff in
// the current part.
bool DeleteAllStaffStyleAssigns(int16_t staff);

// Copies the staff's assignments over the range from the source part into
// the destination part, replacing what the destination held there. The
// destination part is left current. Whether all were added.
bool CopyStaffStylesBetweenParts(int16_t sourcePart, int16_t destinationPart, int16_t staff, const MeasRange& range,
                                 bool* firstConflict);
// CopyStaffStylesBetweenParts into the score and every part but the source;
// true when any copy succeeded.
bool CopyStaffStylesToOtherParts(int16_t sourcePart, int16_t staff, const MeasRange& range, bool* firstConflict);
// One undoable edit: the assignments of every staff of the region, over its
// range, from the current part to all the others.
void CopyRegionStaffStylesToOtherParts(const EREGION& region);
// In a part only, one undoable edit: every staff of the part's staff list
// takes the score's assignments. False in the score.
bool CopyScoreStaffStylesToPart();
