/*
 * Carries the detail records of a run of source entries over to their counterparts in a
 * destination frame. CopyNoteDetails walks the run and, for each entry, the caller's table of
 * kinds; a tag goes to a database class manager, the deferred shape copies, the tablature rule, a
 * per-note copier or a whole-entry copy. The per-note copiers share one loop, CopyNotes, which
 * loads a record into the copier object and then stores it under the destination note's id, so
 * load and save must follow each other on the same object. Which source note to read comes from
 * the destination note's origin, redirected where needed by a note id map that is in force for one
 * call.
 */
#include "velmar/entry/note_detail_copy.h"

#include <cstring>

#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/database_class_mgr.h"
#include "velmar/entry/deferred_shape_copies.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/note_details.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/dot_offset.h"
#include "velmar/records/staff_spec.h"
#include "velmar/entry/performance_data.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/entry/entry_detail_kinds.h"

namespace {

// The same bit as kNoteAlterEnharmonic, the one flag a linked part may keep for itself.
constexpr uint16_t kNoteAlterFlag4 = 0x0004;

// Borrowed from the caller, not owned. It is null outside a call and also during a call that was
// given no map; CopyNotes then uses the note origins as they are.
const NoteIdMap* currentNoteIdMap = nullptr;

// Holds the caller's map for one call and lets go of it on every way out.
class CurrentNoteIdMap {
public:
    explicit CurrentNoteIdMap(const NoteIdMap* map) { currentNoteIdMap = map; }
    // Resets to null, not to an earlier value, so there must be one holder at a time.
    ~CurrentNoteIdMap() { currentNoteIdMap = nullptr; }
    // A copy would clear the pointer when it was destroyed, while the first holder's call still
    // needed the map.
    CurrentNoteIdMap(const CurrentNoteIdMap&) = delete;
    CurrentNoteIdMap& operator=(const CurrentNoteIdMap&) = delete;
};

}  // namespace

const NoteIdMap* GetCurrentNoteIdMap()
{
    return currentNoteIdMap;
}

// ---- The base ------------------------------------------------------------------

COPY_NOTE_DETAILS::COPY_NOTE_DETAILS(uint16_t tag_, const CopyNoteDetailsArgs& args_) : tag(tag_), args(args_) {}

// Clears the pointers in the copier's own copy of the arguments; the entries belong to the caller
// and are not touched.
COPY_NOTE_DETAILS::~COPY_NOTE_DETAILS()
{
    args.sourceEntries = nullptr;
    args.sourceEntry = nullptr;
    args.destEntry = nullptr;
}

void COPY_NOTE_DETAILS::DeleteDestDetails()
{
    // 0x7FFF is the highest int16_t incident, so the range takes in the whole tag on this entry.
    DeleteEntryDetailRecords(tag, args.destEntry->entryNumber, 0, 0x7FFF);
}

// A kind without a mark in the note word changes nothing, so a note that has no source record
// leaves the result of CopyNotes as it was.
bool COPY_NOTE_DETAILS::MarkDestNote(int16_t, bool)
{
    return false;
}

