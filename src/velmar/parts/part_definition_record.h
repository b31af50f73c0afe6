// SCPartDefinition: one part definition (other record 282, cmper = part id,
// incidence 0; the 12-byte payload is the six words from nameTextID on).
//
// So far: loading, saving and the needs-update-layout switch that the
// layout pass sets for the parts it did not lay out.
#pragma once

#include <cstdint>
#include <string>

// flags bit: the part's layout must be recomputed before it is shown.
constexpr uint16_t kPartNeedsUpdateLayout = 0x0008;

class SCPartDefinition {
public:
    // False when the part has no definition (the object then holds defaults).
    bool LoadPartDefinition(int16_t part);
    bool Save() const;
    // Stores the name as a new text with its own text block (an empty name
    // gives the default score name) and saves the definition with it. False
    // when the text or the definition could not be stored.
    bool SetPartName(const char* name);
    // The name as plain text (inserts expanded, styles removed); the
    // default score name when the part stores none.
    std::string GetPartName() const;
    bool GetNeedsUpdateLayout() const { return (flags & kPartNeedsUpdateLayout) != 0; }
    // Sets or clears the switch and saves the definition.
    bool SetNeedsUpdateLayout(bool needed);

    int16_t partID = 0;
    uint16_t nameTextID = 0;
    uint16_t position = 0;
    int16_t copies = 1;
    uint16_t flags = 0x0102;
    int16_t practiceInstrument = -1;
    int16_t reserved = 0;
};

// The stored name of the part as plain text; empty when it has none.
std::string PartNamePlainText(int16_t part);
