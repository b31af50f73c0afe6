/*
 * Routes text operations to the row that belongs to a tag, then lets that row's number list do the
 * work. Calls that may bring in a new tag go through GetOrAddNumberList, which grows the list; the
 * others go through GetNumberList and answer for a missing row themselves. The undo history is
 * only passed along to the number lists, so adding rows is not recorded here. The statistics add
 * up the rows and put the list's own share on top.
 */
#include "velmar/db/text_tag_list.h"

#include <climits>
#include <cstring>

#include "velmar/db/caret_text_block.h"

namespace {

// Sizes of the stored format that the memory statistics count.
constexpr int32_t kTextTagRecordBytes = 28;
constexpr int32_t kTextTagListBytes = 20;

// Tags of rows that hold texts: 2001 and up.
bool IsRowTag(uint16_t tag)
{
    // Tag 2000 itself is refused, which keeps row 0 without texts.
    return tag > kTextTagBase;
}

}  // namespace

int32_t TextTagRecord::GetMemorySize() const
{
    return numbers.GetMemorySize() + kTextTagRecordBytes;
}

int32_t TextTagRecord::CountObjects() const
{
    // One for the row itself, on top of what its number list counts.
    return numbers.CountObjects() + 1;
}

int32_t TextTagRecord::CountRecords() const
{
    return numbers.CountRecords();
}

int32_t TextTagRecord::GetUnusedMemory() const
{
    return numbers.GetUnusedMemory();
}

TextNumberList* TextTagList::GetNumberList(uint16_t tag)
{
    const int32_t row = int32_t(tag) - kTextTagBase;
    // The tag test also covers negative rows: tag 1999 would give row -1. Tag 2003 is row 3, so it
    // is found only when the list has at least four rows.
    if (!IsRowTag(tag) || row >= GetCount())
        return nullptr;
    return &GetItems()[row].numbers;
}

const TextNumberList* TextTagList::GetNumberList(uint16_t tag) const
{
    const int32_t row = int32_t(tag) - kTextTagBase;
    if (!IsRowTag(tag) || row >= GetCount())
        return nullptr;
    return &GetItems()[row].numbers;
}

// The pointer leads into the list's row array. Growth can move the rows, so don't hold it across a
// call that may add some.
TextNumberList* TextTagList::GetOrAddNumberList(uint16_t tag)
{
    if (!IsRowTag(tag))
        return nullptr;
    const int32_t row = int32_t(tag) - kTextTagBase;
    if (row >= GetCount()) {
        // All missing rows at once, so a refused growth leaves the list as it was.
        const int32_t first = GetCount();
        // With an empty list and tag 2003, this grows by 4 and the loop below tags rows 0 to 3 as
        // 2000 to 2003.
        if (GrowBy(row + 1 - first) < 0)
            return nullptr;
        for (int32_t i = first; i <= row; ++i)
            GetItems()[i].tag = uint16_t(kTextTagBase + i);
    }
    return &GetItems()[row].numbers;
}

bool TextTagList::SaveTaggedBlock(const char* stream, UndoTransactionList* history)
{
    if (!stream)
        return false;
    bool stored = false;
    const size_t measured = std::strlen(stream);
    // Offsets into the stream are int32_t, so a longer stream is refused before anything is
    // stored.
    if (measured > size_t(INT32_MAX))
        return false;
    const int32_t length = int32_t(measured);
    bool done = false;
    int32_t offset = 0;
    while (!done) {
        uint16_t tag = 0;
        uint16_t number = 0;
        Tutorix::CharString text;
        const int32_t next = SplitTaggedText(&tag, &number, &text, &done, stream, offset, length);
        // The tests before SaveText keep a block without tag or text from adding rows. One refused
        // block doesn't stop the loop or clear an earlier success.
        if (tag != 0 && !text.IsEmpty() && SaveText(tag, number, text.GetText(), history))
            stored = true;
        if (!done && next <= offset)
            break;  // no progress: a splitter that stands still must not hold us here
        offset = next;
    }
    return stored;
}

uint16_t TextTagList::Step(uint16_t tag, uint16_t number, bool forward) const
{
    const TextNumberList* numbers = GetNumberList(tag);
    return numbers ? numbers->Step(number, forward) : 0;
}

