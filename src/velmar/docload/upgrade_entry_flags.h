// A look at an entry's flag words and notes for the upgrade's entry walks.
// Most walks change a few entries of a score or none: each entry is looked
// at where the store keeps it, and only one the walk changes is loaded as a
// record and saved.
#pragma once

#include <cstdint>

#include "velmar/db/edoc_list.h"
#include "velmar/db/edoc_rec.h"
#include "velmar/db/entry_record_list.h"

using UpgradeEntryView = EntryRecordList::EntryFlagsView;

// The current document's entry, as LoadEntry would give its flag words and
// notes; false when it is not stored. The notes hold until the next change
// to the entries.
inline bool PeekUpgradeEntry(int32_t number, UpgradeEntryView* view)
{
    const eDocRec* doc = GetDocumentList().GetCurrentDocRec();
    return doc && doc->GetEntryRecordList().PeekEntryFlags(number, view);
}

// Whether any of the view's notes has a note word `wanted` accepts.
template <typename Wanted>
bool AnyUpgradeEntryNote(const UpgradeEntryView& view, Wanted wanted)
{
    for (int16_t i = 0; i < view.noteCount; ++i) {
        // A copy: the word lies unaligned in the packed note.
        const uint32_t word = view.notes[i].noteWord;
        if (wanted(word))
            return true;
    }
    return false;
}
