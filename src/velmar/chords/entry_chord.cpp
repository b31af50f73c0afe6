/*
 * Reads and writes a two-incidence chord record as one 20-byte struct, and turns such records into
 * staff measure chords. Saving in a part first widens that part's unlink masks by whatever differs
 * from the stored chord, while a score save can refresh the masks instead. The same struct also
 * serves as value and mask block for the part-sharing manager, field for field. Loads, saves and
 * walks depend on the current part, so the conversion switches CurrentPartID while it runs and
 * puts it back at the end.
 */
#include "velmar/chords/entry_chord.h"

#include <cstring>

#include "velmar/options/chord_options.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/chord_range_deletion.h"
#include "velmar/db/current_state.h"
#include "velmar/db/detail_cmper_map_partial_shared_mgr.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_keys.h"
#include "velmar/records/typed_record.h"

namespace {

// With two incidences per chord the limit is 16383, so the last valid index 16382 fills incidences
// 32764 and 32765, which still fit int16_t.
constexpr int16_t kEntryChordIndexLimit = 0x7FFF / kEntryChordIncidents;
// Bass word bits an entry chord carries over.
constexpr uint16_t kEntryChordBassBits =
    kChordDegreeMask | kChordAlterationMask | kChordLowerCase | kChordShowRoot | kChordBassPositionBits;
constexpr uint16_t kEntryChordCapoBits = kChordCapoFretMask | kChordCapoOn | kChordHidden;
// The oldest layout kept the show-fretboard bit inverted.
constexpr uint16_t kEntryChordFiveWordFlip = kChordShowFretboard;

bool EntryChordIndexValid(int16_t index)
{
    return index >= 0 && index < kEntryChordIndexLimit;
}

DetailCmperMapPartialSharedMgr* EntryChordPartialMgr()
{
    // Null when the record manager is of another class; callers then skip the mask work.
    return dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(kEntryChordTag));
}

}  // namespace

// Objects used as masks start from these chord defaults too, so they must be overwritten field by
// field before use.
ENTRYCHORD::ENTRYCHORD() : fbStyleID(GetDefaultFretStyleID()) {}

bool ENTRYCHORD::LoadForEntry(int32_t entry, int16_t index, int16_t* count)
{
    // Counted before the index is checked, so a caller gets the count even when the load fails.
    // The division drops an unpaired incidence: five incidences give two chords.
    if (count)
        *count = int16_t(CountDetailIncidents(kEntryChordTag, EntryCmp1(entry), EntryCmp2(entry)) /
                         kEntryChordIncidents);
    if (!EntryChordIndexValid(index))
        return false;
    // Both halves are gathered here first, so a failed second load leaves the object as it was
    // instead of half replaced.
    uint8_t bytes[sizeof(ENTRYCHORD)] = {};
    const uint16_t cmp1 = EntryCmp1(entry);
    const uint16_t cmp2 = EntryCmp2(entry);
    bool loaded = LoadDetailRecord(kEntryChordTag, cmp1, cmp2, int16_t(index * kEntryChordIncidents), bytes, nullptr);
    if (loaded)
        loaded = LoadDetailRecord(kEntryChordTag, cmp1, cmp2, int16_t(index * kEntryChordIncidents + 1),
                                  bytes + kDetailRecordSize, nullptr);
    if (loaded)
        std::memcpy(static_cast<void*>(this), bytes, sizeof bytes);
    return loaded;
}

bool ENTRYCHORD::LoadByKey(const DetailRecKey& key, int16_t* count)
{
    return LoadForEntry(EntryFromCmpers(key.cmp1, key.cmp2), key.incident, count);
}

