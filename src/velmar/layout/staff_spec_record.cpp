// The stored staff record: loading, saving, the defaults of slot kinds, staff
// ids, creating and deleting staves.
#include <cstring>

#include "velmar/layout/staff_name_text.h"
#include "velmar/entry/entry_layout_hooks.h"
#include "velmar/parts/part_id_walk.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/name_pos.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/drum_staff_rec.h"
#include "velmar/records/notehead_shapes.h"
#include "velmar/records/text_block.h"
#include "velmar/layout/staff_style_assign.h"
#include "velmar/records/staff_flags.h"

namespace {

constexpr uint32_t kNonStaffSlotLineMask = 0x80080; // lines at positions 7 and 19
constexpr uint16_t kNonStaffSlotFlagsB = kStaffBDisplayOption10 | kStaffBNoKeySigs | kStaffBNoTimeSigs | kStaffBNoClefs;
constexpr uint16_t kPlaceholderFlagsB = kStaffBIgnoreKey | kStaffBNoClefs | kStaffBNoKeySigs | kStaffBNoRepeatBars |
                                        kStaffBNoTextRepeats | kStaffBDisplayOption10;
constexpr uint16_t kHighestFreeStaffId = 32000;
constexpr int16_t kStaffListZero = 0;

// Refreshes the staff's slot in the systems of the score (when asked) and of
// every part (when asked); the current part is restored.
void RefreshStaffSlotInParts(int16_t staff, bool score, bool parts)
{
    const int16_t current = GetCurrentRecordPartID();
    // Part -1 makes the first step land on the score, part 0; starting from 0 steps past it to the
    // linked parts.
    int16_t part = score ? int16_t(-1) : int16_t(0);
    while (StepToNextPartIncludingScore(part)) {
        SetCurrentPartID(part, false);
        const int16_t slot = GetSlotFromInst(uint16_t(kStaffListZero), staff);
        if (slot > 0)
            RestoreHiddenStavesOfSystems(1, 0, true, slot, slot);
        if (!parts)
            break;
    }
    SetCurrentPartID(current, false);
}

}  // namespace

// ---- The stored record ----

bool StaffRecord::Load(int16_t staff)
{
    // Every staff spec a layout or a search makes loads this record: its
    // incidences come in one read of the manager, as the array read would ask
    // for them, without the array read's cleared copy, work block and reader
    // object. Only a record with all of them is taken.
    constexpr int16_t kIncidents = int16_t(sizeof(StaffRecord) / kOtherRecordSize);
    // The division above truncates, so a record that is no whole multiple of an incidence would
    // lose its tail here, and the copy below would read past the blocks.
    static_assert(kIncidents * kOtherRecordSize == int32_t(sizeof(StaffRecord)));
    if (staff > 0) {
        if (OtherRecClassicMgr* mgr = GetOtherClassicMgr(kStaffRecordTag)) {
            OTHERBLOCK blocks[kIncidents]{};
            int16_t total = 0;
            if (mgr->LoadMultiple(uint16_t(staff), int16_t(CurrentPartID), 0, kIncidents, blocks, &total) >=
                kIncidents) {
                StaffRecord stored;
                std::memcpy(static_cast<void*>(&stored), blocks, sizeof stored);
                *this = stored;
                return true;
            }
        }
    }
    // A failed or short read leaves usable defaults and answers false; the reserved bytes keep
    // what they held.
    SetDefaultsForSlotKind(0);
    return false;
}

bool StaffRecord::Save(int16_t staff) const
{
    if (staff <= 0)
        return false;
    SaveOtherArrayData(kStaffRecordTag, uint16_t(staff), 0, this, int32_t(sizeof *this), true);
    return OtherRecordExists(kStaffRecordTag, uint16_t(staff), 0);
}

// A non-staff slot changes only the fields set in its branch and keeps the rest, such as the clef
// and the name ids; every other kind is a full reset apart from the reserved bytes.
void StaffRecord::SetDefaultsForSlotKind(int16_t kind)
{
    if (kind == kInstSlotNonStaff)
        flagsA = uint16_t(flagsA | kStaffANonStaffSlot);
    else
        flagsA = uint16_t(flagsA & ~kStaffANonStaffSlot);
    if (kind == kInstSlotNonStaff) {
        // A line at position p goes to bit p + 5, and bit 0 is set as well: positions 7 and 19
        // give bits 12 and 24, so the word is 0x1001001, stored as low half 0x1001 and high half
        // 0x0100.
        const uint32_t word = (kNonStaffSlotLineMask << 5) | 1u;
        lineWordLow = uint16_t(word & 0xFFFFu);
        lineWordHigh = int16_t(uint16_t(word >> 16));
        flagsB = uint16_t(flagsB | kNonStaffSlotFlagsB);
        flagsC = uint16_t(flagsC & ~kStaffCHideModeMask);  // hide mode 1
        flagsA = uint16_t(flagsA & ~kStaffAHasStyleAssigns);
        lineSpacing = StaffRecord().lineSpacing;
        return;
    }
    // Every field up to flag word D; the reserved bytes stay. The document
    // has no default-clef option yet, so the clef is the record default 0.
    uint8_t keptReserved[sizeof reserved];
    std::memcpy(keptReserved, reserved, sizeof reserved);
    *this = StaffRecord();
    std::memcpy(reserved, keptReserved, sizeof reserved);
}

