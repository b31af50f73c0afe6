// Staff names: at the start of a system each shown staff carries its full
// name (on systems that show full names) or its abbreviated name, a text
// block placed at the staff's name position relative to the staff's start
// point, drawn inside a STAFFNAME marker with a StaffName_Object report.
#pragma once

#include <cstdint>

class ALIGNED_TEXT_BLOCK;
class NAMEPOS;
class Report_Object;
class StaffSystemInfo;
struct StaffSpec;

// Lays the name out in `block` at (x, y) moved by the position's offsets.
// True when the block holds a name: the text block `textNumber`, or on
// screen with `placeholderAllowed` the staff's placeholder name. A hidden
// position yields nothing on any output but the screen. `hidden` and
// `modified` (the part changed the position) are set for the colouring.
bool LayoutStaffNameBlock(ALIGNED_TEXT_BLOCK* block, int16_t staff, int32_t x, int32_t y, bool abbreviated,
                          uint16_t textNumber, bool* hidden, bool* modified, bool placeholderAllowed,
                          const NAMEPOS& position);
// The same with the staff spec's text block of the kind and the given
// position, or else the staff spec's position of the kind.
bool PrepareStaffNameBlock(ALIGNED_TEXT_BLOCK* block, int16_t staff, int32_t x, int32_t y, bool abbreviated,
                           const StaffSpec& spec, bool* hidden, bool* modified, bool placeholderAllowed,
                           const NAMEPOS* position);
// Draws the name of a staff at the start of a system outside a laid-out
// system: abbreviated unless the system shows full names; the report is
// kept under the system and the staff's slot in the staff list. True when
// a name was drawn.
bool DrawStaffName(int16_t staff, int32_t x, int32_t y, int16_t system, const StaffSpec& spec, uint16_t staffListId,
                   Report_Object* target);
// The staff-name drawing of a laid-out system: the staff spec comes from the
// staff info of the staff's slot in the system's list, and the report is
// kept in that staff info. True when a name was drawn.
bool DrawStaffNameInSystem(StaffSystemInfo& system, int16_t staff, int32_t x, int32_t y, bool abbreviated,
                           Report_Object* target);
// The leftmost x (VVPU, as the system draws) that the names of the system's
// shown staves reach when its staves start at `left`: `left` when no name
// reaches further left.
int32_t StaffNamesLeftEdge(const StaffSystemInfo& system, int32_t left, bool abbreviated);
