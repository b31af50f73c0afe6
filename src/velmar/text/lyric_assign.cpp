/*
 * Stores and looks up the records that tie lyric syllables to entries, plus the smaller lyric
 * settings kept beside them. An assignment n occupies detail incidences 2n and 2n+1, so the
 * assignment functions convert between the two numberings before reaching the record layer. Saving
 * from a part other than 0 first updates that part's unlink masks and then writes the record.
 * Alignment options are changed by loading the whole table, editing one row and saving it back.
 * The active lyric is created on first load, and default baselines are written as document-level
 * records found by lyric number.
 */
#include "velmar/text/lyric_assign.h"

#include <cstring>

#include "velmar/options/default_font_table.h"
#include "velmar/options/entry_attachment_options.h"
#include "velmar/options/lyric_options.h"
#include "velmar/db/current_state.h"
#include "velmar/db/detail_cmper_map_partial_shared_mgr.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/text_tag_list.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/unlink_masks.h"
#include "velmar/entrydraw/entry_lyrics.h"
#include "velmar/records/typed_record.h"

namespace {

constexpr int16_t kLyricAssignIncidences = 2;
// The largest index whose two incidences still fit in an int16_t: 0x3FFF x 2 = 0x7FFE, and its
// second half is 0x7FFF.
constexpr int16_t kLyricAssignLastIndex = 0x3FFF;
// All bits of a mask word set, meaning the part keeps that word for itself; 0 leaves the word
// linked to the score.
constexpr int16_t kLyricMaskUnlinked = -1;
constexpr uint16_t kActiveLyricCmp = 1;
constexpr int16_t kDefaultLyricBaselineCount = 10;
constexpr int32_t kDefaultLyricFirstBaseline = -144;
constexpr int32_t kLyricVvpuPerPoint = 4;
constexpr uint16_t kLyricKindsInResetOrder[] = {kLyricAssignVerseTag, kLyricAssignChorusTag, kLyricAssignSectionTag};

// Guards the doubling of n: within this range n x 2 can't overflow an int16_t. A nonzero
// LyricTextTag serves as the test that the tag is a lyric kind, here and in the functions below
// that take no assignment index.
bool LyricAssignKeyValid(uint16_t tag, int32_t entry, int16_t n)
{
    return entry != 0 && n >= 0 && n <= kLyricAssignLastIndex && LyricTextTag(tag) != 0;
}

// Null when the tag's manager is missing or is of another class, so callers must test the result
// before asking for masks.
DetailCmperMapPartialSharedMgr* LyricAssignPartialManager(uint16_t tag)
{
    return dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(tag));
}

// The words of the comparison that parts may keep for themselves.
LyricAssign LyricAssignCompareIgnore()
{
    LyricAssign ignore;
    ignore.horzOff = kLyricMaskUnlinked;
    ignore.vertOff = kLyricMaskUnlinked;
    ignore.lyrFlags = kLyricMaskUnlinked;
    return ignore;
}

// A row outside the table falls back to row 0 instead of reading past the array. This holds for
// the setters too: setting a row that doesn't exist changes row 0. The reference points into the
// caller's table, which must outlive it.
LyricAlignRow& LyricAlignRowOf(LyricAlignTable& table, int32_t row)
{
    return table.rows[row >= 0 && row < kLyricAlignRows ? row : 0];
}

#pragma pack(push, 2)
// A document-level baseline: a 32-bit offset, then the lyric number and two
// further words.
struct LyricAssignBaseline {
    int32_t offset = 0;
    int16_t lyricNumber = 0;
    int16_t words[2] = {};
};
#pragma pack(pop)
// The records are read and written as raw 10-byte blocks. Without the 2-byte packing the 32-bit
// offset would force 4-byte alignment and pad the struct to 12.
static_assert(sizeof(LyricAssignBaseline) == 10);

}  // namespace

uint16_t LyricTextTag(uint16_t tag)
{
    switch (tag) {
    case kLyricAssignVerseTag:
        return kTextTagVerse;
    case kLyricAssignChorusTag:
        return kTextTagChorus;
    case kLyricAssignSectionTag:
        return kTextTagSection;
    default:
        return 0;
    }
}

