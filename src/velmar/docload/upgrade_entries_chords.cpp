// Conversion steps for entries, notes, tuplets, articulations and chords of
// documents of the 2007-2010 layouts: flags that changed meaning are
// cleared, tuplets and articulations are stored in their current form, and
// chords move from the entries to the chord assignments of their measures.
#include <cstring>

#include "velmar/parts/part_id_walk.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_cursors.h"
#include "velmar/db/record_keys.h"
#include "velmar/docload/upgrade_late_steps.h"
#include "velmar/docload/upgrade_entry_flags.h"
#include "velmar/docload/upgrade_notice.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/tuplet_def.h"
#include "velmar/records/articulation_assign.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/entry_flags.h"

namespace {

constexpr uint16_t kChordFormTag = 1031;
constexpr int16_t kChordFormIncidents = 2;
constexpr int32_t kChordFormBytes = 20;
constexpr uint16_t kEntrySizeDetailTag = 1008;
constexpr uint16_t kNoteDetail1037Tag = 1037;
constexpr uint16_t kChordDetail1079Tag = 1079;

// Bits the older layout kept in the entry flag word with meanings of
// their own: the upgrade clears them.
constexpr uint32_t kObsoleteEntryFlags = kEntryGenerated | kEntrySoundReplaced;
// Entries whose cross-staff notes carry dot or tie alterations.
constexpr uint32_t kCrossStaffWithAlters = kEntryHasCrossStaffNotes | kEntryHasDotOrTieAlters;
constexpr uint32_t kEntryOwnSizeFlag = 0x00400000;

// The chord form of the entry at chord index 0, as the current part sees it.
bool EntryChordsLoadForm(int32_t entry, uint8_t* form)
{
    std::memset(form, 0, kChordFormBytes);
    return LoadEntryDetailRecords(kChordFormTag, entry, 0, kChordFormIncidents, form, nullptr) ==
           kChordFormIncidents;
}

// The entry's size percentage: word 1 of its size detail when the entry
// has one of its own, else 100.
int16_t EntryChordsSizePercent(int32_t entry, uint32_t flags)
{
    if (!(flags & kEntryOwnSizeFlag))
        return 100;
    int16_t words[kDetailRecordSize / 2] = {};
    if (!LoadEntryDetailRecord(kEntrySizeDetailTag, entry, 0, words, nullptr))
        return 100;
    return words[1];
}

// The chord of the entry stored as assignment `index` of (staff, measure)
// for the current part.
void EntryChordsStoreAssign(int16_t staff, int16_t measure, int16_t index, int32_t entry, uint32_t flags,
                            int32_t position, const uint8_t* form)
{
    ChordAssign assign;
    ChordAssignFromFormBytes(form, position, EntryChordsSizePercent(entry, flags), 100, &assign);
    if (flags & kEntryHasChord)
        assign.capoData = uint16_t(assign.capoData & ~0x0080u);
    else
        assign.capoData = uint16_t(assign.capoData | 0x0080u);
    assign.Save(staff, measure, index);
}

// The next free chord index of (staff, measure).
int16_t EntryChordsNextIndex(int16_t staff, int16_t measure)
{
    const int16_t incidents = CountDetailIncidents(kChordAssignTag, uint16_t(staff), uint16_t(measure));
    return int16_t((incidents + kChordAssignIncidents - 1) / kChordAssignIncidents);
}

}  // namespace

int32_t EntryChordPosition(uint32_t entryFlags, int32_t elapsed, int32_t duration, int32_t measureDuration)
{
    if (!(entryFlags & kEntryIsNote) && duration == 4096)
        return measureDuration / 2 - 512;
    return elapsed;
}

void ChordAssignFromFormBytes(const uint8_t* form, int32_t position, int16_t chordPercent, int16_t fretPercent,
                              ChordAssign* out)
{
    int16_t w[kChordFormBytes / 2] = {};
    std::memcpy(w, form, kChordFormBytes);
    ChordAssign assign;
    // The root and bass words travel with the chord; the form keeps them in
    // the same two places.
    assign.showPlay = uint16_t(w[0]);
    assign.altBass = uint16_t(w[1]);
    assign.suffix = w[2];
    assign.posadd = w[3];
    assign.lineadd = w[4];
    assign.fbPosadd = w[5];
    assign.fbLineadd = w[6];
    assign.fbStyleID = uint16_t(w[7]);
    assign.horzDav = position;
    assign.chPercent = chordPercent;
    assign.fbPercent = uint16_t(fretPercent);
    *out = assign;
}

