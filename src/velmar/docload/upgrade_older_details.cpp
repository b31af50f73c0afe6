// Conversion of frame holders, shared frames and the details of entries and
// notes of older documents: tie and beam alterations grow to several
// incidents, the old combined note alteration splits in two, old entry flag
// bits are cleared and frames that several holders shared get copies.
#include <algorithm>
#include <vector>

#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/docload/upgrade_entry_flags.h"
#include "velmar/docload/upgrade_notice.h"
#include "velmar/docload/upgrade_step_records.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/entry_detail_pairs.h"
#include "velmar/entry/note_alter.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/gfhold_pre2k4v14.h"
#include "velmar/layout/gfhold_pre98b5.h"
#include "velmar/records/frame_record.h"
#include "velmar/records/entry_flags.h"

namespace {

constexpr uint16_t kUpgradeOldFrameLayersTag = 1076;
constexpr uint16_t kUpgradeOldNoteAlterTag = 1074;
constexpr uint16_t kUpgradeFrameOptionsTag = 145;
constexpr uint16_t kUpgradeHolderOptionsFlag = 0x0040;
constexpr uint16_t kUpgradeBeamAlterTags[4] = {1026, 1025, 1028, 1027};

// cmp1 is the high half of the entry number and cmp2 the low half: 1 and 2 give 65538.
int32_t UpgradeEntryOfKey(uint16_t cmp1, uint16_t cmp2)
{
    return int32_t((uint32_t(cmp1) << 16) | cmp2);
}

// Empties the tag so its records can be written anew while the old ones are read from scratch. The
// one scratch tag is cleared first, so a caller must finish with one tag before moving the next.
void UpgradeMoveDetailTagToScratch(uint16_t tag)
{
    DeleteAllDetailRecordsOfTag(kUpgradeScratchDetailTag);
    CopyUpgradeDetailTag(tag, kUpgradeScratchDetailTag);
    DeleteAllDetailRecordsOfTag(tag);
}

// The first incident (from 0) of an entry-attached detail whose word 0 is the
// note id.
bool FindNoteDetailByNote(int32_t entry, int16_t noteId, uint16_t tag, int16_t out[5])
{
    const uint16_t cmp1 = EntryNumberHigh(entry);
    const uint16_t cmp2 = EntryNumberLow(entry);
    // The first incident that does not load ends the search, so records after a gap are not found.
    // `out` has a meaning only when true is returned.
    for (int16_t incident = 0;; ++incident) {
        if (!LoadDetailRecord(tag, cmp1, cmp2, incident, out, nullptr))
            return false;
        if (out[0] == noteId)
            return true;
    }
}

// Turns each old record into three, the middle one filled from the companion tag's record for the
// same note. Old {5, 10, 20, 30, 40} with 7 in the companion's word 1 becomes {5, 10, 20, 0, 40},
// {0, 7, 7, 0, 0} and {0, 30, 0, 30, 0}. Without a companion the middle record is still written,
// all zero, so that the groups keep their length of three.
void UpgradeTieAlterationTag(uint16_t tag, uint16_t companion)
{
    UpgradeMoveDetailTagToScratch(tag);
    for (const UpgradeDetailKey& key : CollectUpgradeDetailKeys(kUpgradeScratchDetailTag)) {
        int16_t o[5] = {};
        if (!LoadDetailRecord(kUpgradeScratchDetailTag, key.cmp1, key.cmp2, key.incident, o, nullptr))
            continue;
        const int32_t entry = UpgradeEntryOfKey(key.cmp1, key.cmp2);
        const int16_t first[5] = {o[0], o[1], o[2], 0, o[4]};
        int16_t second[5] = {};
        int16_t found[5] = {};
        if (FindNoteDetailByNote(entry, o[0], companion, found)) {
            second[1] = found[1];
            second[2] = found[1];
        }
        const int16_t third[5] = {0, o[3], 0, o[3], 0};
        CreateDetailRecord(tag, key.cmp1, key.cmp2, first);
        CreateDetailRecord(tag, key.cmp1, key.cmp2, second);
        CreateDetailRecord(tag, key.cmp1, key.cmp2, third);
    }
    // Deleted only now, since each converted record looks up its partner here; companions that no
    // record matched are lost.
    DeleteAllDetailRecordsOfTag(companion);
    DeleteAllDetailRecordsOfTag(kUpgradeScratchDetailTag);
}

struct UpgradeSharedFrameUse {
    int16_t frame;
    uint16_t staff;
    uint16_t measure;
    int16_t layer;
};

bool UpgradeFrameHasOptions(int16_t frame)
{
    return OtherRecordExists(kUpgradeFrameOptionsTag, uint16_t(frame), 0);
}

// Makes the use's current frame plain: the holder's flag is cleared and all option incidents are
// deleted, not just incident 0. The frame number comes from the saved holder, since the use only
// knows the number from before the copying.
void UpgradeDropKeeperOptions(const UpgradeSharedFrameUse& use)
{
    GFHOLD_pre2K4v14 holder;
    if (!holder.Load(use.staff, use.measure))
        return;
    holder.flag &= uint16_t(~kUpgradeHolderOptionsFlag);
    holder.Save(use.staff, use.measure);
    const int16_t frame = holder.frames[use.layer];
    const int16_t count = CountOtherIncidents(kUpgradeFrameOptionsTag, uint16_t(frame));
    if (count > 0)
        DeleteOtherRecords(kUpgradeFrameOptionsTag, uint16_t(frame), 0, count);
}

// Leaves the first use on the shared frame and gives later ones copies under free numbers. A
// keeper is a use whose holder has the options flag clear; once one is found, holders after it get
// the flag. With frame 12 in three holders, flags clear and no options, the first stays on 12
// unchanged and the other two get new frames and the flag. The run must not be empty.
void UpgradeUnshareRun(const UpgradeSharedFrameUse* run, size_t count)
{
    const int16_t shared = run[0].frame;
    const bool sharedHasOptions = UpgradeFrameHasOptions(shared);
    bool haveKeeper = false;
    {
        GFHOLD_pre2K4v14 holder;
        if (holder.Load(run[0].staff, run[0].measure)) {
            // With options on the shared frame each holder that loads is flagged in turn, so no
            // keeper can turn up before the second pass.
            if (sharedHasOptions) {
                holder.flag |= kUpgradeHolderOptionsFlag;
                holder.Save(run[0].staff, run[0].measure);
            }
            haveKeeper = (holder.flag & kUpgradeHolderOptionsFlag) == 0;
        }
    }
    for (size_t i = 1; i < count; ++i) {
        const UpgradeSharedFrameUse& use = run[i];
        const uint16_t fresh = FreeUpgradeOtherCmper(kFrameRecordTag);
        if (fresh == 0)
            continue;  // keeps the shared frame
        // Loaded afresh for each use, because one holder can be in the run with several layers and
        // must include the change saved just before. Loading comes ahead of the copy, so a failure
        // leaves no frame that nothing refers to.
        GFHOLD_pre2K4v14 holder;
        if (!holder.Load(use.staff, use.measure))
            continue;
        CopyOtherCmper(kFrameRecordTag, uint16_t(shared), fresh);
        holder.frames[use.layer] = int16_t(fresh);
        if (sharedHasOptions) {
            uint8_t options[kOtherRecordSize] = {};
            if (LoadOtherRecord(kUpgradeFrameOptionsTag, uint16_t(shared), 0, options, nullptr))
                SaveOtherRecord(kUpgradeFrameOptionsTag, fresh, 0, options);
            holder.flag |= kUpgradeHolderOptionsFlag;
        }
        if (haveKeeper)
            holder.flag |= kUpgradeHolderOptionsFlag;
        else if ((holder.flag & kUpgradeHolderOptionsFlag) == 0)
            haveKeeper = true;
        holder.Save(use.staff, use.measure);
    }
    if (haveKeeper)
        return;
    // Every use now has its own frame; the first whose frame holds no options
    // keeps the plain frame. When all of them hold options, the first use
    // gives up its frame's options so that one plain frame remains.
    for (size_t i = 0; i < count; ++i) {
        GFHOLD_pre2K4v14 holder;
        if (!holder.Load(run[i].staff, run[i].measure))
            continue;
        // If the shared frame had no options but the holders were all flagged already, the first
        // use passes this test and just has its flag cleared.
        if (!UpgradeFrameHasOptions(holder.frames[run[i].layer])) {
            holder.flag &= uint16_t(~kUpgradeHolderOptionsFlag);
            holder.Save(run[i].staff, run[i].measure);
            return;
        }
    }
    UpgradeDropKeeperOptions(run[0]);
}

}  // namespace