// The loop runs over the destination's notes, not the source's: a source note that no destination
// note came from is dropped, and two destination notes with one origin each get a copy. Example:
// the destination note has id 3 and origin note 2 of entry 40. With source entry 40, note 2's
// record is loaded and stored under id 3.
bool COPY_NOTE_DETAILS::CopyNotes()
{
    const TENTRY* sourceEntry = args.sourceEntry;
    TENTRY* destEntry = args.destEntry;
    LTGRAF* destFrame = args.destFrame;
    if (!sourceEntry || !destEntry)
        return false;
    const bool add = args.add;
    // Deleting must come before the loop, or it would take the fresh copies too. It also comes
    // before the first load, so when replacing, the records must be read from an entry number
    // other than the destination's. The deletion alone does not make the result true.
    if (!add)
        DeleteDestDetails();
    bool result = false;
    for (int16_t i = 0; i < destEntry->noteCount; ++i) {
        int16_t destNoteId = GetNoteId(destEntry->notes[i]);
        // Records name their note by id, so the note needs one before anything is saved. The id is
        // read again because the local still holds the 0 from before the assignment; without a
        // frame it stays 0.
        if (destNoteId == 0 && destFrame) {
            destFrame->AssignNoteIds(true, nullptr);
            destNoteId = GetNoteId(destEntry->notes[i]);
        }
        // Used when the note has no recorded origin: the source note is then taken to have the
        // same id in the source entry.
        int32_t fromEntry = sourceEntry->entryNumber;
        int16_t fromNote = destNoteId;
        int16_t originNote = 0;
        int32_t originEntry = 0;
        // An origin of note 0 and entry 0 counts as none. A note from a foreign entry is passed
        // over completely, so its mark in the note word stays as it is.
        if (destEntry->GetNoteOrigin(i, &originNote, &originEntry) && (originNote != 0 || originEntry != 0)) {
            // The note came from another entry: its records are not this copy's.
            if (originEntry != sourceEntry->entryNumber)
                continue;
            fromNote = originNote;
            // The map says where an origin note's records are to be read now. If it leads from
            // entry 40, note 2 to entry 95, note 6, the load below reads note 6 of entry 95; a
            // pair it does not hold is read at its origin.
            if (currentNoteIdMap) {
                const auto it = currentNoteIdMap->find({originEntry, originNote});
                if (it != currentNoteIdMap->end()) {
                    fromEntry = it->second.entryNumber;
                    fromNote = it->second.noteId;
                }
            }
        }
        // The load leaves the record in the copier, and the save changes its note id and stores
        // it. The entry's flag is set only on this branch, so an entry that receives nothing is
        // not flagged.
        if (LoadSourceNote(fromEntry, fromNote)) {
            SaveDestNote(destEntry->entryNumber, destNoteId);
            FixDestEntry();
            MarkDestNote(i, true);
            result = true;
        } else if (MarkDestNote(i, false)) {
            // Taking an old mark off the note is a change too, even though no record was copied.
            result = true;
        }
    }
    return result;
}

// ---- Note and accidental alterations ------------------------------------------------

COPY_NOTE_DETAILS_NOTEALTER::COPY_NOTE_DETAILS_NOTEALTER(const CopyNoteDetailsArgs& a, bool keepAlterFlag4_,
                                                         bool alterFlag4Only_)
    : COPY_NOTE_DETAILS(kNoteAlterationTag, a), keepAlterFlag4(keepAlterFlag4_), alterFlag4Only(alterFlag4Only_)
{
}

// Besides finding the record, this cuts it down to what may be copied and answers false when only
// defaults remain, so no empty record is stored. With alterFlag4Only, size 75 and flag 0x0006
// become size 100 and flag 0x0004, which is copied; flag 0x0002 becomes 0 and is not.
bool COPY_NOTE_DETAILS_NOTEALTER::LoadSourceNote(int32_t entryNumber, int16_t noteId)
{
    foundIndex = record.FindForNote(entryNumber, uint16_t(noteId));
    if (foundIndex < 0)
        return false;
    if (alterFlag4Only) {
        const uint16_t flag4 = record.flag & kNoteAlterFlag4;
        // This clears the flag word as well, which is why the bit is taken out first.
        record.SetDefaultForNote(uint16_t(noteId));
        record.flag = flag4;
        if (record.IsDefault())
            return false;
    }
    // Without the bit, flag 0x0005 is copied as 0x0001, and a record that held nothing but the bit
    // is not copied. When the bit is kept, a full copy passes on even a record of pure defaults.
    if (!keepAlterFlag4) {
        record.flag &= uint16_t(~kNoteAlterFlag4);
        if (record.IsDefault())
            return false;
    }
    return true;
}