bool ENTRYCHORD::Save(uint16_t cmp1, uint16_t cmp2, int16_t index, bool scoreUpdate, int32_t maskKind) const
{
    // Must come before the multiplication below, whose result is narrowed to int16_t.
    if (!EntryChordIndexValid(index))
        return false;
    DetailRecMgr* mgr = GetDetailRecMgr(kEntryChordTag);
    if (!mgr)
        return false;
    const int16_t part = GetCurrentRecordPartID();
    const int16_t first = int16_t(index * kEntryChordIncidents);
    DetailCmperMapPartialSharedMgr* partial = dynamic_cast<DetailCmperMapPartialSharedMgr*>(mgr);
    if (partial && part != 0 && !scoreUpdate) {
        // The chord as stored before this save, so it has to be read before the records are
        // written. With none stored, it equals the new chord and no further bits are unlinked.
        ENTRYCHORD before;
        if (!before.LoadForEntry(EntryFromCmpers(cmp1, cmp2), index))
            before = *this;
        ENTRYCHORD mask;
        // Starts from the bits the part has already unlinked, since the steps below only add to
        // them. If fewer than two mask blocks come back, all fields are cleared, because the
        // constructor's defaults would otherwise count as mask bits.
        if (partial->LoadUnlinkMasks(cmp1, cmp2, part, first, kEntryChordIncidents,
                                     reinterpret_cast<DETAILBLOCK*>(&mask), nullptr) < kEntryChordIncidents)
            mask.SetPartValues(1, 0);
        // Both offsets of a pair are unlinked together, even if only one moved; -1 sets all 16
        // bits.
        if (before.posadd != posadd || before.lineadd != lineadd)
            mask.posadd = mask.lineadd = -1;
        if (before.fbPosadd != fbPosadd || before.fbLineadd != fbLineadd)
            mask.fbPosadd = mask.fbLineadd = -1;
        // XOR leaves just the bits that changed, and OR keeps those unlinked by earlier saves.
        mask.capoData |= uint16_t((before.capoData ^ capoData) & kChordHidden);
        mask.reg |= uint16_t((before.reg ^ reg) & (kChordShowRoot | kChordShowSuffix | kChordShowFretboard));
        mask.altBass |= uint16_t((before.altBass ^ altBass) & kChordShowRoot);
        partial->SaveUnlinkMasks(DetailRecKey(kEntryChordTag, cmp1, cmp2, part, first), kEntryChordIncidents,
                                 reinterpret_cast<const DETAILBLOCK*>(&mask), partial->GetUndoList());
    } else if (partial && part == 0 && scoreUpdate) {
        UpdatePartMasks(0, cmp1, cmp2, index, maskKind);
    }
    // The result covers the chord records alone, not the mask update before it.
    return SaveDetailRecords(kEntryChordTag, cmp1, cmp2, first, kEntryChordIncidents, this);
}

bool ENTRYCHORD::SaveByKey(const DetailRecKey& key) const
{
    return Save(key.cmp1, key.cmp2, key.incident, false, 0);
}

void ENTRYCHORD::ToChordAssign(int32_t horzDav, int16_t chPercent, uint16_t fbPercent, ChordAssign& out) const
{
    CopyWordsTo(out);
    out.suffix = suffix;
    out.posadd = posadd;
    out.lineadd = lineadd;
    out.fbPosadd = fbPosadd;
    out.fbLineadd = fbLineadd;
    out.fbStyleID = fbStyleID;
    out.horzDav = horzDav;
    out.chPercent = chPercent;
    out.fbPercent = fbPercent;
}

void ENTRYCHORD::CopyWordsTo(ChordAssign& out) const
{
    out.showPlay = reg;
    // Bits outside the carried set survive from the target, so `out` must hold a meaningful bass
    // word beforehand.
    out.altBass = uint16_t((out.altBass & ~kEntryChordBassBits) | (altBass & kEntryChordBassBits));
    out.fbData = fbData;
    out.capoData = uint16_t((out.capoData & ~kEntryChordCapoBits) | (capoData & kEntryChordCapoBits));
}

void ENTRYCHORD::FromFiveWordChord(const uint16_t* fiveWords)
{
    if (!fiveWords)
        return;
    // XOR turns the inverted bit round and leaves the others: stored clear, it becomes set.
    reg = uint16_t(fiveWords[0] ^ kEntryChordFiveWordFlip);
    altBass = fiveWords[1];
    suffix = int16_t(fiveWords[2]);
    // The old offset is shifted by 12, so an old 0 becomes 12, the same as a new chord's default.
    posadd = int16_t(fiveWords[3] + 12);
    lineadd = int16_t(fiveWords[4]);
    fbPosadd = 12;
    fbLineadd = 0;
    fbStyleID = 0;
    fbData = kChordGlyphFretboard;
    capoData = 0;
}

