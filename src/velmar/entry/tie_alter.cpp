/*
 * Stores tie adjustments as groups of three entry-detail incidences and packs the choices they
 * hold into bit pairs. Record calls pass &noteID as the start of fifteen contiguous words, so the
 * member order is the stored layout. Saving and deleting by note both rest on FindForNote, which
 * reads the note id in each group's first word. The mode setters change only the object in memory,
 * so a save must follow to keep their result.
 */
#include "velmar/entry/tie_alter.h"

#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_keys.h"
#include "velmar/options/tie_options.h"

void TIEALTER::ClearData()
{
    // Writes 15 * 2 = 30 bytes, ending exactly where entryNumber begins.
    std::memset(this, 0, kTieAlterWords * sizeof(int16_t));
}

int16_t TIEALTER::FindForNote(int32_t entry, int16_t noteId, int16_t kindOf)
{
    const uint16_t tag = TagForKind(kindOf);
    int16_t first[5];
    // `first` takes one incidence of five words, enough to check the note id before the object's
    // own words are loaded.
    for (int16_t incident = 0; entry != 0 && LoadEntryDetailRecord(tag, entry, incident, first, nullptr);
         incident += kTieAlterIncidences) {
        if (first[0] != noteId)
            continue;
        // An incomplete group ends the search as not found.
        if (LoadEntryDetailRecords(tag, entry, incident, kTieAlterIncidences, &noteID, nullptr) !=
            kTieAlterIncidences)
            break;
        entryNumber = entry;
        keptNoteID = noteId;
        kind = kindOf;
        return incident;
    }
    entryNumber = 0;
    keptNoteID = 0;
    kind = 0;
    return -1;
}

bool TIEALTER::Load(int32_t entry, int16_t first, int16_t kindOf)
{
    if (first < 0 ||
        LoadEntryDetailRecords(TagForKind(kindOf), entry, first, kTieAlterIncidences, &noteID, nullptr) !=
            kTieAlterIncidences) {
        Clear();
        return false;
    }
    entryNumber = entry;
    keptNoteID = noteID;
    kind = kindOf;
    return true;
}

bool TIEALTER::SaveForNote(int32_t entry, int16_t noteId, int16_t kindOf)
{
    noteID = noteId;
    // The search loads into a separate object, because FindForNote would overwrite the words about
    // to be saved.
    TIEALTER scratch;
    const int16_t found = scratch.FindForNote(entry, noteId, kindOf);
    if (found >= 0)
        return SaveAt(entry, found, kindOf);
    return CreateEntryDetailRecords(TagForKind(kindOf), entry, kTieAlterIncidences, &noteID) >= 0;
}

bool TIEALTER::SaveAt(int32_t entry, int16_t first, int16_t kindOf) const
{
    return SaveEntryDetailRecords(TagForKind(kindOf), entry, first, kTieAlterIncidences, &noteID);
}

bool TIEALTER::DeleteForNote(int32_t entry, int16_t noteId, int16_t kind)
{
    TIEALTER alter;
    const int16_t incident = alter.FindForNote(entry, noteId, kind);
    return incident >= 0 && DeleteEntryDetailRecords(TagForKind(kind), entry, incident, kTieAlterIncidences);
}

bool TIEALTER::DeleteAt(int32_t entry, int16_t first, int16_t kind)
{
    // Loading first makes sure that a whole group stands at this incident and turns away a
    // negative one.
    TIEALTER alter;
    return alter.Load(entry, first, kind) &&
           DeleteEntryDetailRecords(TagForKind(kind), entry, first, kTieAlterIncidences);
}

bool TIEALTER::DeleteAllForEntry(int32_t entry, int16_t kind)
{
    return DeleteAllEntryDetailRecords(TagForKind(kind), entry);
}

bool TIEALTER::NextInDocument(int32_t* entry, int16_t* noteId, int16_t kind, int16_t* incident)
{
    if (!entry || !noteId || !incident)
        return false;
    const uint16_t tag = TagForKind(kind);
    DetailRecKey key;
    if (*incident >= 0)
        key = DetailRecKey(tag, EntryNumberHigh(*entry), EntryNumberLow(*entry), GetCurrentRecordPartID(),
                           *incident);
    // Incidents 1 and 2 belong to the group just passed: from 0 the walk skips both and stops at
    // 3, or at 0 of the next entry. The outputs stay untouched when it runs out.
    do {
        if (!key.NextEntryDetail(tag))
            return false;
    } while (key.incident % kTieAlterIncidences != 0);
    *entry = EntryNumberFromPair(key.cmp1, key.cmp2);
    *incident = key.incident;
    int16_t first[5];
    *noteId = LoadEntryDetailRecord(tag, *entry, key.incident, first, nullptr) ? first[0] : 0;
    return true;
}