uint16_t NewLyricAssignTag(uint16_t oldTag)
{
    if (oldTag == kOldLyricVerseTag)
        return kLyricAssignVerseTag;
    if (oldTag == kOldLyricChorusTag)
        return kLyricAssignChorusTag;
    return kLyricAssignSectionTag;
}

// A tag that is neither chorus nor section gets the verse entry, so the result is always 9, 10 or
// 11 and can't be used to tell whether a tag is valid.
int32_t LyricFontKind(uint16_t tag)
{
    switch (tag) {
    case kLyricAssignChorusTag:
        return 10;
    case kLyricAssignSectionTag:
        return 11;
    default:
        return 9;
    }
}

// ---- Assignments ------------------------------------------------------------------

bool LoadLyricAssign(LyricAssign* out, uint16_t tag, int32_t entry, int16_t n, int16_t* count)
{
    // Both outputs are cleared before the key is checked, so a refused key leaves an empty record
    // and a count of 0, not old values.
    if (out)
        *out = LyricAssign{};
    if (count)
        *count = 0;
    if (!out || !LyricAssignKeyValid(tag, entry, n))
        return false;
    int16_t total = 0;
    const int16_t loaded =
        LoadEntryDetailRecords(tag, entry, int16_t(n * kLyricAssignIncidences), kLyricAssignIncidences, out, &total);
    // The total comes with a successful load; when nothing was loaded the incidences are counted
    // separately, so asking past the end still gives the right count. Six incidences make 3
    // assignments, and an odd one left over is dropped by the division.
    if (count)
        *count = int16_t((loaded > 0 ? total : CountEntryDetailIncidents(tag, entry)) / kLyricAssignIncidences);
    // A single incidence is half an assignment. It is treated as a failure and the half-filled
    // record is cleared.
    if (loaded != kLyricAssignIncidences) {
        *out = LyricAssign{};
        return false;
    }
    return true;
}

// For an odd incidence the fields don't match their names: the second half begins at
// floatingHorzOff, so that value arrives in rawTextNum and lyrFlags arrives in syll.
bool LoadLyricAssignIncidence(LyricAssign* out, uint16_t tag, int32_t entry, int16_t incidence)
{
    if (!out)
        return false;
    *out = LyricAssign{};
    if (entry == 0 || incidence < 0 || LyricTextTag(tag) == 0)
        return false;
    return LoadEntryDetailRecord(tag, entry, incidence, out, nullptr);
}

bool LoadLyricAssignMasks(LyricAssign* masks, uint16_t tag, int32_t entry, int16_t n, int16_t* count)
{
    if (masks)
        *masks = LyricAssign{};
    // Counted before the manager and key are checked, so the caller gets the count even when the
    // tag has no masks to load.
    if (count)
        *count = CountLyricAssigns(tag, entry);
    DetailCmperMapPartialSharedMgr* mgr = LyricAssignPartialManager(tag);
    if (!masks || !mgr || !LyricAssignKeyValid(tag, entry, n))
        return false;
    // Zero or fewer masks loaded means the part has none stored. The emptied record then reads as
    // fully linked, and false tells the caller that nothing was found.
    if (mgr->LoadUnlinkMasks(EntryCmp1(entry), EntryCmp2(entry), GetCurrentRecordPartID(),
                             int16_t(n * kLyricAssignIncidences), kLyricAssignIncidences,
                             reinterpret_cast<DETAILBLOCK*>(masks), nullptr) <= 0) {
        *masks = LyricAssign{};
        return false;
    }
    return true;
}

