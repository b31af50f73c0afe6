// The text and preset forms of the document list: thin forwards to the
// current document's text records and preset list, recording in its undo
// history where the operation records undo.
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"

// None of the text and preset forms grows the list: a current number beyond it gives the failure
// value, here 0, and no store is made.
uint16_t eDocList::StepTextNumber(uint16_t tag, uint16_t number, bool forward) const
{
    const eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetTextTagList().Step(tag, number, forward) : 0;
}

// The pointer is passed on as the text list gives it, with no copy made here, so take a copy
// before changing or clearing the document's texts.
const char* eDocList::GetTextData(uint16_t tag, uint16_t number) const
{
    const eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetTextTagList().GetData(tag, number) : nullptr;
}

int32_t eDocList::AppendText(uint16_t tag, uint16_t number, const char* bytes, int32_t size)
{
    eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetTextTagList().AppendText(tag, number, bytes, size, &doc->GetUndoTransactionList()) : 0;
}

bool eDocList::SaveText(uint16_t tag, uint16_t number, const char* text)
{
    eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetTextTagList().SaveText(tag, number, text, &doc->GetUndoTransactionList()) : false;
}

bool eDocList::SaveTaggedBlock(const char* stream)
{
    eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetTextTagList().SaveTaggedBlock(stream, &doc->GetUndoTransactionList()) : false;
}

bool eDocList::DeleteText(uint16_t tag, uint16_t number)
{
    eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetTextTagList().DeleteText(tag, number, &doc->GetUndoTransactionList()) : false;
}

uint16_t eDocList::DuplicateText(uint16_t tag, uint16_t number)
{
    eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetTextTagList().DuplicateText(tag, number, &doc->GetUndoTransactionList()) : 0;
}

// Takes the text before the tag, the reverse of SaveText and AppendText, where the tag comes
// first.
uint16_t eDocList::CreateText(const char* text, uint16_t tag)
{
    eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetTextTagList().CreateText(text, tag, &doc->GetUndoTransactionList()) : 0;
}

bool eDocList::TextExists(uint16_t tag, uint16_t number) const
{
    const eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetTextTagList().Exists(tag, number) : false;
}

bool eDocList::TextsEqual(uint16_t tag, uint16_t number, uint16_t otherNumber) const
{
    const eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetTextTagList().TextsEqual(tag, number, otherNumber) : false;
}

// This only asks and reserves nothing, so use the number before another text is created under the
// tag.
uint16_t eDocList::GetFreeTextNumber(uint16_t tag) const
{
    const eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetTextTagList().GetFreeNumber(tag) : 0;
}

int32_t eDocList::CountTextRecords() const
{
    const eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetTextTagList().CountRecords() : 0;
}

bool eDocList::LoadPreset(uint16_t number, VELMARFILE* out) const
{
    const eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetPresetList().Load(number, out) : false;
}

// Loads into a file that is thrown away, so the answer is that of LoadPreset; HasPreset asks the
// list's Exists instead.
bool eDocList::PresetExists(uint16_t number) const
{
    VELMARFILE file;
    return LoadPreset(number, &file);
}

bool eDocList::HasPreset(uint16_t number) const
{
    const eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetPresetList().Exists(number) : false;
}

bool eDocList::StepPreset(VELMARFILE* out, uint16_t* number) const
{
    const eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetPresetList().Step(out, number) : false;
}

uint16_t eDocList::GetFreePresetNumber() const
{
    const eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetPresetList().GetFreeNumber() : 0;
}

int32_t eDocList::CountPresets() const
{
    const eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetPresetList().GetCount() : 0;
}

// No undo history goes along, so undo cannot bring back a file this call replaces. True means that
// the store was found and the file handed to Set, whose own outcome is not reported.
bool eDocList::SavePreset(uint16_t number, const VELMARFILE& file)
{
    eDocRec* doc = GetCurrentDocRec();
    if (!doc)
        return false;
    doc->GetPresetList().Set(number, file);
    return true;
}

// Also works without the undo history, but the answer is that of Erase, so false can come from the
// preset list as well as from a missing store.
bool eDocList::DeletePreset(uint16_t number)
{
    eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetPresetList().Erase(number) : false;
}

// Passes the undo history, unlike SavePreset, and leaves the choice of number to the preset list;
// 0 is the answer without a store.
uint16_t eDocList::AddPresetFromFile(const VELMARFILE& file)
{
    eDocRec* doc = GetCurrentDocRec();
    return doc ? doc->GetPresetList().CreateFromFile(file, &doc->GetUndoTransactionList()) : 0;
}

// The recorded counterpart of SavePreset for a number the caller picks. True again says only that
// a store was there to take the call.
bool eDocList::CreatePreset(uint16_t number, const VELMARFILE& file)
{
    eDocRec* doc = GetCurrentDocRec();
    if (!doc)
        return false;
    doc->GetPresetList().CreateWithUndo(number, file, &doc->GetUndoTransactionList());
    return true;
}
