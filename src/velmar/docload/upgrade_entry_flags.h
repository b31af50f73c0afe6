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

// Calls visit(number, view) for each entry of the current document in number
// order, the view giving its flag words and notes as LoadEntry would. The
// document's entries are found once for the walk: a visit may load and save
// entries of the document, but keeps it current.
template <typename Visit>
void ForEachUpgradeEntry(Visit visit)
{
    const eDocRec* doc = GetDocumentList().GetCurrentDocRec();
    if (!doc)
        return;
    const EntryRecordList& entries = doc->GetEntryRecordList();
    for (int32_t number = entries.GetNextEntryNumber(0); number != 0; number = entries.GetNextEntryNumber(number)) {
        UpgradeEntryView view;
        if (entries.PeekEntryFlags(number, &view))
            visit(number, view);
    }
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
