/*
 * Keeps the numbered texts of one tag as records in ascending number order, so a binary search
 * finds a text and also the place where a new one belongs. The public edits share one path: raise
 * the generation counter, locate or insert the record, let the history see the old and new text,
 * then mark the current document changed. The NoUndo variants alter the list and the counter but
 * leave history and document mark alone. The counter is one for the whole program, and it rises at
 * the start of an edit, so a call that then fails changes it too.
 */
#include "velmar/db/text_number_list.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "velmar/db/caret_text_block.h"
#include "velmar/db/current_state.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/util/char_string_compare.h"

namespace {

// Raised by every change of a stored text (see GetTextStoreGeneration).
uint32_t TextStoreGenerationCounter = 0;

}  // namespace

uint32_t GetTextStoreGeneration()
{
    // Compare for inequality with a remembered value; the unsigned counter wraps to 0 after its
    // highest value, so larger does not strictly mean later.
    return TextStoreGenerationCounter;
}

namespace {

// Sizes of the stored format that the memory statistics count.
constexpr int32_t kTextNumberRecordBytes = 16;
constexpr int32_t kTextNumberListBytes = 20;

int CompareNumber(const void* key, const void* item, void*)
{
    // The key is a bare number, not a record. Both sides widen to int before the subtraction, so
    // the difference stays within -65535 to 65535 and its sign gives the order.
    return int(*static_cast<const uint16_t*>(key)) - int(static_cast<const TextNumberRecord*>(item)->number);
}

// Marks the current document changed when the history took the change.
void MarkChangedIfRecorded(bool recorded)
{
    if (recorded)
        SetCurrentDocumentDirty(kDocumentChanged);
}

// The first `size` bytes of a text, fewer when it ends first.
std::string BoundedText(const char* bytes, int32_t size)
{
    // A negative size has to stop here, since the cast to size_t below would make it huge.
    if (!bytes || size <= 0)
        return std::string();
    // The search for the terminator stays inside the given size, so the bytes need not be
    // terminated: size 5 over "ab", a zero and "cd" gives "ab", while five nonzero bytes are taken
    // whole.
    const void* end = std::memchr(bytes, 0, size_t(size));
    return std::string(bytes, end ? static_cast<const char*>(end) - bytes : size);
}

}  // namespace

int32_t TextNumberRecord::GetMemorySize() const
{
    return kTextNumberRecordBytes;
}

int32_t TextNumberList::Search(uint16_t number, bool* found) const
{
    return SearchSorted(CompareNumber, &number, nullptr, found);
}

TextNumberRecord* TextNumberList::FindOrInsert(uint16_t number, bool* created)
{
    bool found = false;
    const int32_t index = Search(number, &found);
    *created = !found;
    if (!found) {
        // The index of a failed search is the place of the first larger number, so inserting there
        // keeps the order that later searches depend on. The returned pointer is into the list's
        // storage and should be used before the list grows or shrinks.
        const TextNumberRecord empty(number, Tutorix::CharString());
        if (!InsertAt(index, 1, &empty))
            return nullptr;
    }
    return GetItems() + index;
}

uint16_t TextNumberList::LastNumber() const
{
    return GetCount() > 0 ? GetItems()[GetCount() - 1].number : 0;
}

// The number itself need not be in use. With 2, 5 and 9 held, forward from 5 gives 9, forward from
// 4 gives 5, and backward from either gives 2. Starting at 0 going forward gives the first number.
uint16_t TextNumberList::Step(uint16_t number, bool forward) const
{
    bool found = false;
    const int32_t index = Search(number, &found);
    if (!forward)
        return index > 0 ? GetItems()[index - 1].number : 0;
    const int32_t next = found ? index + 1 : index;
    return next < GetCount() ? GetItems()[next].number : 0;
}

const char* TextNumberList::GetData(uint16_t number) const
{
    bool found = false;
    const int32_t index = Search(number, &found);
    return found ? GetItems()[index].text.GetText() : nullptr;
}

