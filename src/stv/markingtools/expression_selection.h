// The expression tool's handles: one selection item (kind 177) for every
// measure expression drawn on screen, the groups of copies that a staff-list
// category places and their leaders, the offset snapshots taken before a
// nudge or drag, and the baseline strip the tool keeps open.
// UI thread only.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"

struct SELECTIONS;
class SelectionList;

// The expression handle kind: the record tag of measure expression
// assignments.
constexpr int16_t kExpressionHandleKind = 177;
// The update hint of a change that stays within a few staff measures.
constexpr uint32_t kExpressionLocalUpdateHint = 16;
// The walks over a measure's assignments stop here at the latest.
constexpr int16_t kMaxExpressionIncis = 0x7FFF;

class BEAT_AUX_INFO;
// A valid item of the expression handle kind.
bool IsExpressionHandle(const SELECTIONS& item);
// A copy of the handle's aux data (empty without any).
BEAT_AUX_INFO ExpressionAuxOf(const SELECTIONS& item);

// Makes the handles match the drawn expressions: one per expression report
// of every tracker, shown on its layer and in this view; a handle of the same
// staff, measure and assignment is reused.
void RebuildExpressionHandles();
// RebuildExpressionHandles; with `draw`, the handles and the attachment lines
// drawn.
void RefreshExpressionSelection(bool draw);
// The three offset words of every handle from its stored assignment.
void RefreshExpressionOffsets();
// Staff, measure, group and offsets into every handle's aux data, and its
// device position as the saved start.
void SnapshotExpressionSelection();

// A group copy on the leading staff of its staff list in the handle's system.
bool IsGroupLeader(const SELECTIONS& handle);
// The leader of the handle's group among the handles (the marked ones only
// with `markedOnly`, matched by their snapshot); null for a leader itself.
SELECTIONS* FindGroupLeader(const SELECTIONS& handle, bool markedOnly);
bool IsLeaderSelected(const SELECTIONS& handle);
// Not in a group, a leader, or a copy whose leader is marked.
bool IsMovedDirectly(const SELECTIONS& handle);
// Marks every copy of each marked group handle (the leaders only with
// `leadersOnly`) in the same measure; their drawn-item references into the
// list when one is given.
void SelectGroupCopies(bool leadersOnly, STVLIST<uint32_t>* references);
void SelectGroupCopiesIn(SelectionList& list, bool leadersOnly, STVLIST<uint32_t>* references);
// Of each marked group, only the leader stays marked.
void UnmarkGroupFollowers();

// The strip the tool keeps open: 0 none, 1 above the staff, 2 below.
int16_t GetOpenBaselineKind();
void SetOpenBaselineKind(int16_t kind);
// Closes that strip; the kind stays remembered.
void CloseActiveBaseline();
