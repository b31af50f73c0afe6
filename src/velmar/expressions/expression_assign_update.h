// Refreshing the measure expression assignments after the category staff
// lists they follow have changed: each group of copies of one expression is
// expanded to every staff of its staff list, copies on staves the list no
// longer names are deleted, and each copy is marked for the score, the parts
// or both.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"

struct MEASEXPRASSIGN;
class MarkingCategory;

// UpdateMeasureExprAssigns for every measure that has assignments, in
// ascending order.
void UpdateAllExprAssigns();
// One measure's assignments that name a staff list (category lists, type 1).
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
// The assignment takes its category's staff list (none when the category
// uses none): a listed assignment joins a new group of the measure when it
// had none; an unlisted one is shown in score and parts and leaves its group,
// a top or bottom staff (-1, -2) becoming the score's first or last staff.
// Not saved.
void ApplyCategoryStaffList(MEASEXPRASSIGN& assign, const MarkingCategory& category, int16_t measure);