const char* TextTagList::GetData(uint16_t tag, uint16_t number) const
{
    const TextNumberList* numbers = GetNumberList(tag);
    return numbers ? numbers->GetData(number) : nullptr;
}

int32_t TextTagList::AppendText(uint16_t tag, uint16_t number, const char* bytes, int32_t size,
                                UndoTransactionList* history)
{
    TextNumberList* numbers = GetOrAddNumberList(tag);
    return numbers ? numbers->AppendText(tag, number, bytes, size, history) : 0;
}

bool TextTagList::SaveText(uint16_t tag, uint16_t number, const char* text, UndoTransactionList* history)
{
    TextNumberList* numbers = GetOrAddNumberList(tag);
    return numbers && numbers->SaveText(tag, number, text, history);
}

bool TextTagList::DeleteText(uint16_t tag, uint16_t number, UndoTransactionList* history)
{
    TextNumberList* numbers = GetNumberList(tag);
    return numbers && numbers->DeleteText(tag, number, history);
}

uint16_t TextTagList::DuplicateText(uint16_t tag, uint16_t number, UndoTransactionList* history)
{
    // A lookup is enough here: without a row there is no text to copy, and the answer is 0.
    TextNumberList* numbers = GetNumberList(tag);
    return numbers ? numbers->DuplicateText(tag, number, history) : 0;
}

uint16_t TextTagList::CreateText(const char* text, uint16_t tag, UndoTransactionList* history)
{
    TextNumberList* numbers = GetOrAddNumberList(tag);
    return numbers ? numbers->CreateText(text, tag, history) : 0;
}

bool TextTagList::Exists(uint16_t tag, uint16_t number) const
{
    const TextNumberList* numbers = GetNumberList(tag);
    return numbers && numbers->Exists(number);
}

bool TextTagList::TextsEqual(uint16_t tag, uint16_t a, uint16_t b) const
{
    const TextNumberList* numbers = GetNumberList(tag);
    if (!numbers)
        return a == 0 && b == 0;  // as an empty list answers
    return numbers->TextsEqual(a, b);
}

uint16_t TextTagList::GetFreeNumber(uint16_t tag) const
{
    const TextNumberList* numbers = GetNumberList(tag);
    return numbers ? numbers->GetFreeNumber() : 1;
}

// Unlike CreateText, this adds no rows: it returns false when the tag has none yet. The same holds
// for SaveNoUndo.
bool TextTagList::CreateNoUndo(uint16_t tag, uint16_t number, const Tutorix::CharString& text)
{
    TextNumberList* numbers = GetNumberList(tag);
    return numbers && numbers->CreateNoUndo(number, text);
}

bool TextTagList::SaveNoUndo(uint16_t tag, uint16_t number, const Tutorix::CharString& text)
{
    TextNumberList* numbers = GetNumberList(tag);
    return numbers && numbers->SaveNoUndo(number, text);
}

bool TextTagList::DeleteNoUndo(uint16_t tag, uint16_t number)
{
    TextNumberList* numbers = GetNumberList(tag);
    return numbers && numbers->DeleteNoUndo(number);
}

int32_t TextTagList::GetMemorySize() const
{
    int32_t sum = kTextTagListBytes;
    for (int32_t i = 0; i < GetCount(); ++i)
        sum += GetItems()[i].GetMemorySize();
    return sum;
}

int32_t TextTagList::CountObjects() const
{
    // Starts at 1 for the list itself, so an empty list counts as one object.
    int32_t sum = 1;
    for (int32_t i = 0; i < GetCount(); ++i)
        sum += GetItems()[i].CountObjects();
    return sum;
}

int32_t TextTagList::CountRecords() const
{
    // Starts at 0 because neither the list nor its rows count as records, only what the number
    // lists report.
    int32_t sum = 0;
    for (int32_t i = 0; i < GetCount(); ++i)
        sum += GetItems()[i].CountRecords();
    return sum;
}

int32_t TextTagList::GetUnusedMemory() const
{
    // Rows allocated but not in use, counted at the stored row size.
    const int32_t slots = GetAllocated() / int32_t(sizeof(TextTagRecord));
    int32_t sum = (slots - GetCount()) * kTextTagRecordBytes;
    for (int32_t i = 0; i < GetCount(); ++i)
        sum += GetItems()[i].GetUnusedMemory();
    return sum;
}