bool TIEALTER::AnyOfKind(int16_t kind)
{
    int32_t entry = 0;
    int16_t noteId = 0;
    int16_t incident = -1;
    return NextInDocument(&entry, &noteId, kind, &incident);
}

// A mode of off counts as an adjustment too: turning option 0 off sets bit 0x1 of placementOpts.
bool TIEALTER::IsEmpty() const
{
    return xstart == 0 && xend == 0 && placementOpts == 0 && flag == 0 && ystart == 0 && yend == 0 &&
           startPtAdj == 0 && endPtAdj == 0 && insetRatio1 == 0 && height1 == 0 && insetRatio2 == 0 &&
           height2 == 0 && cpFlag == 0;
}

// Under gives the bits 0x0801 and over 0x0800; any other mode clears both.
void TIEALTER::SetDirectionMode(int16_t mode)
{
    if (mode == -1) {
        flag |= kTieAlterDirectionSet | kTieAlterUnder;
    } else if (mode == 1) {
        flag |= kTieAlterDirectionSet;
        flag &= uint16_t(~kTieAlterUnder);
    } else {
        flag &= uint16_t(~(kTieAlterDirectionSet | kTieAlterUnder));
    }
}

int16_t TIEALTER::GetDirectionMode() const
{
    if (!(flag & kTieAlterDirectionSet))
        return 0;
    return (flag & kTieAlterUnder) ? -1 : 1;
}

int16_t TIEALTER::BitPairMode(uint16_t word, uint16_t lower, uint16_t upper)
{
    // The upper bit alone still reads as the document's option.
    if (!(word & lower))
        return kTieModeDocument;
    return (word & upper) ? kTieModeOn : kTieModeOff;
}

// Off has to clear the upper bit as well, or a pair that was on would stay on: with 0x4/0x8, on
// gives 0xC and off 0x4.
void TIEALTER::SetBitPairMode(uint16_t* word, uint16_t lower, uint16_t upper, int16_t mode)
{
    if (mode == kTieModeOn)
        *word |= lower | upper;
    else if (mode == kTieModeOff)
        *word = uint16_t((*word | lower) & ~upper);
    else
        *word &= uint16_t(~(lower | upper));
}

bool TIEALTER::PartFlagBits(int16_t option, uint16_t* lower, uint16_t* upper)
{
    const bool valid = option >= 0 && option < kTieOptCount;
    // Each option owns two neighbouring bits: option 3 gives 1 << 6 = 0x40 and 0x80.
    const uint16_t low = valid ? uint16_t(1u << (2 * option)) : 0x1;
    if (lower)
        *lower = low;
    if (upper)
        *upper = uint16_t(low << 1);
    return valid;
}

int16_t TIEALTER::GetPartMode(int16_t option) const
{
    uint16_t lower = 0;
    uint16_t upper = 0;
    if (!PartFlagBits(option, &lower, &upper))
        return kTieModeDocument;
    return BitPairMode(placementOpts, lower, upper);
}

void TIEALTER::SetPartMode(int16_t option, int16_t mode)
{
    uint16_t lower = 0;
    uint16_t upper = 0;
    // Without this check the fallback pair of an invalid option would alter option 0.
    if (PartFlagBits(option, &lower, &upper))
        SetBitPairMode(&placementOpts, lower, upper, mode);
}

void TIEALTER::ApplyDefaultPartModes()
{
    const TieOptions& o = DocTieOptions;
    // The order must follow the kTieOpt values, since the index is the option.
    const bool defaults[kTieOptCount] = {o.outerPlacement, o.afterSingleDot, o.afterMultipleDots,
                                         o.stemSidePlacement == 3, o.beforeAccidental};
    for (int16_t option = 0; option < kTieOptCount; ++option) {
        // Modes already on or off are kept, so a second call changes nothing.
        if (GetPartMode(option) == kTieModeDocument)
            SetPartMode(option, defaults[option] ? kTieModeOn : kTieModeOff);
    }
}

void TIEALTER::SetConvertedOptionModes()
{
    // Overwrites modes already chosen; the five pairs together become 0x1 + 0xC + 0x30 + 0x40 +
    // 0x100 = 0x17D.
    constexpr int16_t kConverted[kTieOptCount] = {kTieModeOff, kTieModeOn, kTieModeOn, kTieModeOff, kTieModeOff};
    for (int16_t option = 0; option < kTieOptCount; ++option)
        SetPartMode(option, kConverted[option]);
}

void TIEALTER::SetFixedInsets(int16_t mode)
{
    if (mode == 1)
        cpFlag |= kTieContourFixedInsets;
    else
        cpFlag &= uint16_t(~kTieContourFixedInsets);
}
