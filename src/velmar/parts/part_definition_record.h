// SCPartDefinition: one part definition (other record 282, cmper = part id,
// incidence 0; the 12-byte payload is the six words from nameTextID on).
// The score's definition has cmper 0; linked parts run from 1 upward.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include "resources/resource_ids.h"

constexpr int16_t SCORE_PART_ID = 0;

// flags bits.
constexpr uint16_t kPartSelectedForPrinting = 0x0001;
constexpr uint16_t kPartSelectedForExtraction = 0x0002;
constexpr uint16_t kPartSelectedForSpacing = 0x0004;
// The part's layout must be recomputed before it is shown.
constexpr uint16_t kPartNeedsUpdateLayout = 0x0008;
constexpr uint16_t kPartIsNew = 0x0020;
constexpr uint16_t kPartIsModified = 0x0040;
constexpr uint16_t kPartNameFromDefault = 0x0080;
constexpr uint16_t kPartInPracticeFile = 0x0100;
constexpr uint16_t kPartDefaultFlags = 0x0102;

// Undo text of laying out a part on demand; resource texts of the names.
constexpr int32_t kUndoUpdatePartLayout = 5709;
constexpr int kDefaultPartNameFormatId = 33634;
constexpr int kDefaultScoreNameId = IDS_DEFAULT_SCORE_NAME;
// The raw-text kind of part names (text blocks).
constexpr uint16_t kPartNameTextKind = 2004;
// Names are answered in at most this many characters.
constexpr size_t kPartNameLimit = 128;

class SCPartDefinition {
public:
    SCPartDefinition() = default;
    // Defaults, then the part's definition when it has one.
    explicit SCPartDefinition(int16_t part);

    // Every field to its default, nothing loaded.
    void Reset();
    // False when the part has no definition (the object then holds defaults).
    bool LoadPartDefinition(int16_t part);
    bool Save() const;
    // Stores the payload under `part` and takes that id.
    bool SaveAs(int16_t part);
    // Takes the lowest free part id from 1, marks the part new and saves.
    // False (nothing stored) when every id is taken.
    bool CreateNew();
    // The score's definition: loaded when it exists, else made with a name
    // text (the default score name for an empty name) and saved.
    bool CreateScoreDefinition(const char* name, bool applyFont);
    // The id and the first five payload words; `reserved` becomes 0.
    void CopyFrom(const SCPartDefinition& other);
    // Stores the name as a new text with its own text block (an empty name
    // gives the default score name) and saves the definition with it. False
    // when the text or the definition could not be stored.
    bool SetPartName(const char* name);
    // The name as plain text (inserts expanded, styles removed); the
    // default score name when the part stores none.
    std::string GetPartName() const;
    // The name of at most 128 characters: with caret commands as stored or
    // plain on one line; when empty and `useDefault`, "Part n" from the
    // resource format.
    std::string GetPartName(bool useDefault, bool keepCaretCommands) const;
    // Restyles the block's text in default font 8.
    static bool ApplyPartNameFont(uint16_t textBlock);

    uint16_t GetPartNameID() const { return nameTextID; }
    bool GetNeedsUpdateLayout() const { return (flags & kPartNeedsUpdateLayout) != 0; }
    bool GetIsNewPart() const { return (flags & kPartIsNew) != 0; }
    bool GetPartIsModified() const { return (flags & kPartIsModified) != 0; }
    // Sets or clears the switch and saves the definition.
    bool SetNeedsUpdateLayout(bool needed);

    // Lays out a part whose layout is marked stale, in one undo step, and
    // clears the mark; false (nothing changed) when the part is missing or
    // not marked. The current part is kept.
    static bool UpdateLayoutForPart(int16_t part);

    int16_t partID = 0;
    uint16_t nameTextID = 0;
    uint16_t position = 0;
    int16_t copies = 1;
    uint16_t flags = kPartDefaultFlags;
    int16_t practiceInstrument = -1;
    int16_t reserved = 0;
};

// The stored name of the part as plain text; empty when it has none.
std::string PartNamePlainText(int16_t part);

// "Part n" from the resource format, which must take exactly one integer.
std::string DefaultPartName(int16_t part);
// The name by that format; a format that does not take exactly one integer
// (and nothing else) gives "Part n".
std::string FormatDefaultPartName(const char* format, int16_t part);
// The default score name.
std::string DefaultScoreName();