bool ConvertChordsOfEntry(int16_t staff, int16_t measure, int32_t entry, uint32_t entryFlags, int32_t elapsed,
                          int32_t duration)
{
    bool moved = false;
    // The chord's place needs the measure's length. Most entries hold no
    // form, so it is worked out at the first form, once for all of them:
    // reading the form changes nothing, so the spec is the one the entry
    // was reached with.
    int32_t position = 0;
    bool placed = false;
    uint8_t form[kChordFormBytes];
    const int16_t savedPart = CurrentPartID;
    while (EntryChordsLoadForm(entry, form)) {
        if (!placed) {
            MSPEC spec;
            spec.Load(measure);
            position = EntryChordPosition(entryFlags, elapsed, duration, spec.GetDuration(measure, false));
            placed = true;
        }
        const int16_t index = EntryChordsNextIndex(staff, measure);
        EntryChordsStoreAssign(staff, measure, index, entry, entryFlags, position, form);
        // A part that sees another chord keeps its own copy.
        for (int16_t part = 0; GetNextPartID(part);) {
            SetCurrentPartID(part, false);
            uint8_t partForm[kChordFormBytes];
            if (EntryChordsLoadForm(entry, partForm) && std::memcmp(partForm, form, kChordFormBytes) != 0)
                EntryChordsStoreAssign(staff, measure, index, entry, entryFlags, position, partForm);
        }
        SetCurrentPartID(savedPart, false);
        const int16_t before = CountEntryDetailIncidents(kChordFormTag, entry);
        DeleteEntryDetailRecords(kChordFormTag, entry, 0, kChordFormIncidents);
        moved = true;
        // A form that cannot be deleted would come back for ever.
        if (CountEntryDetailIncidents(kChordFormTag, entry) >= before)
            break;
    }
    return moved;
}

bool MeasureHasChordAssigns(int16_t measure)
{
    for (const UpgradeDetailPair& pair : CollectUpgradeDetailPairs(kChordAssignTag))
        if (pair.cmp2 == uint16_t(measure))
            return true;
    return false;
}

std::vector<bool> MeasuresWithChordAssigns(int16_t count)
{
    std::vector<bool> marks(size_t(count > 0 ? count : 0) + 1, false);
    for (const UpgradeDetailPair& pair : CollectUpgradeDetailPairs(kChordAssignTag))
        if (pair.cmp2 >= 1 && pair.cmp2 <= uint16_t(count > 0 ? count : 0))
            marks[pair.cmp2] = true;
    return marks;
}

void ClearObsoleteEntryFlags()
{
    StepUpgradeProgress();
    ForEachUpgradeEntry([](int32_t entry, const UpgradeEntryView& view) {
        // An entry without the flags or a note's bit is left as it is.
        if ((view.flags & kObsoleteEntryFlags) == 0 &&
            !AnyUpgradeEntryNote(view, [](uint32_t word) { return (word & 0x80u) != 0; }))
            return;
        ENTRYREC record;
        if (!LoadEntry(entry, &record))
            return;
        bool changed = (record.flags & kObsoleteEntryFlags) != 0;
        record.flags &= ~kObsoleteEntryFlags;
        const int16_t notes = record.noteCount < kMaxEntryNotes ? record.noteCount : kMaxEntryNotes;
        for (int16_t i = 0; i < notes; ++i) {
            if (record.notes[i].noteWord & 0x80u) {
                record.notes[i].noteWord &= ~0x80u;
                changed = true;
            }
        }
        if (changed)
            SaveEntry(&record);
    });
}

void ResetTupletWord4()
{
    StepUpgradeProgress();
    int32_t entry = 0;
    int16_t index = -1;
    while (NextTupletKey(&entry, &index)) {
        TupletDef tuplet;
        if (!tuplet.Load(entry, index, nullptr))
            continue;
        tuplet.tuplFlag = 0;
        tuplet.flag = uint16_t(tuplet.flag & ~kTupletFrameLevel);
        tuplet.Save(entry, index, false, 0);
    }
}