void COPY_NOTE_DETAILS_NOTEALTER::SaveDestNote(int32_t entryNumber, int16_t noteId)
{
    record.noteID = uint16_t(noteId);
    // Saving by note id overwrites a record the note already has, so adding does not give it a
    // second one. The true makes a save in the score reach the parts.
    record.SaveForNote(entryNumber, true);
}

void COPY_NOTE_DETAILS_NOTEALTER::SaveDestNoteIfFound(int32_t entryNumber, int16_t noteId)
{
    // SaveAtIndex takes a negative index as a request for a new record, so without this test a
    // failed search would append the defaults.
    if (foundIndex < 0)
        return;
    record.noteID = uint16_t(noteId);
    // Stores at the index where the source record was found, with no search for the note, so it
    // suits a destination whose records lie in the same order.
    record.SaveAtIndex(entryNumber, foundIndex, true);
}

void COPY_NOTE_DETAILS_NOTEALTER::FixDestEntry()
{
    // CopyNoteDetails tests such flags before it looks for records, so a record on an unflagged
    // entry would be missed by a later copy.
    args.destEntry->flags |= kEntryHasNoteDetails;
}

COPY_NOTE_DETAILS_ACCIALTER::COPY_NOTE_DETAILS_ACCIALTER(const CopyNoteDetailsArgs& a)
    : COPY_NOTE_DETAILS(kAccidentalAlterationTag, a)
{
}

// Unlike the notehead's record, this one is not filtered: a stored record of pure defaults is
// copied as well.
bool COPY_NOTE_DETAILS_ACCIALTER::LoadSourceNote(int32_t entryNumber, int16_t noteId)
{
    foundIndex = record.FindForNote(entryNumber, uint16_t(noteId));
    return foundIndex >= 0;
}

void COPY_NOTE_DETAILS_ACCIALTER::SaveDestNote(int32_t entryNumber, int16_t noteId)
{
    record.noteID = uint16_t(noteId);
    record.SaveForNote(entryNumber);
}

void COPY_NOTE_DETAILS_ACCIALTER::SaveDestNoteIfFound(int32_t entryNumber, int16_t noteId)
{
    if (foundIndex < 0)
        return;
    record.noteID = uint16_t(noteId);
    record.SaveForEntry(entryNumber, foundIndex);
}

void COPY_NOTE_DETAILS_ACCIALTER::FixDestEntry()
{
    args.destEntry->flags |= kEntryHasNoteDetails;
}

// ---- Tablature and tie alterations ------------------------------------------------

COPY_NOTE_DETAILS_TABALTER::COPY_NOTE_DETAILS_TABALTER(const CopyNoteDetailsArgs& a)
    : COPY_NOTE_DETAILS(kTabAlterTag, a)
{
}

bool COPY_NOTE_DETAILS_TABALTER::LoadSourceNote(int32_t entryNumber, int16_t noteId)
{
    foundIndex = record.Find(entryNumber, noteId);
    return foundIndex >= 0;
}

void COPY_NOTE_DETAILS_TABALTER::SaveDestNote(int32_t entryNumber, int16_t noteId)
{
    record.noteId = noteId;
    record.Save(entryNumber);
}

void COPY_NOTE_DETAILS_TABALTER::SaveDestNoteIfFound(int32_t entryNumber, int16_t noteId)
{
    if (foundIndex < 0)
        return;
    record.noteId = noteId;
    record.SaveIncident(entryNumber, foundIndex);
}

void COPY_NOTE_DETAILS_TABALTER::FixDestEntry()
{
    args.destEntry->flags |= kEntryHasNoteDetails;
}

COPY_NOTE_DETAILS_TIEALTER::COPY_NOTE_DETAILS_TIEALTER(uint16_t tag_, const CopyNoteDetailsArgs& a)
    : COPY_NOTE_DETAILS(tag_, a)
{
}

