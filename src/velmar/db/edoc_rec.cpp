/*
 * Copies, empties and measures a document's records by handing each request to the seven member
 * lists and, for the figures, summing their answers.
 */
#include "velmar/db/edoc_rec.h"

// The base is default-constructed, so nothing of its state comes from the source.
eDocRec::eDocRec(const eDocRec& other)
    : eDatabaseObject(),
      otherTags(other.otherTags),
      detailTags(other.detailTags),
      entries(other.entries),
      texts(other.texts),
      graphics(other.graphics),
      presets(other.presets),
      undoList(other.undoList)
{
}

void eDocRec::ClearAll()
{
    otherTags.SetCount(0);
    detailTags.SetCount(0);
    // A fresh list also drops pool blocks still collected and FindEntry's held copy, which
    // RemoveAllEntries would leave.
    entries = EntryRecordList();
    texts.SetCount(0);
    graphics = GraphicList();
    presets.Clear();
    // Recorded entry changes go by entry number, so history kept here would replay against entries
    // that are gone.
    undoList.Clear();
}

int32_t eDocRec::GetMemorySize() const
{
    return int32_t(sizeof(*this)) + otherTags.GetMemorySize() + detailTags.GetMemorySize() +
           entries.GetMemorySize() + texts.GetMemorySize() + graphics.GetMemorySize() + presets.GetMemorySize() +
           undoList.GetMemorySize();
}

int32_t eDocRec::CountObjects() const
{
    // The 1 is this object; three stored entries add 4, the list counting itself too.
    return 1 + otherTags.CountObjects() + detailTags.CountObjects() + entries.CountObjects() + texts.CountObjects() +
           graphics.CountObjects() + presets.CountObjects() + undoList.CountObjects();
}

int32_t eDocRec::CountRecords() const
{
    // Containers are not records here: three stored entries add just 3.
    return otherTags.CountRecords() + detailTags.CountRecords() + entries.CountRecords() + texts.CountRecords() +
           graphics.CountRecords() + presets.CountRecords() + undoList.CountRecords();
}

int32_t eDocRec::GetUnusedMemory() const
{
    // The entry list always adds 0.
    return otherTags.GetUnusedMemory() + detailTags.GetUnusedMemory() + entries.GetUnusedMemory() +
           texts.GetUnusedMemory() + graphics.GetUnusedMemory() + presets.GetUnusedMemory() +
           undoList.GetUnusedMemory();
}
