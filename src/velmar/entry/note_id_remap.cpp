/*
 * Rewrites the note ids stored in an entry's detail records after its notes were renumbered. The
 * caller fills a NoteIdPairs, and RemapNoteIdsInDetails walks the table of detail kinds, passing
 * each tag to its manager or to a fallback switch. Most of these paths end in
 * RemapNoteIdsInDetailKind, which replaces the first word of each record whose id is mapped. Entry
 * flags are not consulted, unlike in the deletion by flags.
 */
#include "velmar/entry/note_id_remap.h"

#include <initializer_list>

#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/database_class_mgr.h"
#include "velmar/entry/entry_detail_kinds.h"
#include "velmar/entry/note_alter.h"
#include "velmar/entry/tie_alter.h"
#include "velmar/entry/smart_shape.h"

namespace {

constexpr int16_t kPairSlots = 12;

// Incidences per record: an alteration spans two, a tie alteration three.
int16_t IncidencesPerRecord(uint16_t tag)
{
    // The result is the stride of the loop in RemapNoteIdsInDetailKind. Too small a stride would
    // take a record's continuation data for a note id and could overwrite it; too large a one
    // would skip records.
    switch (tag) {
    case kNoteAlterationTag:
    case kAccidentalAlterationTag:
        return 2;
    case kTieEndAlterTag:
    case kTieStartAlterTag:
        return kTieAlterIncidences;
    default:
        return 1;
    }
}

}  // namespace

void NoteIdPairs::Clear()
{
    *this = NoteIdPairs();
}

void NoteIdPairs::Set(int16_t slot, int16_t oldId, int16_t newId)
{
    if (slot < 0 || slot >= kPairSlots)
        return;
    // The new id sits twelve words after its old id: Set(2, 3, 5) puts 3 in words[2] and 5 in
    // words[14].
    words[slot] = uint16_t(oldId);
    words[slot + kPairSlots] = uint16_t(newId);
}

int16_t NoteIdPairs::Lookup(int16_t oldId) const
{
    for (int16_t slot = 0; slot < kPairSlots; ++slot) {
        // A slot whose new id is 0 is passed over and the search goes on, so 0 can serve as the
        // answer for "not mapped".
        if (words[slot] == uint16_t(oldId) && words[slot + kPairSlots] != 0)
            return int16_t(words[slot + kPairSlots]);
    }
    return 0;
}

void RemapNoteIdsInDetailKind(const NoteIdPairs& pairs, uint16_t tag, int32_t entryNumber)
{
    const int16_t step = IncidencesPerRecord(tag);
    int16_t record[5];
    // The walk stops at the first incident that does not load. Each record is looked up once and
    // saved in place, so swapped ids work: with 3 to 5 and 5 to 3, a record of note 3 becomes 5
    // and is not looked at again. A second pass over the same tag would turn it back.
    for (int16_t incident = 0; LoadEntryDetailRecord(tag, entryNumber, incident, record, nullptr); incident += step) {
        const int16_t to = pairs.Lookup(record[0]);
        if (to == 0)
            continue;
        record[0] = to;
        SaveEntryDetailRecord(tag, entryNumber, incident, record);
    }
}

void RemapNoteIdsInTieAlters(const NoteIdPairs& pairs, int32_t entryNumber)
{
    RemapNoteIdsInDetailKind(pairs, kTieEndAlterTag, entryNumber);
    RemapNoteIdsInDetailKind(pairs, kTieStartAlterTag, entryNumber);
}

void RemapNoteIdsInDetails(const NoteIdPairs& pairs, int32_t entryNumber)
{
    for (const EntryDetailKind* row = GetEntryDetailKinds(); row->entryFlagMask || row->flags2Mask; ++row) {
        for (uint16_t tag : row->tags) {
            if (tag == 0)
                break;
            // Tags with a manager skip the switch, so a manager must override RemapNoteIds for its
            // records to follow the notes.
            if (const auto* manager = dynamic_cast<const NoteDetailsMgr*>(GetDatabaseClassMgr(tag))) {
                manager->RemapNoteIds(entryNumber, pairs);
                continue;
            }
            switch (tag) {
            case 1007:
            case 1036:
            case 1037:
            case 1058:
            case 1060:
            case 1069:
                RemapNoteIdsInDetailKind(pairs, tag, entryNumber);
                break;
            case kSmartShapeEntMarkTag:
                RemapSmartShapeNoteIds(pairs, entryNumber);
                break;
            // The start tag stands for both kinds of tie alteration. The end tag falls to the
            // default on purpose of this pairing: giving it a case as well would remap those
            // records twice.
            case kTieStartAlterTag:
                RemapNoteIdsInTieAlters(pairs, entryNumber);
                break;
            default:
                break;
            }
        }
    }
}

void NoteDetailsMgr::RemapNoteIds(int32_t, const NoteIdPairs&) const {}

void NoteAlterMgr::RemapNoteIds(int32_t entryNumber, const NoteIdPairs& pairs) const
{
    RemapNoteIdsInDetailKind(pairs, kNoteAlterationTag, entryNumber);
}

void NoteCodeMgr::RemapNoteIds(int32_t entryNumber, const NoteIdPairs& pairs) const
{
    RemapNoteIdsInDetailKind(pairs, kPercussionNoteCodeTag, entryNumber);
}