bool COPY_NOTE_DETAILS_TIEALTER::LoadSourceNote(int32_t entryNumber, int16_t noteId)
{
    // Both ends of a tie use the same record type; the tag decides whether the end or the start is
    // searched.
    foundIndex = record.FindForNote(entryNumber, noteId, tag == kTieEndAlterTag ? kTieAlterKindEnd : 0);
    return foundIndex >= 0;
}

void COPY_NOTE_DETAILS_TIEALTER::SaveDestNote(int32_t entryNumber, int16_t noteId)
{
    record.noteID = noteId;
    // The search uses a second object so that it cannot disturb the loaded record, which is still
    // to be stored.
    TIEALTER existing;
    const int16_t at = existing.FindForNote(entryNumber, noteId, tag == kTieEndAlterTag ? kTieAlterKindEnd : 0);
    // The address of noteID stands for the start of the whole record, which spans
    // kTieAlterIncidences incidences and is written in one go.
    if (at >= 0)
        SaveEntryDetailRecords(tag, entryNumber, at, kTieAlterIncidences, &record.noteID);
    else
        CreateEntryDetailRecords(tag, entryNumber, kTieAlterIncidences, &record.noteID);
}

void COPY_NOTE_DETAILS_TIEALTER::SaveDestNoteIfFound(int32_t entryNumber, int16_t noteId)
{
    if (foundIndex < 0)
        return;
    record.noteID = noteId;
    SaveEntryDetailRecords(tag, entryNumber, foundIndex, kTieAlterIncidences, &record.noteID);
}

void COPY_NOTE_DETAILS_TIEALTER::FixDestEntry()
{
    args.destEntry->flags |= kEntryHasDotOrTieAlters;
}

// ---- The 10-byte kinds ---------------------------------------------------------------

bool COPY_NOTE_DETAILS_RECORD10::LoadSourceNote(int32_t entryNumber, int16_t noteId)
{
    foundIndex = FindNoteDetail(tag, entryNumber, noteId, record, nullptr);
    return foundIndex >= 0;
}

void COPY_NOTE_DETAILS_RECORD10::SaveDestNote(int32_t entryNumber, int16_t noteId)
{
    // Word 0 names the note; the other four words travel unchanged.
    record[0] = noteId;
    // A percussion note code is kept once per note; the others take a new
    // incidence each.
    if (tag == kPercNoteCodeTag) {
        PercNoteCode code;
        // Copies 10 bytes, so PercNoteCode must be at least that large and begin with the note id.
        std::memcpy(static_cast<void*>(&code), record, sizeof(record));
        SavePercNoteCode(code, entryNumber);
        return;
    }
    CreateEntryDetailRecord(tag, entryNumber, record);
}

void COPY_NOTE_DETAILS_RECORD10::SaveDestNoteIfFound(int32_t entryNumber, int16_t noteId)
{
    if (foundIndex < 0)
        return;
    record[0] = noteId;
    SaveEntryDetailRecord(tag, entryNumber, foundIndex, record);
}

void COPY_NOTE_DETAILS_RECORD10::FixDestEntry()
{
    args.destEntry->flags |= entryFlag;
}

COPY_NOTE_DETAILS_RECORD10::COPY_NOTE_DETAILS_RECORD10(uint16_t tag_, uint32_t entryFlag_,
                                                       const CopyNoteDetailsArgs& a)
    : COPY_NOTE_DETAILS(tag_, a), entryFlag(entryFlag_)
{
}

COPY_NOTE_DETAILS_NOTECODE::COPY_NOTE_DETAILS_NOTECODE(const CopyNoteDetailsArgs& a)
    : COPY_NOTE_DETAILS_RECORD10(kPercNoteCodeTag, kEntryHasNoteDetails, a)
{
}

COPY_NOTE_DETAILS_PERFDATA::COPY_NOTE_DETAILS_PERFDATA(const CopyNoteDetailsArgs& a)
    : COPY_NOTE_DETAILS_RECORD10(kPerformanceDataTag, kEntryHasPerformanceData, a)
{
}