void UpgradeTieAlterations()
{
    StepUpgradeProgress();
    UpgradeTieAlterationTag(1071, 1090);
    UpgradeTieAlterationTag(1070, 1089);
}

void UpgradeFrameHolders98()
{
    StepUpgradeProgress();
    for (const UpgradeDetailKey& key : CollectUpgradeDetailKeys(kFrameHolderTag)) {
        if (key.incident != 0)
            continue;
        GFHOLD_pre98b5 old;
        if (!old.Load(key.cmp1, key.cmp2))
            continue;
        GFHOLD_pre2K4v14 intermediate;
        // Only the common GFHOLD part is carried over; whatever the newer class adds keeps its
        // constructed values.
        static_cast<GFHOLD&>(intermediate) = static_cast<const GFHOLD&>(old);
        intermediate.Save(key.cmp1, key.cmp2);
    }
    DeleteAllDetailRecordsOfTag(kUpgradeOldFrameLayersTag);
}

void UpgradeBeamAlterations()
{
    StepUpgradeProgress();
    for (uint16_t tag : kUpgradeBeamAlterTags) {
        UpgradeMoveDetailTagToScratch(tag);
        for (const UpgradeDetailKey& key : CollectUpgradeDetailKeys(kUpgradeScratchDetailTag)) {
            int16_t old[5] = {};
            if (!LoadDetailRecord(kUpgradeScratchDetailTag, key.cmp1, key.cmp2, key.incident, old, nullptr))
                continue;
            // Each old five-word record becomes a ten-word pair: the old words first, then words 5
            // to 9 as EmptyBeamAlter gives them.
            DetailRecord20 pair = EmptyBeamAlter();
            for (int w = 0; w < 5; ++w)
                pair.words[w] = old[w];
            CreateDetailRecords(tag, key.cmp1, key.cmp2, 2, pair.words);
        }
        DeleteAllDetailRecordsOfTag(kUpgradeScratchDetailTag);
    }
}

