// TextTagList: the text records of a document, one row per text tag at index
// tag - 2000 (row 0 stays empty), each holding the texts of its tag.
#pragma once

#include <cstdint>

#include "velmar/db/database_object.h"
#include "velmar/db/text_number_list.h"
#include "velmar/util/stvlist.h"
#include "velmar/util/tutorix/char_string.h"

class UndoTransactionList;

// Row n of the list belongs to tag kTextTagBase + n.
constexpr uint16_t kTextTagBase = 2000;

// Text tags: one per kind of text record.
enum : uint16_t {
    kTextTagVerse = 2001,
    kTextTagChorus = 2002,
    kTextTagSection = 2003,
    kTextTagBlock = 2004,
    kTextTagSmartShape = 2005,
    kTextTagExpression = 2006,
    kTextTagFileInfo = 2007,
};
inline bool IsTextTag(uint32_t code)
{
    return code >= kTextTagVerse && code <= kTextTagFileInfo;
}

class TextTagRecord : public eDatabaseObject {
public:
    TextTagRecord() = default;
    explicit TextTagRecord(uint16_t tag) : tag(tag) {}
    TextTagRecord(const TextTagRecord&) = default;
    TextTagRecord& operator=(const TextTagRecord&) = default;
    ~TextTagRecord() override = default;

    int32_t GetMemorySize() const override;
    int32_t CountObjects() const override;
    int32_t CountRecords() const override;
    int32_t GetUnusedMemory() const override;

    TextNumberList numbers;
    uint16_t tag = 0;
};
// Moved as raw bytes by STVLIST: what it owns lies on the heap and nothing
// points back into it.
STV_LIST_RELOCATABLE(TextTagRecord);

// The tag forms below find the row of the tag and call its list; an absent
// row gives the list's answer for an absent number (GetFreeNumber: 1).
// AppendText, SaveText, SaveTaggedBlock and CreateText add missing rows up to
// the tag; nothing else adds rows.
class TextTagList : public STVLIST<TextTagRecord>, public eDatabaseObject {
public:
    TextTagList() = default;
    TextTagList(const TextTagList& other) : STVLIST<TextTagRecord>(other), eDatabaseObject() {}
    TextTagList& operator=(const TextTagList& other)
    {
        Assign(other);
        return *this;
    }
    ~TextTagList() override = default;

    // The texts of a tag; null for a tag below 2001 or beyond the last row.
    TextNumberList* GetNumberList(uint16_t tag);
    const TextNumberList* GetNumberList(uint16_t tag) const;
    // The same, adding the missing rows up to the tag; null for a tag below
    // 2001 or when the list cannot grow.
    TextNumberList* GetOrAddNumberList(uint16_t tag);

    // Stores every non-empty block of a caret-tagged stream under its tag and
    // number, in the order of the stream; true when any block was stored.
    bool SaveTaggedBlock(const char* stream, UndoTransactionList* history);

    uint16_t Step(uint16_t tag, uint16_t number, bool forward) const;
    const char* GetData(uint16_t tag, uint16_t number) const;
    int32_t AppendText(uint16_t tag, uint16_t number, const char* bytes, int32_t size, UndoTransactionList* history);
    bool SaveText(uint16_t tag, uint16_t number, const char* text, UndoTransactionList* history);
    bool DeleteText(uint16_t tag, uint16_t number, UndoTransactionList* history);
    uint16_t DuplicateText(uint16_t tag, uint16_t number, UndoTransactionList* history);
    uint16_t CreateText(const char* text, uint16_t tag, UndoTransactionList* history);
    bool Exists(uint16_t tag, uint16_t number) const;
    bool TextsEqual(uint16_t tag, uint16_t a, uint16_t b) const;
    uint16_t GetFreeNumber(uint16_t tag) const;
    bool CreateNoUndo(uint16_t tag, uint16_t number, const Tutorix::CharString& text);
    bool SaveNoUndo(uint16_t tag, uint16_t number, const Tutorix::CharString& text);
    bool DeleteNoUndo(uint16_t tag, uint16_t number);

    int32_t GetMemorySize() const override;
    int32_t CountObjects() const override;
    int32_t CountRecords() const override;
    int32_t GetUnusedMemory() const override;
};