// Shares its entry flag with the tie alterations, so that flag alone does not tell which of the
// two kinds an entry holds.
COPY_NOTE_DETAILS_DOTOFFSET::COPY_NOTE_DETAILS_DOTOFFSET(const CopyNoteDetailsArgs& a)
    : COPY_NOTE_DETAILS_RECORD10(kDotOffsetTag, kEntryHasDotOrTieAlters, a)
{
}

COPY_NOTE_DETAILS_CROSSSTAFF::COPY_NOTE_DETAILS_CROSSSTAFF(const CopyNoteDetailsArgs& a)
    : COPY_NOTE_DETAILS_RECORD10(kCrossStaffNoteTag, kEntryHasCrossStaffNotes, a)
{
}

// Switching on answers true even if the bit was already set; switching off answers true only if it
// had been. Clearing 0x10000005 leaves 0x00000005 and gives true, and clearing it again gives
// false.
bool COPY_NOTE_DETAILS_CROSSSTAFF::MarkDestNote(int16_t slot, bool on)
{
    // Read and written whole: the word lies unaligned in the packed note.
    const uint32_t word = args.destEntry->notes[slot].noteWord;
    if (on) {
        args.destEntry->notes[slot].noteWord = word | kNoteCrossStaff;
        return true;
    }
    args.destEntry->notes[slot].noteWord = word & ~kNoteCrossStaff;
    // Tests the word read at the start, since the note itself has already been written.
    return (word & kNoteCrossStaff) != 0;
}

// ---- The managers' copies -----------------------------------------------------------

bool NoteDetailsMgr::CopyDetailsOfKind(int16_t, int16_t, const TENTRY*, int16_t, int16_t, int16_t, LTGRAF*, bool,
                                       const TENTRY*, TENTRY*, bool) const
{
    // CopyNoteDetails tries nothing else for a tag that has such a manager, so a manager that
    // keeps this version copies nothing for its tag.
    return false;
}

bool NoteAlterMgr::CopyDetailsOfKind(int16_t sourceStaff, int16_t sourceMeasure, const TENTRY* sourceEntries,
                                     int16_t sourceCount, int16_t destStaff, int16_t destMeasure, LTGRAF* destFrame,
                                     bool add, const TENTRY* sourceEntry, TENTRY* destEntry, bool keepAlterFlag4) const
{
    // The values are matched to the fields by position, and several neighbours share a type, so a
    // swapped pair would still compile.
    const CopyNoteDetailsArgs args{sourceStaff, sourceMeasure, sourceEntries, sourceCount, destStaff,
                                   destMeasure, destFrame,     add,           sourceEntry, destEntry};
    return COPY_NOTE_DETAILS_NOTEALTER(args, keepAlterFlag4, false).CopyNotes();
}

bool NoteCodeMgr::CopyDetailsOfKind(int16_t sourceStaff, int16_t sourceMeasure, const TENTRY* sourceEntries,
                                    int16_t sourceCount, int16_t destStaff, int16_t destMeasure, LTGRAF* destFrame,
                                    bool add, const TENTRY* sourceEntry, TENTRY* destEntry, bool) const
{
    const CopyNoteDetailsArgs args{sourceStaff, sourceMeasure, sourceEntries, sourceCount, destStaff,
                                   destMeasure, destFrame,     add,           sourceEntry, destEntry};
    return COPY_NOTE_DETAILS_NOTECODE(args).CopyNotes();
}

// ---- CopyNoteDetails -----------------------------------------------------------------

