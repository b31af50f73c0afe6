// What a staff's or a staff group's name reads as plain text, the names that
// stand in for missing ones, and the text blocks that hold new names in the
// document's default name fonts.
#pragma once

#include <cstdint>
#include "resources/resource_ids.h"

// Default-font entries of the four name kinds.
constexpr int32_t kFullStaffNameFontEntry = 31;
constexpr int32_t kAbbreviatedStaffNameFontEntry = 32;
constexpr int32_t kFullGroupNameFontEntry = 33;
constexpr int32_t kAbbreviatedGroupNameFontEntry = 39;
// The suffix of a name of a staff that is hidden in some views.
constexpr int kStaffNameSuffixString = IDS_STAFF_NAME_SUFFIX;
// The default name of a slot that is no notated staff.
constexpr int kNonStaffSlotNameString = IDS_NON_STAFF_SLOT_NAME;
// What FindLongestStaffName leaves when no staff has a name.
constexpr int kNoStaffNameString = IDS_NO_STAFF_NAME;

// 0 for an empty (or null) text, else the id of a new text block holding the
// text behind the caret commands of the entry's default font.
uint16_t CreateNameText(const char* text, int32_t fontEntry);
uint16_t CreateStaffNameText(const char* text, bool fullName);
uint16_t CreateGroupNameText(const char* text, bool fullName);

// The staff's full (or abbreviated) name in effect at the measure on one line
// (line breaks become blanks), cut to the buffer; without a name the default
// name of its kind (0 a staff, 1 a non-staff slot) when asked, else "". The
// suffix of a staff hidden in some views follows when it fits whole and is
// not counted in the answered length.
int32_t GetStaffNameAt(int16_t staff, int16_t measure, char* buffer, int32_t size, int32_t defaultKind,
                       bool fullName, bool useDefault);
// The same without a default name.
int32_t GetStaffNameAt(int16_t staff, int16_t measure, char* buffer, int32_t size, bool fullName);
// The name of the staff in the 1-based slot of the instruments-used list.
int32_t GetStaffNameForSlot(uint16_t listId, int32_t slot, char* buffer, int32_t size, bool fullName,
                            bool useDefault);
// The staff of the score's list with the longest name (the first on a tie),
// whose name is left in the buffer; 0 and string 7271 when none is named.
int16_t FindLongestStaffName(char* buffer, int32_t size, bool fullName);
// The name block's text on one line; with `withSuffix` and a name, the
// hidden-staff suffix follows when it fits whole.
int32_t GetNameTextWithSuffix(uint16_t textBlockId, bool withSuffix, char* buffer, int32_t size);
// The group's name from its text block on one line; when empty, the group's
// default name when asked, else "".
int32_t GetGroupNameFromText(int16_t group, uint16_t textBlockId, char* buffer, int32_t size, bool useDefault);