void UpgradeArticAssigns()
{
    StepUpgradeProgress();
    DeleteAllDetailRecordsOfTag(kUpgradeScratchDetailTag);
    for (const UpgradeDetailPair& pair : CollectUpgradeDetailPairs(kArticAssignTag)) {
        if (EntryNumberFromPair(pair.cmp1, pair.cmp2) == 0)
            continue;  // records of no entry are dropped
        const int16_t count = CountDetailIncidents(kArticAssignTag, pair.cmp1, pair.cmp2);
        for (int16_t i = 0; i < count; ++i) {
            uint8_t bytes[kDetailRecordSize] = {};
            if (LoadDetailRecord(kArticAssignTag, pair.cmp1, pair.cmp2, i, bytes, nullptr))
                CreateDetailRecord(kUpgradeScratchDetailTag, pair.cmp1, pair.cmp2, bytes);
        }
    }
    DeleteAllDetailRecordsOfTag(kArticAssignTag);
    for (const UpgradeDetailPair& pair : CollectUpgradeDetailPairs(kUpgradeScratchDetailTag)) {
        const int32_t entry = EntryNumberFromPair(pair.cmp1, pair.cmp2);
        const int16_t count = CountDetailIncidents(kUpgradeScratchDetailTag, pair.cmp1, pair.cmp2);
        for (int16_t i = 0; i < count; ++i) {
            int16_t words[kDetailRecordSize / 2] = {};
            if (!LoadDetailRecord(kUpgradeScratchDetailTag, pair.cmp1, pair.cmp2, i, words, nullptr))
                continue;
            ArticAssign assign;
            assign.imrkdef = words[0];
            assign.posadd = words[1];
            assign.posadder = words[2];
            assign.noteadd = words[3];
            assign.lonoadd = words[4];
            assign.SaveForPart(entry, i, true);
        }
    }
    DeleteAllDetailRecordsOfTag(kUpgradeScratchDetailTag);
}

void ResetNoteDetail1037()
{
    StepUpgradeProgress();
    ForEachUpgradeEntry([](int32_t entry, const UpgradeEntryView& view) {
        if ((view.flags & kCrossStaffWithAlters) != kCrossStaffWithAlters)
            return;
        ENTRYREC record;
        if (!LoadEntry(entry, &record))
            return;
        if ((record.flags & kCrossStaffWithAlters) != kCrossStaffWithAlters)
            return;
        const int16_t notes = record.noteCount < kMaxEntryNotes ? record.noteCount : kMaxEntryNotes;
        for (int16_t i = 0; i < notes; ++i) {
            const uint32_t word = record.notes[i].noteWord;
            if (!(word & 0x10000000u))
                continue;
            const int16_t noteId = int16_t((word & kNoteIdMask) >> 16);
            int16_t detail[kDetailRecordSize / 2] = {};
            FindNoteDetail(kNoteDetail1037Tag, entry, noteId, detail, nullptr);
            detail[2] = 0;
            detail[0] = noteId;
            SaveNoteDetail(kNoteDetail1037Tag, entry, noteId, detail);
        }
    });
}

namespace {

// Whether a note word carries the stray flag the walk below clears.
bool HasStrayNoteFlag(uint32_t word)
{
    return (word & 0x00800000u) && !(word & 0x00000002u) && !(word & 0x01000000u);
}

}  // namespace

void ClearStrayNoteFlag()
{
    StepUpgradeProgress();
    ForEachUpgradeEntry([](int32_t entry, const UpgradeEntryView& view) {
        // An entry none of whose notes carries the flag is not stored again.
        if (!AnyUpgradeEntryNote(view, HasStrayNoteFlag))
            return;
        ENTRYREC record;
        if (!LoadEntry(entry, &record))
            return;
        bool changed = false;
        const int16_t notes = record.noteCount < kMaxEntryNotes ? record.noteCount : kMaxEntryNotes;
        for (int16_t i = 0; i < notes; ++i) {
            // A copy: the word lies unaligned in the packed note record.
            const uint32_t word = record.notes[i].noteWord;
            if (HasStrayNoteFlag(word)) {
                record.notes[i].noteWord = word & ~0x00800000u;
                changed = true;
            }
        }
        if (changed)
            SaveEntry(&record);
    });
}

void ConvertEntryChords()
{
    StepUpgradeProgress();
    const int16_t measures = GetMeasSpecCount();
    // The document's measure list, found once: nothing in the walk makes,
    // clears or replaces it (it stores entries, chord details and measure
    // specs, and switches parts, which share the list).
    const MeasSpecListMgr* const measureMgr = GetMeasSpecListMgr();
    IULIST list(kScoreIUList);
    list.Load(kScoreIUList);
    // Counted in 32 bits, so that a document of 32767 measures ends.
    for (int32_t at = 1; at <= measures; ++at) {
        const int16_t measure = int16_t(at);
        bool chords = false;
        for (int32_t slot = 1; slot <= list.GetCount(); ++slot) {
            INSTUSED used;
            const int16_t staff = list.GetInstFromSlot(slot, kAnySlotKind, &used);
            if (staff == 0)
                break;
            if (used.slotKind != 0)
                continue;
            for (int16_t layer = 0; layer < 4; ++layer) {
                TGRAF frame;
                if (!frame.LoadLayer(uint16_t(staff), uint16_t(measure), layer))
                    continue;
                for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
                    const TENTRY* e = frame.GetEntry(i);
                    if (!e || e->entryNumber == 0)
                        continue;
                    if (ConvertChordsOfEntry(staff, measure, e->entryNumber, e->flags, e->elapsed,
                                             e->actualDuration))
                        chords = true;
                    ENTRYREC record;
                    if (LoadEntry(e->entryNumber, &record) && (record.flags & kEntryHasChord)) {
                        record.flags &= ~kEntryHasChord;
                        SaveEntry(&record);
                    }
                }
            }
        }
        MSPEC spec;
        if (spec.LoadWithMgr(measure, measureMgr)) {
            const uint16_t flag = chords ? uint16_t(spec.record.newflag | kNewflagChords)
                                         : uint16_t(spec.record.newflag & ~kNewflagChords);
            if (flag != spec.record.newflag) {
                spec.record.newflag = flag;
                spec.Save();
            }
        }
    }
}