namespace {

struct CopyCall {
    CopyNoteDetailsArgs args;  // without the entry pair
    bool keepAlterFlag4;
};

// The per-note copy of the tag's kind; *handled (when given) says whether the
// tag is one of the per-note kinds at all.
bool RunNoteKind(const CopyCall& c, uint16_t tag, bool alterFlag4Only, const TENTRY& source, TENTRY& dest,
                 bool* handled = nullptr)
{
    if (handled)
        *handled = true;
    // Each entry pair gets its own copy of the shared arguments, so the call can serve the whole
    // run unchanged.
    CopyNoteDetailsArgs args = c.args;
    args.sourceEntry = &source;
    args.destEntry = &dest;
    switch (tag) {
    case kNoteAlterationTag:
        return COPY_NOTE_DETAILS_NOTEALTER(args, c.keepAlterFlag4, alterFlag4Only).CopyNotes();
    case kAccidentalAlterationTag:
        return COPY_NOTE_DETAILS_ACCIALTER(args).CopyNotes();
    case kTabAlterTag:
        return COPY_NOTE_DETAILS_TABALTER(args).CopyNotes();
    case kCrossStaffNoteTag:
        return COPY_NOTE_DETAILS_CROSSSTAFF(args).CopyNotes();
    case kDotOffsetTag:
        return COPY_NOTE_DETAILS_DOTOFFSET(args).CopyNotes();
    case kPerformanceDataTag:
        return COPY_NOTE_DETAILS_PERFDATA(args).CopyNotes();
    case kPercNoteCodeTag:
        return COPY_NOTE_DETAILS_NOTECODE(args).CopyNotes();
    case kTieEndAlterTag:
    case kTieStartAlterTag:
        return COPY_NOTE_DETAILS_TIEALTER(tag, args).CopyNotes();
    default:
        // Tells a tag that is no per-note kind from a per-note copy that found nothing, since both
        // return false; the caller tries the whole-entry copy only for the former.
        if (handled)
            *handled = false;
        return false;
    }
}

// Tablature records travel only between tablature staves of one fret
// instrument; onto another tablature staff the strings are chosen afresh from
// the pitches, which is what a note without a record gets.
bool CopyTablature(const CopyCall& c, const TENTRY& source, TENTRY& dest)
{
    // Each staff is looked up at its own entry's position, as the two may lie in different
    // measures.
    const StaffSpec from(c.args.sourceStaff, c.args.sourceMeasure, source.elapsed);
    const StaffSpec to(c.args.destStaff, c.args.destMeasure, dest.elapsed);
    const bool toTab = to.GetNotationStyle() == kTablatureStyle;
    if (from.GetNotationStyle() == kTablatureStyle && toTab && from.record.fretInstId == to.record.fretInstId)
        return RunNoteKind(c, kTabAlterTag, false, source, dest);
    if (!toTab)
        return false;
    // Reached for a tablature destination with another instrument or a source that is not
    // tablature. The old records go even when the caller asked to add, and the result is true
    // whether or not there were any.
    DeleteEntryDetailRecords(kTabAlterTag, dest.entryNumber, 0, 0x7FFF);
    return true;
}

}  // namespace