// ---- Construction ----

StaffSpec::StaffSpec(int16_t staff)
{
    // When no record loads, staffId keeps its default here, unlike in the two constructors below,
    // which still set it.
    LoadStaff(staff);
}

StaffSpec::StaffSpec(int16_t staff, int16_t measure, int32_t vdu)
{
    // A staff without a record keeps the defaults but still names itself.
    if (!LoadAt(staff, measure, vdu, kStaffVersionWord))
        staffId = uint16_t(staff);
}

StaffSpec::StaffSpec(int16_t staff, const MeasPos& point)
{
    if (!LoadAtPoint(staff, point, kStaffVersionWord))
        staffId = uint16_t(staff);
}

StaffSpec::StaffSpec(const INSTUSED& slot)
{
    if (slot.IsNonStaffSlot())
        record.SetDefaultsForSlotKind(kInstSlotNonStaff);
    else
        LoadStaff(slot.inst);
}

StaffSpec StaffSpec::ForSlotKind(int16_t kind)
{
    StaffSpec spec;
    if (kind == kInstSlotNonStaff)
        spec.record.SetDefaultsForSlotKind(kInstSlotNonStaff);
    else if (kind != 2)
        spec.record.SetDefaultsForSlotKind(0);
    return spec;
}

bool StaffSpec::LoadStaff(int16_t staff)
{
    // On failure the record already holds defaults, but staffId, the four keys, the range and
    // stylesApplied stay as they were.
    if (!record.Load(staff))
        return false;
    staffId = uint16_t(staff);
    noteShapeKey = {kStaffNoteShapeTag, uint16_t(staff)};
    percussionKey = {kStaffPercussionTag, uint16_t(staff)};
    fullNamePosKey = {kStaffFullNamePosTag, uint16_t(staff)};
    abbrevNamePosKey = {kStaffAbbrevNamePosTag, uint16_t(staff)};
    // What was just read is the plain stored record, so a range and style count left from an
    // earlier load must not survive.
    validRange = MeasRange{};
    stylesApplied = 0;
    return true;
}

// ---- Saving ----

bool StaffSpec::SaveStaff(int16_t staff) const
{
    bool markScore = false;
    bool markParts = false;
    StaffSpec stored;
    // The old hide mode has to be read before the write below replaces it. Leaving mode 2 for
    // anything but 3 refreshes the score, 3 to 2 refreshes the parts, and 3 to any other mode
    // refreshes both; 2 to 3, or a change from another mode, refreshes nothing. A staff with no
    // stored record skips the comparison.
    if (stored.LoadStaff(staff)) {
        const int16_t was = stored.GetHideMode();
        const int16_t now = GetHideMode();
        if (was != now) {
            if (was == 2 && now != 3)
                markScore = true;
            else if (was == 3 && now == 2)
                markParts = true;
            else if (was == 3)
                markScore = markParts = true;
        }
    }
    const bool saved = record.Save(staff);
    if (markScore || markParts)
        RefreshStaffSlotInParts(staff, markScore, markParts);
    return saved;
}

bool StaffSpec::InitNewStaff(int16_t staff, const int16_t* clef, const int16_t* transpositionClef,
                             const int16_t* transposition, const char* fullName, const char* abbrevName)
{
    *this = StaffSpec();
    // clefWord packs two clefs: the low byte is the staff's clef, the high byte the transposition
    // clef. Clef 3 with transposition clef 5 gives 0x0503; a null pointer leaves its byte at the
    // default.
    if (clef)
        record.clefWord = uint16_t((record.clefWord & 0xFF00u) | (uint16_t(*clef) & 0x00FFu));
    if (transpositionClef)
        record.clefWord = uint16_t((record.clefWord & 0x00FFu) | ((uint16_t(*transpositionClef) & 0x00FFu) << 8));
    if (transposition)
        record.transposition = *transposition;
    // The text block is made first so that its id is in the record when SaveStaff writes it; a
    // null or empty name makes no block and the id keeps its default.
    if (fullName && *fullName)
        record.fullNameId = CreateStaffNameText(fullName, true);
    if (abbrevName && *abbrevName)
        record.abbrevNameId = CreateStaffNameText(abbrevName, false);
    return SaveStaff(staff);
}

bool CreateStaffWithAttributes(int16_t staff, const int16_t* clef, const int16_t* transpositionClef,
                               const int16_t* transposition, const char* fullName, const char* abbrevName)
{
    StaffSpec spec;
    return spec.InitNewStaff(staff, clef, transpositionClef, transposition, fullName, abbrevName);
}

StaffRecord PlaceholderStaffRecord()
{
    StaffSpec spec;
    spec.SetLinePreset(1);
    spec.record.clefWord = uint16_t(spec.record.clefWord & 0xFF00u);
    spec.SetStemMode(2);
    spec.SetFlagsB(true, kPlaceholderFlagsB);
    return spec.record;
}