int32_t TextNumberList::AppendText(uint16_t tag, uint16_t number, const char* bytes, int32_t size,
                                   UndoTransactionList* history)
{
    ++TextStoreGenerationCounter;
    bool created = false;
    TextNumberRecord* record = FindOrInsert(number, &created);
    if (!record)
        return 0;
    // Copied before the blank goes in, so that undo takes back blank and syllable as one change.
    const Tutorix::CharString before = record->text;
    const int32_t length = record->text.GetLength();
    if (length > 0) {
        // Read as unsigned, a byte above 127 counts as a letter and gets its blank; as a signed
        // char it could be negative and pass for white space.
        const unsigned char last = static_cast<unsigned char>(record->text.GetText()[length - 1]);
        if (last > 32 && last != '-')
            record->text += ' ';
    }
    // Counted before the new bytes are added: a text of three syllables answers 4.
    const int32_t first = CountLyricSyllablesOf(tag, number, record->text.GetText()) + 1;
    // The syllable is read within the size the caller gives, and its stripped
    // form, never longer than what was read, is appended whole.
    const std::string source = BoundedText(bytes, size);
    // One byte more than the source leaves room for the terminator.
    std::string stripped(source.size() + 1, '\0');
    const int32_t strippedLength = StripCaretText(source.c_str(), stripped.data(), int32_t(stripped.size()));
    // The clamp keeps a negative or oversized answer from reaching resize; for five source bytes
    // the length stays within 0 to 5.
    stripped.resize(size_t(std::clamp<int32_t>(strippedLength, 0, int32_t(source.size()))));
    record->text += stripped.c_str();
    if (history)
        MarkChangedIfRecorded(history->RecordTextChange(kUndoChangeChanged, tag, number, &before, &record->text));
    return first;
}

bool TextNumberList::SaveText(uint16_t tag, uint16_t number, const char* text, UndoTransactionList* history)
{
    ++TextStoreGenerationCounter;
    bool created = false;
    TextNumberRecord* record = FindOrInsert(number, &created);
    if (!record)
        return false;
    // The history reads the new text where it is (a null text counts as
    // empty); the record takes its own copy. Only a text that is the
    // record's own is copied aside first, so that the record is built
    // afresh as from any other text.
    const char* const after = text ? text : "";
    if (history) {
        const int16_t t = int16_t(tag);
        const int16_t n = int16_t(number);
        // The history must be told before the record is assigned, because the old text is read
        // straight from the record. For a created text the new bytes go in the first text argument
        // and there is no second.
        const bool recorded = created ? history->RecordTextChange(kUndoChangeCreated, t, n, after, nullptr)
                                      : history->RecordTextChange(kUndoChangeChanged, t, n, record->text.GetText(), after);
        MarkChangedIfRecorded(recorded);
    }
    if (after == record->text.GetText()) {
        const Tutorix::CharString own(after);
        record->text = own;
    } else {
        record->text = after;
    }
    return true;
}

bool TextNumberList::DeleteText(uint16_t tag, uint16_t number, UndoTransactionList* history)
{
    ++TextStoreGenerationCounter;
    bool found = false;
    const int32_t index = Search(number, &found);
    if (!found)
        return false;
    if (history) {
        // Recorded before the removal, while the text pointed to still exists.
        history->RecordTextChange(kUndoChangeDeleted, tag, number, &GetItems()[index].text, nullptr);
        SetCurrentDocumentDirty(kDocumentChanged);
    }
    RemoveAt(index);
    return true;
}

uint16_t TextNumberList::DuplicateText(uint16_t tag, uint16_t number, UndoTransactionList* history)
{
    ++TextStoreGenerationCounter;
    bool found = false;
    const int32_t index = Search(number, &found);
    if (!found || LastNumber() >= kLastTextNumber)
        return 0;
    const uint16_t copyNumber = uint16_t(LastNumber() + 1);
    // The copy is an object of its own, so neither growth of the list in Add nor the history call
    // below depends on the source record staying in place.
    const TextNumberRecord copy(copyNumber, GetItems()[index].text);
    if (Add(copy) < 0)
        return 0;
    if (history) {
        history->RecordTextChange(kUndoChangeCreated, tag, copyNumber, &copy.text, nullptr);
        SetCurrentDocumentDirty(kDocumentChanged);
    }
    return copyNumber;
}

