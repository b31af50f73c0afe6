#include "velmar/docload/upgrade_steps.h"

#include "velmar/datacheck/font_table_upkeep.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docload/upgrade_notice.h"
#include "velmar/docload/upgrade_steps_options.h"
#include "velmar/expressions/entry_expr_assign.h"
#include "velmar/layout/gfhold_repair.h"

void UpgradeNoteExprAssignsPre30()
{
    // Older flag bits: the text bit and 0x0800 stay, bit 8 is the timed
    // bit, and bits 4-7 held one placement choice of four.
    constexpr uint16_t kOldKeptBits = 0x8000 | 0x0800;
    constexpr uint16_t kOldTimedBit = 0x0100;
    constexpr uint16_t kOldChoiceBits = 0x00F0;
    int32_t entry = 0;
    int16_t inci = 0;
    while (FindEntryExprAssign(entry, inci)) {
        ENTRYEXPRASSIGN old;
        if (!LoadEntryExprAssign(&old, entry, inci))
            continue;
        ENTRYEXPRASSIGN now;
        now.lineadd = old.lineadd;
        now.flag = uint16_t(old.flag & kOldKeptBits);
        now.SetExprID(old.dynumber);
        now.SetPosAdd(old.posadd);
        now.SetTimed((old.flag & kOldTimedBit) != 0);
        if (old.flag & kOldChoiceBits) {
            const uint16_t choice = (old.flag & 0x0080)   ? 0x0010
                                    : (old.flag & 0x0040) ? 0x0020
                                    : (old.flag & 0x0020) ? 0x00E0
                                                          : 0x00F0;
            now.flag = uint16_t(now.flag | choice);
        }
        SaveEntryExprAssign(now, entry, inci, true, false);
    }
}
void CollectOldOptionWords(OldOptionHolder& holder)
{
    // One word moved out of an option, which keeps a zero in its place.
    auto take = [](uint16_t tag, int word, int16_t& into) {
        ChangeOptionWhenPresent(tag, [&](OptionWords& o) {
            into = o.w[word];
            o.w[word] = 0;
        });
    };
    take(36, 4, holder.values[0]);
    take(36, 5, holder.values[1]);
    take(31, 4, holder.values[2]);
    take(29, 5, holder.values[3]);
    // Options 64 and 65 go whole.
    for (uint16_t tag : {uint16_t(64), uint16_t(65)}) {
        OptionWords words;
        if (!LoadUpgradeOption(tag, words))
            continue;
        const int first = tag == 64 ? 4 : 10;
        for (int i = 0; i < 6; ++i)
            holder.values[first + i] = words.w[i];
        DeleteOtherRecords(tag, kUpgradeOptionCmper, 0, 0x7FFF);
    }
    int16_t word16 = 0;
    take(49, 5, word16);
    holder.flags = uint16_t(word16);
}
void FixSharedClefListsOnUpgrade()
{
    FixSharedClefLists(false, true, nullptr);
}
void UpgradeFrameHoldersToCurrent()
{
    ConvertFrameHoldersToCurrentLayout();
}
void RemapPercussionNotes() {}
void RunFontEncodingCheck()
{
    StepUpgradeProgress();
    // Quietly: no question about unlisted fonts and nothing for undo.
    CheckFontDefinitionEncodings(false, 0, false, nullptr);
}