bool CopyNoteDetails(int16_t sourceStaff, int16_t sourceMeasure, const TENTRY* sourceEntries, int16_t sourceCount,
                     int32_t from, int32_t to, int16_t destStaff, int16_t destMeasure, LTGRAF& destFrame,
                     int32_t offset, const EntryDetailKind* kinds, bool copyTuplets, bool add, bool keepAlterFlag4,
                     const NoteIdMap* noteIdMap)
{
    // Must stay a named local: it keeps the map in force until the function returns, by whichever
    // way.
    const CurrentNoteIdMap mapHolder(noteIdMap);
    if (!sourceEntries || !kinds)
        return false;
    CopyCall call{};
    call.args = {sourceStaff, sourceMeasure, sourceEntries, sourceCount, destStaff, destMeasure, &destFrame, add,
                 nullptr,     nullptr};
    call.keepAlterFlag4 = keepAlterFlag4;
    bool result = false;
    int32_t position = 0x7FFFFFFF;
    bool grace = false;
    bool voice2 = false;
    int16_t occurrence = 0;
    // The run ends at the first entry without kEntryValid, even if sourceCount has not been
    // reached.
    for (int16_t i = 0; i < sourceCount && (sourceEntries[i].flags & kEntryValid); ++i) {
        const TENTRY& source = sourceEntries[i];
        // Both ends of the range are included. The test looks at the position alone, so entries
        // that share a position are skipped or kept together and their count is not upset.
        if (source.elapsed < from || source.elapsed > to)
            continue;
        // The four locals carry the count from one entry to the next, so this must run once per
        // entry in range, before any test of its kinds.
        source.CountIfSamePosition(&position, &grace, &voice2, &occurrence);
        const auto findDest = [&]() {
            // Position, grace and voice may not single out one entry. With offset 4096, two grace
            // notes at 1024 are both sought at 5120, and the occurrence tells them apart.
            return destFrame.FindEntryAt(offset + source.elapsed, (source.flags & kEntryInVoice2) != 0,
                                         (source.flags & kEntryGraceNote) != 0, occurrence);
        };
        bool alterationsDone = false;
        // A row with both masks zero ends the table, so the caller's table must have one.
        for (const EntryDetailKind* row = kinds; row->entryFlagMask || row->flags2Mask; ++row) {
            if (row->entryFlagMask == kEntryStartsTuplet && !copyTuplets)
                continue;
            if (!(source.flags & row->entryFlagMask) && !(source.flags2 & row->flags2Mask))
                continue;
            TENTRY* dest = findDest();
            if (!dest || row->tags[0] == 0)
                continue;
            for (uint16_t tag : row->tags) {
                if (tag == 0)
                    break;
                // Managers come first; a tag whose manager is absent or of another class gives
                // null here and falls through to the cases below.
                if (auto* mgr = dynamic_cast<NoteDetailsMgr*>(GetDatabaseClassMgr(tag))) {
                    if (mgr->CopyDetailsOfKind(sourceStaff, sourceMeasure, sourceEntries, sourceCount, destStaff,
                                               destMeasure, &destFrame, add, &source, dest, keepAlterFlag4))
                        result = true;
                    // Set even when nothing was copied: the manager was given keepAlterFlag4 and
                    // has already dealt with the bit.
                    if (tag == kNoteAlterationTag)
                        alterationsDone = true;
                    continue;
                }
                // These go to the deferred copies and do not count towards the result.
                if (tag == kSmartShapeEntMarkTag) {
                    GetDeferredShapeCopies().CopyEntryShapes(sourceStaff, sourceMeasure, source, *dest, destFrame,
                                                             destStaff, destMeasure, add);
                    continue;
                }
                if (tag == kTabAlterTag) {
                    if (CopyTablature(call, source, *dest))
                        result = true;
                    continue;
                }
                bool perNote = false;
                if (RunNoteKind(call, tag, false, source, *dest, &perNote))
                    result = true;
                if (perNote) {
                    if (tag == kNoteAlterationTag)
                        alterationsDone = true;
                } else if (add ? CopyEntryDetails(tag, source.entryNumber, dest->entryNumber)
                               : ReplaceEntryDetails(tag, source.entryNumber, dest->entryNumber)) {
                    // A whole-entry kind: the records move tag by tag.
                    dest->flags |= row->entryFlagMask;
                    // Whole-entry kinds have no FixDestEntry, so the row's own masks flag the
                    // destination.
                    dest->flags2 |= row->flags2Mask;
                    result = true;
                }
            }
        }
        // When the table did not bring the note alterations over, the enharmonic bit still follows
        // the note if the caller wants it kept. Unless adding, this pass too first deletes the
        // destination's note alterations.
        if (!alterationsDone && keepAlterFlag4 && (source.flags & kEntryHasNoteDetails)) {
            // The copy stands to the left of the || so that it runs even when result is already
            // true.
            if (TENTRY* dest = findDest())
                result = RunNoteKind(call, kNoteAlterationTag, true, source, *dest) || result;
        }
    }
    return result;
}