bool InitPlaceholderStaff()
{
    StaffSpec spec;
    spec.record = PlaceholderStaffRecord();
    return spec.SaveStaff(kPlaceholderStaffId);
}

// Only this spec's copy of the flag changes; the caller has to save the staff to store it.
bool StaffSpec::RefreshHasStyleAssignments(int16_t staff)
{
    const int16_t current = GetCurrentRecordPartID();
    bool found = false;
    int16_t part = -1;
    // Assignments are looked up in the current part, so each part is made current in turn, score
    // first, and the search ends at the first hit. That can leave another part current, hence the
    // restore below.
    while (!found && StepToNextPartIncludingScore(part)) {
        SetCurrentPartID(part, false);
        found = StaffStyleAssignExists(staff, 0);
    }
    SetCurrentPartID(current, false);
    SetFlagsA(found, kStaffAHasStyleAssigns);
    return found;
}

// ---- Staff ids ----

uint16_t NewStaffId(int32_t mode, uint16_t start)
{
    if (mode != 1)
        return FindFreeOtherCmper(kStaffRecordTag, start, uint16_t(kPlaceholderStaffId), true);
    // Each pass lowers the bottom of the searched range by one, so the highest free id wins: with
    // 32000 and 31999 taken, the third pass finds 31998. The start argument plays no part in this
    // mode.
    for (uint16_t from = kHighestFreeStaffId; from >= 1; --from) {
        const uint16_t id = FindFreeOtherCmper(kStaffRecordTag, from, kHighestFreeStaffId, true);
        if (id != 0)
            return id;
    }
    return 0;
}

bool NextStaffId(int16_t* staff)
{
    if (!staff)
        return false;
    // Starting past the staff's last incidence makes the step leave this staff instead of finding
    // another of its own incidences.
    OtherRecKey key(kStaffRecordTag, uint16_t(*staff), int16_t(GetCurrentRecordPartID()), kIncidentAfterLast);
    // Ids above the placeholder's are not answered, though the placeholder itself can be; *staff
    // changes only on success, so a caller can feed it back in to walk the staves.
    if (!key.Next(kStaffRecordTag) || key.tag != kStaffRecordTag || key.cmp1 > uint16_t(kPlaceholderStaffId))
        return false;
    *staff = int16_t(key.cmp1);
    return true;
}

bool PreviousStaffId(int16_t* staff)
{
    if (!staff)
        return false;
    // The mirror of NextStaffId: from incidence 0 a step back can only reach a lower staff.
    OtherRecKey key(kStaffRecordTag, uint16_t(*staff), int16_t(GetCurrentRecordPartID()), 0);
    if (!key.Previous(kStaffRecordTag) || key.tag != kStaffRecordTag || key.cmp1 > uint16_t(kPlaceholderStaffId))
        return false;
    *staff = int16_t(key.cmp1);
    return true;
}

bool StaffExists(int16_t staff)
{
    return OtherRecordExists(kStaffRecordTag, uint16_t(staff), 0);
}

bool DeleteStaffRecord(int16_t staff)
{
    return DeleteStaffRecordOfSize(staff, int32_t(sizeof(StaffRecord)));
}

bool DeleteStaffRecordOfSize(int16_t staff, int32_t bytes)
{
    if (staff == kPlaceholderStaffId)
        return false;
    if (staff == 0) {
        DeleteOtherRecords(kStaffRecordTag, 0, 0, 0x7FFF);
        return true;
    }
    // The name text ids lie within every layout's first 36 bytes.
    StaffRecord stored;
    const int32_t size = bytes < 0 ? 0 : bytes > int32_t(sizeof stored) ? int32_t(sizeof stored) : bytes;
    // The name ids must be read before the records go, and they count only when exactly the
    // requested bytes came back; otherwise the text blocks are left alone.
    const bool loaded =
        staff > 0 && size > 0 &&
        LoadOtherArrayData(kStaffRecordTag, uint16_t(staff), 0, &stored, size, nullptr) == size;
    DeleteOtherRecords(kStaffRecordTag, uint16_t(staff), 0, 0x7FFF);
    if (loaded) {
        if (stored.fullNameId != 0)
            DeleteTextBlock(stored.fullNameId);
        if (stored.abbrevNameId != 0)
            DeleteTextBlock(stored.abbrevNameId);
    }
    return true;
}

bool DeleteStaff(int16_t staff)
{
    // The placeholder is refused before anything else is touched, so its dependent records stay
    // too.
    if (!DeleteStaffRecord(staff))
        return false;
    DeleteNoteShapes(kStaffNoteShapeTag, uint16_t(staff));
    DeleteDrumStaffRec(false, uint16_t(staff));
    DeleteOtherRecords(uint16_t(kNamePosAbbr), uint16_t(staff), 0, 0x7FFF);
    DeleteOtherRecords(uint16_t(kNamePosFull), uint16_t(staff), 0, 0x7FFF);
    DeleteOtherRecords(kStaffStyleAssignTag, uint16_t(staff), 0, 0x7FFF);
    return true;
}
