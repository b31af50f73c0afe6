// Entry records made from a seed and the entry store written out as text,
// for the tests that compare two roads of storing entries.
#pragma once

#include <cstdint>
#include <string>

#include "velmar/db/entry_record_list.h"
#include "velmar/records/enote.h"
#include "velmar/records/entry_flags.h"
#include "velmar/records/entryrec.h"
#include "velmar/records/stv_entry.h"

namespace entry_store_text {

// A record whose every field, and all twelve note slots, come from the seed,
// with `notes` as its note count (kept as given, even outside 0..12).
inline ENTRYREC SeededRecord(int32_t number, int16_t notes, uint16_t seed)
{
    ENTRYREC record;
    record.entryNumber = number;
    record.prevEntry = number - 1;
    record.nextEntry = seed % 3 == 0 ? 0 : number + 1;
    record.notatedDuration = int16_t(256 * (1 + seed % 4));
    record.posOffset = int16_t(-int16_t(seed));
    record.flags = kEntryValid | (uint32_t(seed) << 4);
    record.flags2 = uint16_t(seed * 7);
    record.noteCount = notes;
    for (int i = 0; i < kMaxEntryNotes; ++i)
        record.notes[i] = ENOTE{uint16_t(seed + 0x10 * i), kNoteInUse | uint32_t(seed + i) << 16};
    return record;
}

inline std::string Text(const StvEntry& e)
{
    std::string out = "[" + std::to_string(e.prevEntry) + " " + std::to_string(e.nextEntry) + " " +
                      std::to_string(e.flags) + " " + std::to_string(e.posOffset) + " " +
                      std::to_string(e.notatedDuration) + " " + std::to_string(e.flags2) + " n" +
                      std::to_string(e.GetNoteCount());
    for (int i = 0; i < e.GetNoteCount(); ++i)
        out += " " + std::to_string(e.GetNotes()[i].pitchWord) + "/" + std::to_string(e.GetNotes()[i].noteWord);
    return out + "]";
}

// Every stored entry in number order, one line each.
inline std::string Text(const EntryRecordList& store)
{
    std::string out;
    for (int32_t n = store.GetNextEntryNumber(0); n != 0; n = store.GetNextEntryNumber(n))
        out += std::to_string(n) + Text(*store.FindEntry(n)) + "\n";
    return out;
}

}  // namespace entry_store_text