// Expects holders in the form UpgradeFrameHolders98 writes. All uses are gathered before the first
// frame is copied, so the list holds only the old frame numbers.
void UnshareFrames()
{
    StepUpgradeProgress();
    std::vector<UpgradeSharedFrameUse> uses;
    for (const UpgradeDetailKey& key : CollectUpgradeDetailKeys(kFrameHolderTag)) {
        if (key.incident != 0)
            continue;
        GFHOLD_pre2K4v14 holder;
        if (!holder.Load(key.cmp1, key.cmp2))
            continue;
        for (int16_t layer = 0; layer < kFrameHolderLayers; ++layer)
            if (holder.frames[layer] != 0)
                uses.push_back({holder.frames[layer], key.cmp1, key.cmp2, layer});
    }
    if (uses.size() < 2)
        return;
    // Brings equal frames together; being stable, the sort keeps the walk's order within a frame,
    // which decides which use stays on the original. Frames 7, 3, 7 become 3, 7, 7, and only the
    // run of two 7s is unshared.
    std::stable_sort(uses.begin(), uses.end(), [](const UpgradeSharedFrameUse& a, const UpgradeSharedFrameUse& b) {
        return a.frame < b.frame;
    });
    for (size_t start = 0; start < uses.size();) {
        size_t end = start + 1;
        while (end < uses.size() && uses[end].frame == uses[start].frame)
            ++end;
        if (end - start > 1)
            UpgradeUnshareRun(&uses[start], end - start);
        start = end;
    }
}