int16_t SaveLyricAssign(const LyricAssign& record, uint16_t tag, int32_t entry, int16_t n, bool relink)
{
    if (entry == 0 || LyricTextTag(tag) == 0)
        return -1;
    // Tested before the key check, which would refuse a negative index. Any negative n has this
    // bit set, so -1 appends as well. The new first incidence is halved into an index: incidence 4
    // is assignment 2.
    if (n & kLyricAssignAppend) {
        const int16_t first = CreateEntryDetailRecords(tag, entry, kLyricAssignIncidences, &record);
        return first < 0 ? int16_t(-1) : int16_t(first / kLyricAssignIncidences);
    }
    if (!LyricAssignKeyValid(tag, entry, n))
        return -1;
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    if (!mgr)
        return -1;
    const uint16_t cmp1 = EntryCmp1(entry);
    const uint16_t cmp2 = EntryCmp2(entry);
    const int16_t part = GetCurrentRecordPartID();
    const int16_t incidence = int16_t(n * kLyricAssignIncidences);
    const DetailRecKey key(tag, cmp1, cmp2, part, incidence);
    auto* partial = dynamic_cast<DetailCmperMapPartialSharedMgr*>(mgr);
    // Masks are touched only when saving from a part other than 0 with relink false. Otherwise the
    // record is written straight away and the stored masks stay as they are.
    if (partial && part != 0 && !relink) {
        // The score's copy is read as part 0 and serves as the reference: a word counts as changed
        // when the record differs from the score, not from what the part held before.
        LyricAssign score;
        LyricAssign masks;
        partial->LoadMultiple(cmp1, cmp2, 0, incidence, kLyricAssignIncidences, reinterpret_cast<DETAILBLOCK*>(&score),
                              nullptr);
        if (partial->LoadUnlinkMasks(cmp1, cmp2, part, incidence, kLyricAssignIncidences,
                                     reinterpret_cast<DETAILBLOCK*>(&masks), nullptr) <= 0)
            masks = LyricAssign{};
        if (record.horzOff != score.horzOff || record.vertOff != score.vertOff) {
            // A part that moves a syllable keeps its own offsets; the fixed
            // and floating horizontal offsets are never both the part's.
            const bool horzOwn = masks.horzOff == kLyricMaskUnlinked;
            const bool floatingOwn = masks.floatingHorzOff == kLyricMaskUnlinked;
            // Equal flags mean neither or both horizontal offsets belong to the part; in either
            // case this step gives it the fixed one and links the floating one. When just one is
            // already the part's own, that choice is left alone.
            if (horzOwn == floatingOwn) {
                masks.horzOff = kLyricMaskUnlinked;
                masks.floatingHorzOff = 0;
            }
            // Set even when only the horizontal offset changed, so a moved syllable has its
            // vertical position held by the part too.
            masks.vertOff = kLyricMaskUnlinked;
        }
        if (record.floatingHorzOff != score.floatingHorzOff)
            masks.floatingHorzOff = kLyricMaskUnlinked;
        // The masks go in ahead of the record, so that the words saved next are stored under the
        // new split between part and score.
        partial->SaveUnlinkMasks(key, kLyricAssignIncidences, reinterpret_cast<const DETAILBLOCK*>(&masks),
                                 partial->GetUndoList());
    }
    mgr->SaveMultiple(key, kLyricAssignIncidences, reinterpret_cast<const DETAILBLOCK*>(&record),
                      mgr->GetUndoList());
    return n;
}

bool FindLyricAssign(uint16_t tag, int32_t& entry, int16_t& n)
{
    // The search starts from the second incidence of assignment n, so the next hit is the first
    // half of the following one. For n = 2 that is incidence 5, and a hit at 6 gives 6 / 2 = 3.
    // With n = -1 the start is -1, just before incidence 0. The sum is done in 32 bits and capped,
    // because a large n would overflow the 16-bit incidence.
    const int32_t after = int32_t(n) * kLyricAssignIncidences + 1;
    DetailRecKey key(tag, EntryCmp1(entry), EntryCmp2(entry), GetCurrentRecordPartID(),
                     after > 0x7FFF ? int16_t(0x7FFF) : int16_t(after));
    // The tag of the key that was found is compared again, so a record of another kind ends the
    // search instead of being returned as an assignment.
    if (n >= -1 && LyricTextTag(tag) != 0 && key.NextEntryDetail(tag) && key.tag == tag) {
        entry = EntryFromCmpers(key.cmp1, key.cmp2);
        n = int16_t(key.incident / kLyricAssignIncidences);
        return true;
    }
    entry = 0;
    n = 0;
    return false;
}