void ENTRYCHORD::SetPartValues(int32_t valueKind, int32_t maskKind)
{
    // Value kind 1 gives an all-zero block. Otherwise mask kind 1 keeps the show and hidden bits
    // without the offsets, 2 the offsets without those bits, and others keep both.
    const bool marks = valueKind != 1 && maskKind != 2;
    const int16_t offsets = valueKind != 1 && maskKind != 1 ? int16_t(-1) : int16_t(0);
    reg = marks ? uint16_t(kChordShowRoot | kChordShowSuffix | kChordShowFretboard) : uint16_t(0);
    altBass = 0;
    suffix = 0;
    posadd = lineadd = fbPosadd = fbLineadd = offsets;
    fbStyleID = 0;
    fbData = 0;
    capoData = marks ? uint16_t(kChordHidden) : uint16_t(0);
}

void ENTRYCHORD::SetPartMask(int32_t maskKind, bool symbol, bool fretboard)
{
    // Works by exclusion: each word starts with all bits set, and only the bits taking part are
    // cleared.
    reg = 0xFFFF;
    if (maskKind != 2) {
        if (symbol)
            reg &= uint16_t(~(kChordShowRoot | kChordShowSuffix));
        if (fretboard)
            reg &= uint16_t(~kChordShowFretboard);
    }
    altBass = 0xFFFF;
    suffix = -1;
    posadd = lineadd = symbol && maskKind != 1 ? int16_t(0) : int16_t(-1);
    fbPosadd = fbLineadd = fretboard && maskKind != 1 ? int16_t(0) : int16_t(-1);
    fbStyleID = 0xFFFF;
    fbData = 0xFFFF;
    // 0xFF7F clears bit 7 alone.
    capoData = maskKind != 2 && symbol ? uint16_t(0xFF7F) : uint16_t(0xFFFF);
}

int32_t ENTRYCHORD::CompareWithParts(int32_t entry, int16_t index, bool symbol, bool fretboard)
{
    DetailCmperMapPartialSharedMgr* partial = EntryChordPartialMgr();
    if (!partial || !EntryChordIndexValid(index))
        return kMasksNothingCompared;
    ENTRYCHORD values;
    // An all-zero block stands for a part that has unlinked nothing.
    values.SetPartValues(1, 0);
    ENTRYCHORD mask;
    mask.SetPartMask(0, symbol, fretboard);
    const int32_t answer = partial->CompareWithPartsMultiple(
        EntryCmp1(entry), EntryCmp2(entry), GetCurrentRecordPartID(), int16_t(index * kEntryChordIncidents),
        kEntryChordIncidents, reinterpret_cast<const DETAILBLOCK*>(&values),
        reinterpret_cast<const DETAILBLOCK*>(&mask));
    // Callers get one answer for differing parts, whether some or all of them differ.
    return answer == kMasksAllDiffer ? int32_t(kMasksMixed) : answer;
}

void ENTRYCHORD::UpdatePartMasks(int32_t valueKind, uint16_t cmp1, uint16_t cmp2, int16_t index, int32_t maskKind)
{
    DetailCmperMapPartialSharedMgr* partial = EntryChordPartialMgr();
    if (!partial || !EntryChordIndexValid(index))
        return;
    ENTRYCHORD values;
    values.SetPartValues(valueKind, maskKind);
    ENTRYCHORD mask;
    mask.SetPartMask(maskKind, true, true);
    const DetailRecKey key(kEntryChordTag, cmp1, cmp2, GetCurrentRecordPartID(),
                           int16_t(index * kEntryChordIncidents));
    partial->SaveMaskedMultiple(key, kEntryChordIncidents, reinterpret_cast<const DETAILBLOCK*>(&values),
                                reinterpret_cast<const DETAILBLOCK*>(&mask), partial->GetUndoList());
}

