/*
 * Holds the display settings of accidental signs in text for the current document and converts
 * them to and from the words of an option record. The built-in defaults fill both the document's
 * array and any TextAccidentalTable that asks for them. A table is a detached copy: FromDocument
 * takes it, edits and comparisons work on it, and the document changes only when ApplyToDocument
 * writes it back.
 */
#include "velmar/options/accidental_insert_settings.h"

#include <cstring>

#include "velmar/options/option_storage_forms.h"
#include "velmar/records/caret_codes.h"

namespace {

// The rows must stay in the order of the kAccidentalInsert indexes, because they are copied to the
// document and to tables by position.
constexpr AccidentalInsertSettings kAccidentalInsertDefaults[kAccidentalInsertCount] = {
    {35, 0, 34, 0, 100, 0, 35},   // sharp
    {50, 0, 19, 0, 100, 0, 98},   // flat
    {0, 0, 34, 0, 100, 0, 110},   // natural
    {40, 0, 34, 0, 100, 0, 220},  // double sharp
    {60, 0, 19, 0, 100, 0, 186},  // double flat
};

}  // namespace

// Starts out with the defaults, so lookups work before a document has been loaded.
AccidentalInsertSettings DocumentAccidentalInserts[kAccidentalInsertCount] = {
    kAccidentalInsertDefaults[0], kAccidentalInsertDefaults[1], kAccidentalInsertDefaults[2],
    kAccidentalInsertDefaults[3], kAccidentalInsertDefaults[4],
};

void SetDefaultAccidentalInsertSettings()
{
    for (int32_t i = 0; i < kAccidentalInsertCount; ++i)
        DocumentAccidentalInserts[i] = kAccidentalInsertDefaults[i];
}

const AccidentalInsertSettings& GetAccidentalInsertEntry(int16_t code)
{
    switch (code) {
    case tti_sharp: return DocumentAccidentalInserts[kAccidentalInsertSharp];
    case tti_flat: return DocumentAccidentalInserts[kAccidentalInsertFlat];
    case tti_dbSharp: return DocumentAccidentalInserts[kAccidentalInsertDoubleSharp];
    case tti_dbFlat: return DocumentAccidentalInserts[kAccidentalInsertDoubleFlat];
    // Returns the natural entry itself, so an unknown code still yields a valid reference.
    default: return DocumentAccidentalInserts[kAccidentalInsertNatural];
    }
}

void TextAccidentalTable::SetDefaults()
{
    for (int32_t i = 0; i < kAccidentalInsertCount; ++i)
        entries[i] = kAccidentalInsertDefaults[i];
}

bool TextAccidentalTable::operator==(const TextAccidentalTable& other) const
{
    // The entries are packed with no padding: their bytes are their values.
    return std::memcmp(entries, other.entries, sizeof entries) == 0;
}

void TextAccidentalTable::ToWords(int16_t words[kTextAccidentalTableWords]) const
{
    for (int32_t i = 0; i < kAccidentalInsertCount; ++i) {
        const AccidentalInsertSettings& e = entries[i];
        // Nine words per entry, so the flat entry (index 1) starts at word 9 and the last entry
        // ends at word 44.
        int16_t* w = words + i * 9;
        PutOptionPair(w, e.spaceBefore);
        PutOptionPair(w + 2, e.spaceAfter);
        w[4] = e.raise;
        // Unsigned fields pass through int16_t bit for bit: font id 40000 is held as -25536, and
        // the cast in FromWords makes it 40000 again.
        w[5] = int16_t(e.fontID);
        w[6] = e.sizePercent;
        w[7] = int16_t(e.effects);
        w[8] = int16_t(e.glyph);
    }
}

void TextAccidentalTable::FromWords(const int16_t words[kTextAccidentalTableWords])
{
    for (int32_t i = 0; i < kAccidentalInsertCount; ++i) {
        AccidentalInsertSettings& e = entries[i];
        const int16_t* w = words + i * 9;
        // The word positions must mirror those in ToWords, or saved tables would load with their
        // fields mixed up.
        e.spaceBefore = OptionPairValue(w);
        e.spaceAfter = OptionPairValue(w + 2);
        e.raise = w[4];
        e.fontID = uint16_t(w[5]);
        e.sizePercent = w[6];
        e.effects = uint16_t(w[7]);
        e.glyph = uint16_t(w[8]);
    }
}

TextAccidentalTable TextAccidentalTable::FromDocument()
{
    TextAccidentalTable table;
    // A plain byte copy works because both sides are arrays of the same packed struct with the
    // same count.
    std::memcpy(table.entries, DocumentAccidentalInserts, sizeof table.entries);
    return table;
}

void TextAccidentalTable::ApplyToDocument() const
{
    std::memcpy(DocumentAccidentalInserts, entries, sizeof entries);
}