bool FindPreviousLyricAssign(uint16_t tag, int32_t& entry, int16_t& n)
{
    // Starts from the first incidence of assignment n, so the step back lands on the second half
    // of the one before. For n = 3 it goes from 6 to 5, and 5 / 2 rounds down to 2.
    const int32_t at = int32_t(n) * kLyricAssignIncidences;
    DetailRecKey key(tag, EntryCmp1(entry), EntryCmp2(entry), GetCurrentRecordPartID(),
                     at > 0x7FFF ? int16_t(0x7FFF) : int16_t(at));
    if (n >= 0 && LyricTextTag(tag) != 0 && key.PreviousEntryDetail(tag) && key.tag == tag) {
        entry = EntryFromCmpers(key.cmp1, key.cmp2);
        n = int16_t(key.incident / kLyricAssignIncidences);
        return true;
    }
    entry = 0;
    n = 0;
    return false;
}

bool FindNextLyricIncidence(uint16_t tag, int32_t& entry, int16_t& incidence)
{
    DetailRecKey key(tag, EntryCmp1(entry), EntryCmp2(entry), GetCurrentRecordPartID(), incidence);
    if (LyricTextTag(tag) != 0 && key.NextEntryDetail(tag) && key.tag == tag) {
        entry = EntryFromCmpers(key.cmp1, key.cmp2);
        // The raw incidence is handed back without halving, so a caller walking this way meets
        // both halves of an assignment separately and must not pass the value on as an assignment
        // index.
        incidence = key.incident;
        return true;
    }
    entry = 0;
    incidence = 0;
    return false;
}

bool DeleteLyricAssign(uint16_t tag, int32_t entry, int16_t n)
{
    if (!LyricAssignKeyValid(tag, entry, n))
        return false;
    // Both halves are removed in one call, which keeps the even and odd pairing that the index
    // arithmetic relies on.
    return DeleteEntryDetailRecords(tag, entry, int16_t(n * kLyricAssignIncidences), kLyricAssignIncidences);
}

bool DeleteLyricIncidence(uint16_t tag, int32_t entry, int16_t incidence)
{
    if (entry == 0 || incidence < 0 || LyricTextTag(tag) == 0)
        return false;
    return DeleteEntryDetailRecord(tag, entry, incidence);
}

int16_t CountLyricAssigns(uint16_t tag, int32_t entry)
{
    if (entry == 0 || LyricTextTag(tag) == 0)
        return 0;
    return int16_t(CountEntryDetailIncidents(tag, entry) / kLyricAssignIncidences);
}

void ResetLyricFloatingOffsets(int32_t entry)
{
    for (uint16_t tag : kLyricKindsInResetOrder) {
        LyricAssign assign;
        int16_t count = 0;
        // The load refreshes count on each pass and fails past the last assignment, which ends the
        // loop. An entry with no lyrics of a kind is skipped at once.
        for (int16_t n = 0; LoadLyricAssign(&assign, tag, entry, n, &count) && n < count; ++n) {
            assign.floatingHorzOff = 0;
            // relink is false, so resetting from a part goes through the same mask handling as any
            // other save there.
            SaveLyricAssign(assign, tag, entry, n, false);
        }
    }
}

int32_t CompareLyricAssignWithParts(uint16_t tag, int32_t entry, int16_t n)
{
    DetailCmperMapPartialSharedMgr* mgr = LyricAssignPartialManager(tag);
    if (!mgr || !LyricAssignKeyValid(tag, entry, n))
        return kMasksNothingCompared;
    // A default-constructed record is all zeros, which read as masks means every word linked; the
    // parts are compared against that.
    const LyricAssign pattern;
    const LyricAssign ignore = LyricAssignCompareIgnore();
    return mgr->CompareWithPartsMultiple(EntryCmp1(entry), EntryCmp2(entry), GetCurrentRecordPartID(),
                                         int16_t(n * kLyricAssignIncidences), kLyricAssignIncidences,
                                         reinterpret_cast<const DETAILBLOCK*>(&pattern),
                                         reinterpret_cast<const DETAILBLOCK*>(&ignore));
}

int32_t CompareLyricIncidenceWithParts(uint16_t tag, int32_t entry, int16_t incidence)
{
    DetailCmperMapPartialSharedMgr* mgr = LyricAssignPartialManager(tag);
    if (!mgr || entry == 0 || incidence < 0 || LyricTextTag(tag) == 0)
        return kMasksNothingCompared;
    const LyricAssign pattern;
    const LyricAssign ignore = LyricAssignCompareIgnore();
    // Odd incidences hold the second half of an assignment's layout.
    const auto* patternWords = reinterpret_cast<const DETAILBLOCK*>(&pattern) + (incidence & 1);
    const auto* ignoreWords = reinterpret_cast<const DETAILBLOCK*>(&ignore) + (incidence & 1);
    return mgr->CompareWithParts(EntryCmp1(entry), EntryCmp2(entry), GetCurrentRecordPartID(), incidence,
                                 patternWords, ignoreWords);
}