uint16_t TextNumberList::CreateText(const char* text, uint16_t tag, UndoTransactionList* history)
{
    ++TextStoreGenerationCounter;
    const uint16_t number = GetFreeNumber();
    if (number == 0)
        return 0;
    const TextNumberRecord created(number, Tutorix::CharString(text));
    if (Add(created) < 0)
        return 0;
    if (history) {
        history->RecordTextChange(kUndoChangeCreated, tag, number, &created.text, nullptr);
        SetCurrentDocumentDirty(kDocumentChanged);
    }
    return number;
}

bool TextNumberList::Exists(uint16_t number) const
{
    bool found = false;
    Search(number, &found);
    return found;
}

bool TextNumberList::TextsEqual(uint16_t a, uint16_t b) const
{
    if (a == 0)
        return b == 0;
    if (b == 0)
        return false;
    bool foundA = false;
    bool foundB = false;
    const int32_t indexA = Search(a, &foundA);
    const int32_t indexB = Search(b, &foundB);
    // Numbers that are absent compare unequal, even a number with itself.
    return foundA && foundB && CharStringsEqual(GetItems()[indexA].text, GetItems()[indexB].text);
}

uint16_t TextNumberList::GetFreeNumber() const
{
    if (GetCount() == 0)
        return 1;
    const uint16_t last = LastNumber();
    // Gaps are not reused: with 3 and 8 held the answer is 9, and once 32767 is held it is 0 even
    // if lower numbers are free.
    return last >= kLastTextNumber ? 0 : uint16_t(last + 1);
}

bool TextNumberList::CreateNoUndo(uint16_t number, const Tutorix::CharString& text)
{
    ++TextStoreGenerationCounter;
    bool found = false;
    const int32_t index = Search(number, &found);
    if (found)
        return false;
    const TextNumberRecord created(number, text);
    // Undo can bring back a number from the middle, such as 5 between 2 and 9, so this inserts at
    // the searched place.
    return InsertAt(index, 1, &created);
}

bool TextNumberList::SaveNoUndo(uint16_t number, const Tutorix::CharString& text)
{
    ++TextStoreGenerationCounter;
    bool found = false;
    const int32_t index = Search(number, &found);
    if (!found)
        return false;
    GetItems()[index].text = text;
    return true;
}

bool TextNumberList::DeleteNoUndo(uint16_t number)
{
    ++TextStoreGenerationCounter;
    bool found = false;
    const int32_t index = Search(number, &found);
    // Without a match the index names a larger number's record or the end, so removal depends on
    // found.
    return found && RemoveAt(index);
}

int32_t TextNumberList::GetMemorySize() const
{
    // A nominal size that leaves out the characters of the texts: three records give 20 + 3 * 16 =
    // 68.
    int32_t sum = kTextNumberListBytes;
    for (int32_t i = 0; i < GetCount(); ++i)
        sum += GetItems()[i].GetMemorySize();
    return sum;
}

int32_t TextNumberList::CountObjects() const
{
    // The list counts as an object itself, so three records give 4.
    int32_t sum = 1;
    for (int32_t i = 0; i < GetCount(); ++i)
        sum += GetItems()[i].CountObjects();
    return sum;
}

// Every text is one record.
int32_t TextNumberList::CountRecords() const
{
    return GetCount();
}

int32_t TextNumberList::GetUnusedMemory() const
{
    // Slots allocated but not in use, counted at the stored record size.
    const int32_t slots = GetAllocated() / int32_t(sizeof(TextNumberRecord));
    // With room for 8 records and 5 in use, this is 3 * 16 = 48.
    int32_t sum = (slots - GetCount()) * kTextNumberRecordBytes;
    for (int32_t i = 0; i < GetCount(); ++i)
        sum += GetItems()[i].GetUnusedMemory();
    return sum;
}
