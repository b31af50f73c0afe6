// The names shown for staves and staff groups that have none of their own:
// resource strings used as formats with the staff or group number.
#pragma once

#include <cstdint>

#include "velmar/entry/tgraf_save.h"  // kPlaceholderStaff

constexpr int32_t kPlaceholderNameSize = 64;

// The placeholder name of a staff (the placeholder staff 0x7FFF has its own
// text), at most 64 characters with the terminator; answers the length.
int32_t MakeStaffPlaceholderName(int16_t staff, char* out);
// The name of a staff without one, cut to `size` bytes: the placeholder
// staff's own text, for default kind 1 (a non-staff slot) string 55061, else
// the staff's placeholder name; answers the length.
int32_t FormatDefaultStaffName(int16_t staff, char* out, int32_t size, int32_t defaultKind);
// The placeholder name of a group, cut to `size` bytes with the terminator;
// answers the length.
int32_t FormatDefaultGroupName(int16_t group, char* out, int32_t size);
// The plain text of a group's full or abbreviated name on one line; when that
// is empty, the placeholder name when asked, else an empty text. 0 and the
// buffer untouched when the group does not exist.
int32_t GetGroupNameText(int16_t group, char* out, int32_t size, bool fullName, bool placeholderWhenEmpty);