// ---- Per-entry lyric information -------------------------------------------------

bool LoadLyricEntryInfo(LyricEntryInfo* out, int32_t entry)
{
    if (!out)
        return false;
    *out = LyricEntryInfo{};
    return LoadEntryDetailRecord(kLyricEntryInfoTag, entry, 0, out, nullptr);
}

bool SaveLyricEntryInfo(const LyricEntryInfo& record, int32_t entry, bool deleteWhenEmpty)
{
    if (entry == 0)
        return false;
    // The outcome of the delete isn't passed on: an entry that had no record already matches an
    // empty one, so the answer is true either way.
    if (deleteWhenEmpty && record.IsEmpty()) {
        DeleteLyricEntryInfo(entry);
        return true;
    }
    // Each entry keeps a single record, at incidence 0. Creating without this test could add a
    // second incidence that the load above doesn't read.
    if (EntryDetailRecordExists(kLyricEntryInfoTag, entry, 0))
        return SaveEntryDetailRecord(kLyricEntryInfoTag, entry, 0, &record);
    return CreateEntryDetailRecord(kLyricEntryInfoTag, entry, &record) >= 0;
}

bool DeleteLyricEntryInfo(int32_t entry)
{
    return entry != 0 && DeleteEntryDetailRecord(kLyricEntryInfoTag, entry, 0);
}

bool FindLyricEntryInfo(int32_t& entry)
{
    // Past every incidence of the given entry.
    DetailRecKey key(kLyricEntryInfoTag, EntryCmp1(entry), EntryCmp2(entry), GetCurrentRecordPartID(), 0x7FFF);
    if (key.NextEntryDetail(kLyricEntryInfoTag) && key.tag == kLyricEntryInfoTag) {
        entry = EntryFromCmpers(key.cmp1, key.cmp2);
        return true;
    }
    entry = 0;
    return false;
}

// ---- The alignment table ---------------------------------------------------------

int16_t GetLyricAlignOption(int32_t row)
{
    LyricAlignTable table = LoadLyricAlignTable();
    return LyricAlignRowOf(table, row).alignment;
}

int16_t GetLyricJustifyOption(int32_t row)
{
    LyricAlignTable table = LoadLyricAlignTable();
    return LyricAlignRowOf(table, row).justification;
}

void SetLyricAlignOption(int32_t row, int16_t value)
{
    // The table is loaded afresh and saved whole, so the other rows and the other fields of this
    // row keep their stored values.
    LyricAlignTable table = LoadLyricAlignTable();
    LyricAlignRowOf(table, row).alignment = value;
    SaveLyricAlignTable(table);
}

void SetLyricJustifyOption(int32_t row, int16_t value)
{
    LyricAlignTable table = LoadLyricAlignTable();
    LyricAlignRowOf(table, row).justification = value;
    SaveLyricAlignTable(table);
}

bool IsLyricOptionRowEnabled(int32_t row)
{
    LyricAlignTable table = LoadLyricAlignTable();
    return (LyricAlignRowOf(table, row).flags & kLyricAlignRowEnabled) != 0;
}

void SetLyricOptionRowEnabled(int32_t row, bool enabled)
{
    LyricAlignTable table = LoadLyricAlignTable();
    uint16_t& flags = LyricAlignRowOf(table, row).flags;
    // Only the enabled bit changes; the remaining flag bits of the row are carried over.
    flags = enabled ? uint16_t(flags | kLyricAlignRowEnabled) : uint16_t(flags & ~kLyricAlignRowEnabled);
    SaveLyricAlignTable(table);
}

// ---- The active lyric ---------------------------------------------------------------

