// Conversion steps for the staff groups and name positions of the oldest
// documents: flag bits of the group record move between its words, the
// two-bit name justifications widen to three bits with an alignment word
// beside them, and the old 12-byte name positions of staves and groups
// become name-position records.
#include "velmar/db/record_access_other.h"
#include "velmar/docload/upgrade_late_steps.h"
#include "velmar/docload/upgrade_notice.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/docload/upgrade_steps_options.h"
#include "velmar/layout/group_name_pos.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/name_pos.h"

namespace {

// On entry this option holds both group name positions, the full one and the abbreviated one.
// ConvertNamePositions splits them, so afterwards 93 keeps the full position and 94 the
// abbreviated one.
constexpr uint16_t kGroupFullNamePosOption = 93;
constexpr uint16_t kGroupAbbrNamePosOption = 94;

// An old two-bit name justification as the justification and alignment the
// name keeps.
void UpgradeNameJustifyToPair(int32_t old, int32_t* justify, int32_t* align)
{
    static constexpr int32_t kJustify[4] = {0, 1, 2, 3};
    // Old value 3 keeps its own justification but shares alignment 2 with old value 2. The mask
    // below keeps any input inside the four entries.
    static constexpr int32_t kAlign[4] = {0, 1, 2, 2};
    *justify = kJustify[old & 3];
    *align = kAlign[old & 3];
}

// A three-bit name justification as its two-bit alignment; 0 for values the
// alignment does not know.
uint16_t UpgradeNameJustifyToAlign(int32_t justify)
{
    // For 0 to 3 this gives the same alignments as the kAlign table above. A three-bit field can
    // also hold 4 to 7, and those fall to 0.
    switch (justify) {
    case 1:
        return 1;
    case 2:
    case 3:
        return 2;
    default:
        return 0;
    }
}

// Loads each stored group, lets the callback alter it in memory and writes it back under the same
// keys. Load and Save both take cmp2 before cmp1; swapping them in one call would write the group
// under other keys.
template <typename Change>
void UpgradeEveryGroupSpec(Change change)
{
    for (const UpgradeDetailPair& pair : CollectUpgradeDetailPairs(kGroupSpecTag)) {
        GroupSpec group;
        if (!group.Load(int16_t(pair.cmp2), pair.cmp1))
            continue;
        change(group);
        group.Save(int16_t(pair.cmp2), pair.cmp1);
    }
}

// Words 0 and 1 are the offsets and word 5 the flags: flags of 6 give justification 2, alignment 2
// and a true third argument. Words 2 to 4 are not carried over.
void UpgradeConvertNamePosition(int16_t kind, int16_t cmper, const int16_t old[6])
{
    const uint16_t oldFlags = uint16_t(old[5]);
    int32_t justify = 0;
    int32_t align = 0;
    UpgradeNameJustifyToPair(oldFlags & 3, &justify, &align);
    NAMEPOS pos;
    pos.Init(old[0], old[1], (oldFlags & 4) != 0, justify, align, true);
    pos.Save(kind, cmper, true, 0);
}

void UpgradeStoreGroupNamePos(uint16_t option, int16_t h, int16_t v, int32_t oldJustify)
{
    int32_t justify = 0;
    int32_t align = 0;
    UpgradeNameJustifyToPair(oldJustify, &justify, &align);
    GroupNamePos pos;
    pos.InitWith(h, v, justify, align, true);
    OptionWords words;
    words.w[0] = pos.horizAdjust;
    words.w[1] = pos.vertAdjust;
    words.w[2] = int16_t(pos.flag);
    SaveUpgradeOption(option, words);
}

}  // namespace

void UpgradeGroupFlags()
{
    StepUpgradeProgress();
    UpgradeEveryGroupSpec([](GroupSpec& group) {
        uint16_t old = group.bracFlag;
        uint16_t next = 0;
        // The pair of bits is read as one field: 2 becomes 0x100 and 4 becomes 0x200, while 0 and
        // 6 give neither. Example for the whole step: bracFlag 0x5B ends as flag 0x1150 and
        // bracFlag 0x0001.
        if ((old & 6) == 2)
            next = 0x100;
        else if ((old & 6) == 4)
            next = 0x200;
        old &= uint16_t(~6u);
        if ((old & 8) != 0) {
            next |= 0x1000;
            old &= uint16_t(~8u);
        }
        next |= uint16_t(old & 0xF0);
        old &= uint16_t(~0xF0u);
        group.bracFlag = old;
        // The flag word is replaced, not merged. A second run would find the bits already gone
        // from bracFlag and clear what the first run moved.
        group.flag = next;
    });
}

void ConvertNamePositions()
{
    StepUpgradeProgress();
    for (const uint16_t tag : {uint16_t(kNamePosFull), uint16_t(kNamePosAbbr)}) {
        for (const UpgradeOtherKey& key : CollectUpgradeOtherKeys(tag)) {
            int16_t old[6] = {};
            if (LoadOtherRecord(tag, key.cmper, key.incident, old, nullptr))
                UpgradeConvertNamePosition(int16_t(tag), int16_t(key.cmper), old);
        }
    }
    for (const uint16_t option : {uint16_t(kNamePosDefaultFull), uint16_t(kNamePosDefaultAbbr)}) {
        OptionWords old;
        if (LoadUpgradeOption(option, old))
            UpgradeConvertNamePosition(int16_t(option), kNamePosOptionId, old.w);
    }
    OptionWords group;
    // Words 0 and 1 place the full name, words 2 and 3 the abbreviated one, and word 4 packs both
    // justifications. The fallback 5 is binary 0101, so both names get justification 1.
    if (!LoadUpgradeOption(kGroupFullNamePosOption, group)) {
        group.w[0] = -72;
        group.w[1] = 0;
        group.w[2] = -72;
        group.w[3] = 0;
        group.w[4] = 5;
    }
    const uint16_t flags = uint16_t(group.w[4]);
    // This store overwrites option 93, the source of both positions; the next line still works
    // because the old words were read into `group` first.
    UpgradeStoreGroupNamePos(kGroupFullNamePosOption, group.w[0], group.w[1], flags & 3);
    UpgradeStoreGroupNamePos(kGroupAbbrNamePosOption, group.w[2], group.w[3], (flags >> 2) & 3);
}

void UpgradeGroupNameFlags()
{
    StepUpgradeProgress();
    UpgradeEveryGroupSpec([](GroupSpec& group) {
        const uint16_t w = group.flag;
        // Two low fields each grow by one bit, so the fields above them move up by two. The input
        // is the layout UpgradeGroupFlags leaves: 0x1159 has justifications 1 and 2 in its low
        // four bits and becomes 0x1551, with an auxFlag of 9.
        const uint16_t next = uint16_t((w & 0xF000) | ((w & 0x0300) << 2) | ((w & 0x00F0) << 2) |
                                       (((w >> 2) & 3) << 3) | (w & 3));
        group.flag = next;
        group.auxFlag = uint16_t(UpgradeNameJustifyToAlign(next & 7) | (UpgradeNameJustifyToAlign((next >> 3) & 7) << 2));
    });
}