void UpgradeFretboardOffsets()
{
    StepUpgradeProgress();
    auto shift = [](ChordAssign& a) {
        a.fbPosadd = int16_t(a.fbPosadd - a.posadd);
        a.fbLineadd = int16_t(a.fbLineadd - a.lineadd);
    };
    const int16_t savedPart = CurrentPartID;
    SetCurrentPartID(0, false);
    const std::vector<UpgradeDetailPair> pairs = CollectUpgradeDetailPairs(kChordAssignTag);
    struct ScoreChord {
        UpgradeDetailPair pair;
        int16_t index;
        ChordAssign before;
    };
    std::vector<ScoreChord> chords;
    for (const UpgradeDetailPair& pair : pairs) {
        int16_t count = 0;
        ChordAssign first;
        if (!first.Load(int16_t(pair.cmp1), int16_t(pair.cmp2), 0, &count))
            continue;
        // The count is in chords already.
        for (int16_t index = 0; index < count; ++index) {
            ChordAssign assign;
            if (!assign.Load(int16_t(pair.cmp1), int16_t(pair.cmp2), index))
                continue;
            chords.push_back({pair, index, assign});
            shift(assign);
            assign.Save(int16_t(pair.cmp1), int16_t(pair.cmp2), index);
        }
    }
    // Parts that kept their own copy get the same shift of their values.
    for (int16_t part = 0; GetNextPartID(part);) {
        SetCurrentPartID(part, false);
        for (const ScoreChord& chord : chords) {
            ChordAssign assign;
            if (!assign.Load(int16_t(chord.pair.cmp1), int16_t(chord.pair.cmp2), chord.index))
                continue;
            if (std::memcmp(&assign, &chord.before, sizeof(ChordAssign)) == 0) {
                // Sees the score's copy: already shifted there unless the part
                // keeps its own.
                continue;
            }
            ChordAssign shifted = chord.before;
            shift(shifted);
            if (std::memcmp(&assign, &shifted, sizeof(ChordAssign)) == 0)
                continue;
            shift(assign);
            assign.Save(int16_t(chord.pair.cmp1), int16_t(chord.pair.cmp2), chord.index);
        }
    }
    SetCurrentPartID(savedPart, false);
}

void ConvertChordDetails1079()
{
    StepUpgradeProgress();
    // Each old record is the head of a chord: its ten bytes become the first
    // ten of a default chord assignment under the same staff and measure.
    for (const UpgradeDetailPair& pair : CollectUpgradeDetailPairs(kChordDetail1079Tag)) {
        const int16_t count = CountDetailIncidents(kChordDetail1079Tag, pair.cmp1, pair.cmp2);
        for (int16_t i = 0; i < count; ++i) {
            uint8_t bytes[kDetailRecordSize] = {};
            if (!LoadDetailRecord(kChordDetail1079Tag, pair.cmp1, pair.cmp2, i, bytes, nullptr))
                continue;
            ChordAssign assign;
            std::memcpy(static_cast<void*>(&assign), bytes, kDetailRecordSize);
            const int16_t index = EntryChordsNextIndex(int16_t(pair.cmp1), int16_t(pair.cmp2));
            assign.Save(int16_t(pair.cmp1), int16_t(pair.cmp2), index);
        }
    }
    DeleteAllDetailRecordsOfTag(kChordDetail1079Tag);
}

std::vector<UpgradeDetailPair> CollectUpgradeDetailPairs(uint16_t tag)
{
    std::vector<UpgradeDetailPair> pairs;
    DetailRecCursor cursor(tag, -1);
    cursor.Reset(tag);
    while (cursor.Next()) {
        if (pairs.empty() || pairs.back().cmp1 != cursor.key.cmp1 || pairs.back().cmp2 != cursor.key.cmp2)
            pairs.push_back({cursor.key.cmp1, cursor.key.cmp2});
        // A pair's incidents run from 0 without a gap: the first one names the
        // pair, and the walk goes on from there to the next pair instead of
        // through the pair's other incidents.
        cursor.key.incident = kIncidentAfterLast;
    }
    return pairs;
}
