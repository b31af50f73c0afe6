// The definition reference table: which fields of which definition records
// name other definitions. The definition writers and readers walk it alike,
// so a record and what it refers to travel together and come back with the
// references rewritten to the receiving document's ids.
#pragma once

#include <cstdint>

// Descriptor flags.
enum : uint16_t {
    kRefSingle = 0x0001,            // the referenced record is looked up as incident 0 only
    kRefWholeWord = 0x0020,         // the reference is the word at the reference word index
    kRefInConditionWord = 0x0040,   // the reference is the word at the condition word index
    kRefSameId = 0x0080,            // the referenced record has the record's own id
    kRefFirstIncidentOnly = 0x0100,
    kRefConditionEquals = 0x0400,   // (word AND mask) == value instead of != 0
    kRefMasked = 0x4000,            // the reference is masked with the value mask
};

// Reference kinds.
constexpr uint32_t kRefKindOther = 0;
constexpr uint32_t kRefKindDetail = 1;

struct RefDescriptor {
    int16_t conditionWord;    // -1: always
    uint16_t conditionMask;
    int16_t conditionValue;
    uint16_t referencedTag;
    uint32_t referenceKind;
    int16_t referenceWord;    // or the value mask with kRefMasked
    uint16_t flags;
    int16_t firstCmp2;
    uint16_t lastCmp2;
};

struct RefTableEntry {
    uint16_t tag;
    int16_t incident;
    int16_t step;             // 0: this incident only
    uint16_t count;
    const RefDescriptor* descriptors;
};

constexpr int32_t kDefinitionReferenceTableSize = 13;
extern const RefTableEntry DefinitionReferenceTable[kDefinitionReferenceTableSize];

// The first entry of the table whose tag matches and whose incident pattern
// matches; null when the record refers to nothing.
const RefTableEntry* FindRefDescriptor(const RefTableEntry* table, int32_t size, uint16_t tag, int16_t incident);
inline const RefTableEntry* FindRefDescriptor(uint16_t tag, int16_t incident)
{
    return FindRefDescriptor(DefinitionReferenceTable, kDefinitionReferenceTableSize, tag, incident);
}
// Whether the descriptor applies to a record of these data words (at least
// six).
bool RefFieldApplies(const RefDescriptor& descriptor, const int16_t* words);
// The referenced id a descriptor reads from the record's words: the own id,
// the condition word or the reference word, masked when asked; 0 otherwise.
uint16_t RefFieldValue(const RefDescriptor& descriptor, const int16_t* words, uint16_t ownId);
