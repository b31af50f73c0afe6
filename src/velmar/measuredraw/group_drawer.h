// Staff group drawing: at the start of a staff system each group that
// covers the system's first measure gets its bracket and its full or
// abbreviated name, each with a report object so that tools can hit them.
// GroupDrawer gathers what one group needs in one system: the group, the
// system's spec, the first and last staves of the group that the system
// shows, and their vertical extent.
#pragma once

#include <cstdint>

#include "velmar/layout/group_spec.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/staff_system_spec.h"

class ALIGNED_TEXT_BLOCK;
class IULIST;
class Report_Object;
class StaffSystemInfo;

// Where a group's name goes.
struct GroupNamePosition {
    int32_t x = 0;
    int32_t y = 0;
    int32_t justification = 0;
    int32_t alignment = 0;
    bool option = false;
};

// The group's own position of the name (flag bit 13 for the full name, 14
// for the abbreviated one) or the document's default, from the left x and
// the midpoint of top y and bottom y (1/64 VVPU).
GroupNamePosition ComputeGroupNamePosition(const GroupSpec& group, int32_t x, int32_t topY, int32_t bottomY,
                                           bool abbreviated);
// Lays the group's name out in the block (it does not draw it): the name's
// text block, or with `placeholderAllowed` while hidden items are shown the
// group's placeholder name. A hidden name lays out nothing. True when the
// block holds a name.
bool DrawGroupNameBlock(ALIGNED_TEXT_BLOCK* block, int16_t groupId, const GroupSpec& group, int32_t x, int32_t topY,
                        int32_t bottomY, bool abbreviated, bool placeholderAllowed);

class GroupDrawer {
public:
    GroupDrawer() = default;
    ~GroupDrawer();
    GroupDrawer(const GroupDrawer&) = delete;
    GroupDrawer& operator=(const GroupDrawer&) = delete;

    // Loads the group and finds its first and last shown staves in the
    // system through the page's staff trackers. True when the group shows at
    // least one staff there.
    bool Load(const IULIST& list, int16_t system, int16_t groupId, int32_t top, int32_t left,
              const StaffSystemSpec* spec);
    // The same from a system the page drawer is laying out: its staff list,
    // its staff infos (the top line of the first shown staff to the barline
    // bottom of the last) and its spec.
    bool LoadFromSystem(const StaffSystemInfo& info, int16_t groupId, int32_t top, int32_t left);
    // True when the drawer holds a laid-out name (made on first use).
    bool PrepareName();
    // A bracket is drawn when the group has one and either shows two staves
    // or bracFlag bit 0 asks for it over one.
    bool HasBracket() const;
    // True when drawn; each leaves a report in the page's group lists.
    bool DrawBracket(Report_Object* owner);
    bool DrawName(Report_Object* owner);

    int16_t GetSystem() const { return system; }
    int32_t GetTopY() const { return topY; }
    int32_t GetBottomY() const { return bottomY; }
    const GroupSpec& GetGroup() const { return group; }
    int16_t GetFirstSlot() const { return firstSlot; }
    int16_t GetLastSlot() const { return lastSlot; }

private:
    void DropNameBlock();
    // Keeps what a load found.
    void Take(const GroupSpec& loaded, int16_t id, int16_t systemNumber, int32_t top, int32_t leftX, const IULIST& list,
              int16_t shownFirst, int16_t shownLast, int32_t firstTop, int32_t lastBottom);

    int16_t system = 0;
    int16_t groupId = 0;
    int32_t systemTop = 0;
    int32_t left = 0;
    int32_t topY = 0;     // top of the first shown staff, 1/64 VVPU
    int32_t bottomY = 0;  // bottom of the last shown staff, 1/64 VVPU
    ALIGNED_TEXT_BLOCK* nameBlock = nullptr;
    GroupSpec group;
    StaffSystemSpec systemSpec;
    INSTUSED firstSlotData;
    INSTUSED lastSlotData;
    int16_t firstSlot = 0;
    int16_t lastSlot = 0;
    int16_t firstStaff = 0;
    int16_t lastStaff = 0;
};