// Word 3 of the old record goes to the accidental alteration, words 1, 2 and 4 to the note
// alteration, and word 0 to both. One old record may leave two new ones, one or none, as those
// equal to the default are not saved.
void SplitNoteAlterations()
{
    StepUpgradeProgress();
    for (const UpgradeDetailKey& key : CollectUpgradeDetailKeys(kUpgradeOldNoteAlterTag)) {
        int16_t o[5] = {};
        if (!LoadDetailRecord(kUpgradeOldNoteAlterTag, key.cmp1, key.cmp2, key.incident, o, nullptr))
            continue;
        const int32_t entry = UpgradeEntryOfKey(key.cmp1, key.cmp2);
        DetailRecord20 words;
        InitAlterationRecord(&words);
        words.words[0] = o[0];
        words.words[1] = o[1] != 0 ? o[1] : kAlterationDefaultSize;
        words.words[2] = o[2];
        words.words[3] = o[4];
        NOTEALTER note;
        note.CopyFrom(words);
        if (!note.IsDefault())
            note.SaveForNote(entry, false);

        DetailRecord20 acciWords;
        InitAlterationRecord(&acciWords);
        acciWords.words[0] = o[0];
        acciWords.words[3] = o[3];
        ACCIALTER accidental;
        accidental.CopyFrom(acciWords);
        if (!accidental.IsDefault())
            accidental.SaveForNote(entry);
    }
    DeleteAllDetailRecordsOfTag(kUpgradeOldNoteAlterTag);
}

void UpgradeEntryFlags(bool /*fromLaterLayout*/)
{
    StepUpgradeProgress();
    // The flag word the walk gives an entry: the two bits cleared, and
    // silent when the entry is marked.
    auto newFlags2 = [](uint32_t flags, uint16_t flags2) {
        // Silent is cleared even for a marked entry and then set again, so the old bit never
        // survives by itself.
        flags2 = uint16_t(flags2 & ~(kEntryFlags2TakesNoSpacing | kEntryFlags2Silent));
        if ((flags & kEntryMarked) != 0)
            flags2 |= kEntryFlags2Silent;
        return flags2;
    };
    ForEachUpgradeEntry([&newFlags2](int32_t number, const UpgradeEntryView& view) {
        // An entry the walk would leave equal is not loaded.
        if (newFlags2(view.flags, view.flags2) == view.flags2 &&
            !AnyUpgradeEntryNote(view, [](uint32_t word) { return (word & 0x00600000u) != 0; }))
            return;
        ENTRYREC entry;
        if (!LoadEntry(number, &entry))
            return;
        const ENTRYREC before = entry;
        entry.flags2 = newFlags2(entry.flags, entry.flags2);
        const int32_t notes = std::min<int32_t>(std::max<int32_t>(entry.noteCount, 0), kMaxEntryNotes);
        // Clears bits 21 and 22 of the note word: 0x00612345 becomes 0x00012345.
        for (int32_t n = 0; n < notes; ++n)
            entry.notes[n].noteWord &= ~0x00600000u;
        // flags2 is compared by itself, so the entry is saved even if IsNotEqual does not look at
        // that word.
        if (entry.flags2 != before.flags2 || entry.IsNotEqual(before))
            SaveEntry(&entry);
    });
}

// Multiplies the beam width in the pairs that UpgradeBeamAlterations writes by 64, so 3 becomes
// 192; zero and negative widths stay as they are. A second run would scale again, so a document
// must pass through only once.
void ScaleBeamAlterationWidths()
{
    StepUpgradeProgress();
    for (uint16_t tag : kUpgradeBeamAlterTags) {
        int32_t entry = 0;
        int16_t index = -1;
        while (NextNoteDetail(tag, &entry, &index)) {
            DetailRecord20 pair;
            if (!LoadEntryDetailPair(&pair, tag, entry, index) || pair.words[kBeamAlterBeamWidth] <= 0)
                continue;
            pair.words[kBeamAlterBeamWidth] = int16_t(pair.words[kBeamAlterBeamWidth] * 64);
            SaveEntryDetailPair(pair, tag, entry, index);
        }
    }
}
