// Refreshing the measure expression assignments after the category staff
// lists they follow have changed: each group of copies of one expression is
// expanded to every staff of its staff list, copies on staves the list no
// longer names are deleted (and leave the selection), and each copy is
// marked for the score, the parts or both. Also: assignments taking their
// category's staff list, and the ungrouped copies of an expression removed
// when it moves into a category with a staff list.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"

class MarkingCategory;
struct MEASEXPRASSIGN;

// The assignment takes its category's staff list (0 when the category uses
// none) without being saved: a new list gives an ungrouped assignment the
// measure's next group; without a list the assignment shows in score and
// parts, leaves its group, and a top (bottom) staff word becomes the
// score's first (last) staff.
void ApplyCategoryStaffList(MEASEXPRASSIGN& assign, const MarkingCategory& category, int16_t measure);
// ApplyCategoryStaffList on every assignment of the document showing that
// expression (text, else shape), each saved in place.
void ApplyCategoryStaffListToAssigns(const MarkingCategory& category, int16_t expressionId, bool text);
// Takes assignment `index` of the measure out of the current selection; the
// selected assignments after it in the measure move down one index. False
// when it was not selected.
bool DeselectMeasExprAssign(int16_t measure, int16_t index);
// In every measure where the expression has an ungrouped assignment, every
// other assignment of the expression (text, else shape) is deleted.
void RemoveUngroupedDuplicates(int16_t expressionId, bool text);
// Deletes the assignments at the indices (the last first), each taken out of
// the selection and out of the reports of the measure's staff trackers;
// the list is emptied.
void DeleteCollectedAssigns(int16_t measure, STVLIST<int16_t>& indices, int16_t expressionId);

// UpdateMeasureExprAssigns for every measure that has assignments, in
// ascending order.
void UpdateAllExprAssigns();
// One measure's assignments that name a staff list (category lists, type 1).
// A copy on a staff in neither sub-list is deleted and the assignment that
// moves into its index is examined next.
void UpdateMeasureExprAssigns(int16_t measure);
// The index of the group's assignment on the topmost staff of the score
// (the earlier index on a tie); -1 when the group has none. An expression id
// of -1 takes every expression; otherwise only assignments of that id and
// kind (text, else shape) count.
int16_t FindGroupLeader(int16_t measure, int16_t group, int16_t expressionId, bool text);
// `out` becomes `a`, then every staff of `b` not yet in it, in order.
void MergeStaffLists(const STVLIST<int16_t>& a, const STVLIST<int16_t>& b, STVLIST<int16_t>& out);
// Every staff of `staves` without a copy of the leader's group (same staff
// list and group) in the measure gets one, appended in order.
void AddMissingGroupStaves(const MEASEXPRASSIGN& leader, const STVLIST<int16_t>& staves, int16_t measure);