bool LoadActiveLyric(ActiveLyric* out)
{
    if (!out)
        return false;
    // Loaded into a local first, so the caller's record is replaced only by a complete load or by
    // the defaults.
    ActiveLyric stored;
    if (LoadDetailRecord(kActiveLyricTag, kActiveLyricCmp, kActiveLyricCmp, 0, &stored, nullptr)) {
        *out = stored;
        return true;
    }
    *out = ActiveLyric{};
    // Loading can therefore write to the document: with no stored record, this call opens an undo
    // edit and creates one.
    return SaveActiveLyric(*out);
}

bool SaveActiveLyric(const ActiveLyric& record)
{
    // The edit opened here must be closed on every path, so the result is kept in a variable and
    // returned after EndUndoEdit.
    StartUndoEdit(kActiveLyricUndoText, 0, 0, nullptr, 0, nullptr);
    bool stored;
    if (DetailRecordExists(kActiveLyricTag, kActiveLyricCmp, kActiveLyricCmp, 0))
        stored = SaveDetailRecord(kActiveLyricTag, kActiveLyricCmp, kActiveLyricCmp, 0, &record);
    else
        stored = CreateDetailRecord(kActiveLyricTag, kActiveLyricCmp, kActiveLyricCmp, &record) >= 0;
    EndUndoEdit(0, 0);
    return stored;
}

// When the active lyric is already a verse, its number and syllable stay as they are and nothing
// is saved. The caller can compare the returned kind with the verse tag to learn whether a switch
// took place.
uint16_t ActiveLyric::ResetToVerse()
{
    const uint16_t was = kind;
    if (kind != kLyricAssignVerseTag) {
        kind = kLyricAssignVerseTag;
        number = 1;
        syllable = 1;
        SaveActiveLyric(*this);
    }
    return was;
}

// ---- Display and placement ----------------------------------------------------------

bool GetLyricKindOption(uint16_t tag)
{
    const EntryAttachmentOptions& options = GetEntryAttachmentOptions();
    switch (tag) {
    case kLyricAssignVerseTag:
        return options.showVerseNumbers;
    case kLyricAssignChorusTag:
        return options.showChorusNumbers;
    case kLyricAssignSectionTag:
        return options.showSectionNumbers;
    default:
        return false;
    }
}

void SetDefaultLyricBaselines(uint16_t tag, int32_t first, int32_t step)
{
    const uint16_t baselineTag = GetLyricBaselineTag(tag);
    if (baselineTag == 0)
        return;
    for (int16_t number = 1; number <= kDefaultLyricBaselineCount; ++number) {
        // With first -144 and step -48, lyric 1 gets -144, lyric 2 gets -192 and lyric 10 gets
        // -576.
        const int32_t offset = first + int32_t(number - 1) * step;
        LyricAssignBaseline record;
        int16_t incidence = 0;
        bool found = false;
        // The records are matched by the lyric number inside them, not by incidence, so the scan
        // starts again from 0 for each number and ends at the first incidence that can't be
        // loaded.
        for (; LoadDetailRecord(baselineTag, 0, 0, incidence, &record, nullptr); ++incidence) {
            if (record.lyricNumber == number) {
                found = true;
                break;
            }
        }
        if (found) {
            // Only the offset is replaced, so the two further words of the stored record survive
            // the save.
            record.offset = offset;
            SaveDetailRecord(baselineTag, 0, 0, incidence, &record);
        } else {
            // A fresh record is used because the scan may have left another lyric's words in the
            // first one.
            LyricAssignBaseline made;
            made.offset = offset;
            made.lyricNumber = number;
            CreateDetailRecord(baselineTag, 0, 0, &made);
        }
    }
}

void SetDocumentDefaultLyricBaselines(uint16_t tag)
{
    const int32_t kind = LyricFontKind(tag);
    const int32_t size = kind >= 0 && kind < kDefaultFontCount ? DefaultFonts[kind].size : 0;
    // The step is negative because lower lines have smaller values. A 12-point font gives -12 x 4
    // = -48 per line; a size of 0 puts all ten lines at -144.
    SetDefaultLyricBaselines(tag, kDefaultLyricFirstBaseline, -size * kLyricVvpuPerPoint);
}

int32_t GetLyricBaselineY(int32_t base, uint16_t tag, int16_t number, int16_t system, int16_t staff, int32_t extra)
{
    return base + extra + GetVerseBaselineTotal(0, system, staff, tag, number);
}
