// Per-staff placements of items that are written once for the whole score
// but drawn on several staves (backward repeats, ending brackets and texts,
// text repeats, dynamics of older documents). Each placement is one 12-byte
// incidence of its kind's other record under the owning item's key; the
// score and the linked parts share it word by word, and a part that edits a
// placement keeps its own value in the fields it changed.
//
// So far: the five kinds, their masks, loading, finding a staff's
// placement, storing with the parts' masks kept up to date, and the link
// state of one placement. The measure operations that clear, paste and move
// placements wait for the entry-editing code that calls them.
#pragma once

#include <cstdint>

class SEPARATE_USER;

// The record tags of the kinds.
constexpr uint16_t kSeparatesDynamicPre2k9Tag = 207;
constexpr uint16_t kSeparatesRepeatBackTag = 209;
constexpr uint16_t kSeparatesRepeatEndingLineTag = 210;
constexpr uint16_t kSeparatesRepeatEndingTextTag = 211;
constexpr uint16_t kSeparatesTextRepeatTag = 212;

// Which words of a kind a part may keep for itself.
struct SeparateFields {
    bool pair23 = false;        // words 2 and 3, unlinked together
    bool pair45 = false;        // words 4 and 5, unlinked together
    bool word5 = false;         // word 5 alone
    int16_t flagWord = -1;      // the word whose bit 0 is a separate field; -1 none
};

class SEPARATES {
public:
    int16_t words[6] = {};

    SEPARATES() = default;
    SEPARATES(const SEPARATES&) = default;
    SEPARATES& operator=(const SEPARATES&) = default;
    virtual ~SEPARATES() = default;

    virtual uint16_t GetRecordTag() const = 0;
    // Fills the words with an unlink mask: with `linkAll` == 1 all zero;
    // otherwise the separate fields set, except that scope 1 leaves the value
    // words linked and scope 2 the flag bit.
    virtual void SetDefaults(int32_t linkAll, int32_t scope);
    // The mask of the bits that stay linked: the complement of
    // SetDefaults(0, scope).
    virtual void ResetToMain(int32_t scope);
    // Sets in this object the separate fields in which `first` and `second`
    // differ; nothing unless both are of this kind.
    virtual void IsEqual(const SEPARATES& first, const SEPARATES& second);
    // A new object of the same kind, all zero; the caller deletes it.
    virtual SEPARATES* Create() const = 0;
    virtual bool IsSpecial() const { return false; }
    // Stores this placement; a negative incidence creates a new one (the
    // parts' masks of it then say whether the parts follow the score).
    // Answers the incidence written, -1 without a manager.
    virtual int16_t UpdateSeparates(uint16_t cmper, int16_t incidence, const SEPARATE_USER* owner, uint16_t ownerKey,
                                    int16_t ownerSecond, bool keepLinked, int16_t hookValue);
    virtual bool LoadIncidenceSlot(uint16_t cmper, int16_t incidence, int16_t* count)
    {
        return LoadIncidence(cmper, incidence, count);
    }

    // Loads incidence `incidence` under `cmper` (the part's view); the count
    // of incidences goes to `count`.
    bool LoadIncidence(uint16_t cmper, int16_t incidence, int16_t* count = nullptr);
    // The incidence holding the staff's placement (and, unless `subKey` is
    // -1, whose word 1 is `subKey`), its words loaded; otherwise the object
    // is initialised for the staff and -1 answered.
    int16_t FindOrInitForStaff(uint16_t cmper, int16_t staff, int16_t subKey);
    // The link state of one placement (0 unlinked, 1 mixed, 2 linked, 3
    // nothing to compare) for the current part, over every part in the score.
    int32_t CompareWithParts(uint16_t cmper, int16_t incidence) const;
    // Hands the masks to the manager's notification, which has no effect.
    void PassToPartManager(int32_t value, uint16_t cmper, int16_t incidence, int16_t hookValue) const;

    bool DeleteAllFor(uint16_t cmper) const;
    bool DeleteIncidence(uint16_t cmper, int16_t incidence) const;
    bool CopyAllTo(uint16_t from, uint16_t to) const;
    bool MoveAllTo(uint16_t from, uint16_t to) const;

protected:
    virtual SeparateFields GetSeparateFields() const = 0;
};

// Advances to the next stored placement of a tag for the current part
// (incidence -1 starts a cmper); false at the end.
bool NextSeparatesKey(uint16_t tag, uint16_t& cmper, int16_t& incidence);

class SEPARATES_DYNAMIC_Pre2k9 : public SEPARATES {
public:
    uint16_t GetRecordTag() const override { return kSeparatesDynamicPre2k9Tag; }
    SEPARATES* Create() const override { return new SEPARATES_DYNAMIC_Pre2k9; }

protected:
    SeparateFields GetSeparateFields() const override { return {true, false, false, 5}; }
};

// Word 1 bit 0 hidden; words 2 to 5 added to pos1, line1, pos2, line2.
class SEPARATES_RepeatBack : public SEPARATES {
public:
    uint16_t GetRecordTag() const override { return kSeparatesRepeatBackTag; }
    SEPARATES* Create() const override { return new SEPARATES_RepeatBack; }

protected:
    SeparateFields GetSeparateFields() const override { return {true, true, false, 1}; }
};

// Word 1 bit 0 hidden; words 2 to 5 added to pos, line, pos2, line2.
class SEPARATES_RepeatEndingLine : public SEPARATES {
public:
    uint16_t GetRecordTag() const override { return kSeparatesRepeatEndingLineTag; }
    SEPARATES* Create() const override { return new SEPARATES_RepeatEndingLine; }

protected:
    SeparateFields GetSeparateFields() const override { return {true, true, false, 1}; }
};

// Offsets of the ending text in words 2, 3 and 5.
class SEPARATES_RepeatEndingText : public SEPARATES {
public:
    uint16_t GetRecordTag() const override { return kSeparatesRepeatEndingTextTag; }
    SEPARATES* Create() const override { return new SEPARATES_RepeatEndingText; }

protected:
    SeparateFields GetSeparateFields() const override { return {true, false, true, -1}; }
};

// Word 1 the measure (the sub-key), words 2 and 3 offsets, word 5 bit 0
// hidden; the cmper is the text repeat definition id.
class SEPARATES_TextRepeat : public SEPARATES {
public:
    uint16_t GetRecordTag() const override { return kSeparatesTextRepeatTag; }
    SEPARATES* Create() const override { return new SEPARATES_TextRepeat; }

protected:
    SeparateFields GetSeparateFields() const override { return {true, false, false, 5}; }
};
