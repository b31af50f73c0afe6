// The staff tool's editing of name positions: a staff's full or abbreviated
// name, the document's default staff name position and a staff group's
// name (or the document's default group name position) through the
// position dialogs, each confirmed change stored as one undo step. UI
// thread only.
#pragma once

#include <cstdint>

class NAMEPOS;
struct GroupSpec;
struct SELECTIONS;

constexpr int32_t kUndoEditGroupNamePosition = 5112;
constexpr int32_t kUndoEditStaffNamePosition = 5113;

// The staff's name of the kind, previewed with the staff's own name text;
// on OK the position gets its in-use bit and is stored as the staff's name
// position of the kind. False on Cancel, on OK with the position as shown
// (nothing is stored: the staff keeps going by its position or the
// default) or when it could not be stored.
bool EditStaffNamePosition(bool abbreviated, int16_t staff, NAMEPOS& position);
// The document's default position of the kind (the caller's copy of the
// option); the options are stored before the dialog and again on OK.
bool EditDefaultStaffNamePosition(bool abbreviated, NAMEPOS& position);
// One group's name (stored with the group on OK) when the group id is not
// 0, else the document's default group name position (stored with the
// options).
bool EditGroupNamePosition(int16_t groupId, bool abbreviated, GroupSpec& group);
// A staff-name handle's name (abbreviated for the abbreviated-name kinds):
// on OK the handle moves by the change of the offsets at its own scale,
// keeps the new position and the views are redrawn. False for a handle
// without name data, on Cancel, or when the position could not be stored.
bool EditNamePositionOfHandle(SELECTIONS& handle);
// A group-name handle's name (abbreviated when the handle says so): on OK
// the handle moves by the change of the offsets, counted from the
// document's default position when the group had none of its own, and the
// views are redrawn. False for another handle, a group that does not load,
// on Cancel, or when the group could not be stored.
bool EditGroupNamePositionOfHandle(SELECTIONS& handle);