bool DeleteEntryChord(int32_t entry, int16_t index)
{
    if (!EntryChordIndexValid(index))
        return false;
    const int16_t first = int16_t(index * kEntryChordIncidents);
    // The second incidence moves down into the first's place.
    const bool firstGone = DeleteDetailRecord(kEntryChordTag, EntryCmp1(entry), EntryCmp2(entry), first);
    // Tried only once the first is gone; otherwise this would remove the same incidence the first
    // call failed on.
    const bool secondGone = firstGone && DeleteDetailRecord(kEntryChordTag, EntryCmp1(entry), EntryCmp2(entry), first);
    return firstGone && secondGone;
}

bool NextEntryChord(DetailRecKey& key)
{
    if (key.incident < -1 || key.incident >= kEntryChordIndexLimit)
        return false;
    // Starts on the chord's second incidence, so the next step leaves the chord: from chord 3 the
    // walk starts at 7, and reaching 8 gives chord 4. An incidence of -1 maps to -1, just before
    // chord 0.
    DetailRecKey walk(kEntryChordTag, key.cmp1, key.cmp2, GetCurrentRecordPartID(),
                      int16_t(int32_t(key.incident) * kEntryChordIncidents + 1));
    if (!walk.NextEntryDetail(kEntryChordTag) || walk.tag != kEntryChordTag)
        return false;
    // Written only on success, so a failed walk leaves the caller's key in place.
    key = walk;
    key.incident = int16_t(walk.incident / kEntryChordIncidents);
    return true;
}

bool PreviousEntryChord(DetailRecKey& key)
{
    if (key.incident < 0 || key.incident > kEntryChordIndexLimit)
        return false;
    // Starts on the chord's first incidence: from chord 3 at 6, stepping back to 5 gives chord 2.
    // The limit itself is accepted as a start, since 16383 doubles to 32766.
    DetailRecKey walk(kEntryChordTag, key.cmp1, key.cmp2, GetCurrentRecordPartID(),
                      int16_t(int32_t(key.incident) * kEntryChordIncidents));
    if (!walk.PreviousEntryDetail(kEntryChordTag) || walk.tag != kEntryChordTag)
        return false;
    key = walk;
    key.incident = int16_t(walk.incident / kEntryChordIncidents);
    return true;
}

int32_t ConvertEntryChordsToAssignments(int32_t entry, int16_t staff, int16_t measure, int32_t position,
                                        int16_t chPercent)
{
    const uint16_t savedPart = CurrentPartID;
    CurrentPartID = 0;
    int16_t count = 0;
    ENTRYCHORD probe;
    // Only the count matters here; with no chords it stays 0 and the loop does not run.
    probe.LoadForEntry(entry, 0, &count);
    const int16_t highestPart = HighestPartIdInUse();
    int32_t converted = 0;
    for (int16_t n = 0; n < count; ++n) {
        ENTRYCHORD entryChord;
        if (!entryChord.LoadForEntry(entry, n))
            break;
        ChordAssign chord;
        entryChord.ToChordAssign(position, chPercent, 100, chord);
        const int16_t index = chord.Create(staff, measure);
        // Stops at the first failure; chords converted so far are still deleted below, and this
        // one and later ones stay entry chords.
        if (index < 0)
            break;
        // Counted in 32 bits: the highest part number is a file's, and may
        // be 32767.
        for (int32_t part = 1; part <= highestPart; ++part) {
            // The comparison, load and save below all act on the current part.
            CurrentPartID = uint16_t(part);
            ENTRYCHORD partView;
            if (ENTRYCHORD::CompareWithParts(entry, n, true, true) != kMasksAllAgree &&
                partView.LoadForEntry(entry, n)) {
                // Starts from the score's chord so that fields and bits the entry chord does not
                // carry match it.
                ChordAssign partChord = chord;
                partView.ToChordAssign(position, chPercent, 100, partChord);
                partChord.Save(staff, measure, index);
            }
            // Back to the score before the next chord is loaded and created.
            CurrentPartID = 0;
        }
        ++converted;
    }
    // Deleting waits until the loop is done, as removal would shift the indices it reads. Index 0
    // is used each time because later chords move down: with two of three converted, the third
    // ends up at index 0.
    for (int32_t n = 0; n < converted; ++n)
        DeleteEntryChord(entry, 0);
    if (converted > 0)
        SetChordDisplayFlag(measure, true);
    CurrentPartID = savedPart;
    return converted;
}
