// The staff style definitions (other record 232) as records: their ids,
// deleting a style with the records that belong to it, and the clean-up of
// unused default styles and of duplicates. Everything works in the current
// part unless it says otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include "resources/resource_ids.h"

// String ids of the default style name and of the numbered name format.
constexpr int kDefaultStaffStyleNameString = IDS_DEFAULT_STAFF_STYLE_NAME;
constexpr int kNumberedStaffStyleNameString = IDS_NUMBERED_STAFF_STYLE_NAME;
// The longest numbered name, terminator included.
constexpr size_t kNumberedStaffStyleNameBytes = 49;

bool StaffStyleExists(uint16_t id);
// The stored style id after (before) *id; 0 and false at the end (start).
bool NextStaffStyleId(uint16_t* id);
bool PreviousStaffStyleId(uint16_t* id);
// The first id from 1 not in use; 0 when every id is taken.
uint16_t NewStaffStyleId();
// Deletes the style with its name texts, note shapes, percussion setting and
// name positions. Assignments that name it are left as they are.
bool DeleteStaffStyle(uint16_t id);
// Deletes the style as DeleteStaffStyle does, then takes its assignments off
// every staff of the score and of each part (the current part comes back),
// merging and saving each list that lost any. True when the style was
// deleted.
bool DeleteStaffStyleEverywhere(uint16_t id);
// Deletes every style that sets nothing under the default name; true when
// any went.
bool DeleteUnusedDefaultStaffStyles();
// Joins styles that do not differ in anything: the assignments of the later
// one (in the score and in every part) are rewritten to the earlier one,
// which the later one then gives way to. True when any was joined.
bool MergeDuplicateStaffStyles();
// Whether any staff of the score or of a part has an assignment of the
// style; the current part comes back.
bool IsStaffStyleUsed(uint16_t id);
void LoadDefaultStaffStyleName(char* buffer, size_t size);
// The numbered name format applied to n (at most 49 bytes with the
// terminator).
void FormatNumberedStaffStyleName(char* buffer, size_t size, int32_t n);
