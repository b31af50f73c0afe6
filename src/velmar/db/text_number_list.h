// The texts of one text tag: records of a text number and its caret text,
// kept in ascending number order.
#pragma once

#include <cstdint>

#include "velmar/db/database_object.h"
#include "velmar/util/stvlist.h"
#include "velmar/util/tutorix/char_string.h"

class UndoTransactionList;

// A number that changes whenever a stored text of any document is created,
// changed or deleted: what caches positions inside texts compare.
uint32_t GetTextStoreGeneration();

// Text numbers in use run from 1 to this.
constexpr uint16_t kLastTextNumber = 0x7FFF;

class TextNumberRecord : public eDatabaseObject {
public:
    TextNumberRecord() = default;
    TextNumberRecord(uint16_t number, const Tutorix::CharString& text) : text(text), number(number) {}
    TextNumberRecord(const TextNumberRecord&) = default;
    TextNumberRecord& operator=(const TextNumberRecord&) = default;
    ~TextNumberRecord() override = default;

    int32_t GetMemorySize() const override;
    int32_t CountObjects() const override { return 1; }
    int32_t CountRecords() const override { return 1; }
    int32_t GetUnusedMemory() const override { return 0; }

    Tutorix::CharString text;
    uint16_t number = 0;
};
// Moved as raw bytes by STVLIST: what it owns lies on the heap and nothing
// points back into it.
STV_LIST_RELOCATABLE(TextNumberRecord);

// Operations that record undo take the document's history and record
// nothing when it is null; they mark the current document changed as each
// says. Numbers are 16-bit.
class TextNumberList : public STVLIST<TextNumberRecord>, public eDatabaseObject {
public:
    TextNumberList() = default;
    TextNumberList(const TextNumberList& other) : STVLIST<TextNumberRecord>(other), eDatabaseObject() {}
    TextNumberList& operator=(const TextNumberList& other)
    {
        Assign(other);
        return *this;
    }
    ~TextNumberList() override = default;

    // The next (forward) or previous number in use from `number`; 0 when none.
    uint16_t Step(uint16_t number, bool forward) const;
    // The text's bytes; null when absent.
    const char* GetData(uint16_t number) const;
    // Appends a syllable typed into a lyric: one blank first when the text
    // ends in neither white space nor '-', then `bytes` (read up to its
    // terminator or `size` bytes) without caret commands. Answers the number
    // of the first appended syllable; marks the document changed when the
    // history recorded the change.
    int32_t AppendText(uint16_t tag, uint16_t number, const char* bytes, int32_t size, UndoTransactionList* history);
    // Creates or replaces the text; true. Marks the document changed when the
    // history recorded the change.
    bool SaveText(uint16_t tag, uint16_t number, const char* text, UndoTransactionList* history);
    // True when the text existed; it is recorded and removed.
    bool DeleteText(uint16_t tag, uint16_t number, UndoTransactionList* history);
    // A copy of the text under the last number + 1; 0 when the text is
    // absent or the last number is the highest.
    uint16_t DuplicateText(uint16_t tag, uint16_t number, UndoTransactionList* history);
    // The text under GetFreeNumber; 0 when the tag is full.
    uint16_t CreateText(const char* text, uint16_t tag, UndoTransactionList* history);
    bool Exists(uint16_t number) const;
    // a = 0: whether b = 0; b = 0: false; else both present with equal texts.
    bool TextsEqual(uint16_t a, uint16_t b) const;
    // The last number + 1; 1 when empty; 0 after the highest number.
    uint16_t GetFreeNumber() const;

    // Used by undo and redo: nothing recorded, nothing marked.
    bool CreateNoUndo(uint16_t number, const Tutorix::CharString& text);
    bool SaveNoUndo(uint16_t number, const Tutorix::CharString& text);
    bool DeleteNoUndo(uint16_t number);

    int32_t GetMemorySize() const override;
    int32_t CountObjects() const override;
    int32_t CountRecords() const override;
    int32_t GetUnusedMemory() const override;

private:
    // The index of the number, or of the first larger one.
    int32_t Search(uint16_t number, bool* found) const;
    // The record of the number, an empty one inserted when absent (null when
    // the list cannot grow); `created` tells which.
    TextNumberRecord* FindOrInsert(uint16_t number, bool* created);
    uint16_t LastNumber() const;
};
