/*
 * Packs a transposition into one 16-bit word and unpacks it again, in either a key form (steps and
 * key change) or a chromatic form (steps and alteration). The fixed table of common transpositions
 * links an index to the numbers of both forms, and TableIndex searches it the other way.
 * TranspositionDialogState holds the same content as separate fields: Decode fills them from a
 * word, Encode builds a word from them, both through the same packing rules. The helpers at the
 * top are shared, so a change of bit layout has to be made in the packing and the signed reading
 * together.
 */
#include "velmar/records/staff_spec.h"

namespace {

// A row's position is its index for every lookup here, so inserting or reordering rows changes
// what existing indexes mean.
constexpr TranspositionTableRow kTranspositionTable[TranspositionWord::kTableRows] = {
    {0, 0, 0, 0, 0, 0, 0},    {2, -3, 0, 1, 2, -1, 0}, {1, 2, 0, 1, 1, 0, 0},   {8, 2, 1, 1, 8, 0, 1},
    {-1, -2, 0, 1, -1, 0, 0}, {-2, 3, 0, 1, -2, 1, 0}, {5, 3, 0, 1, 5, 0, 0},   {12, 3, 1, 1, 12, 0, 1},
    {4, 1, 0, 1, 4, 0, 0},    {3, -1, 0, 1, 3, 0, 0},  {7, 0, 0, 0, 7, 0, 0},   {-7, 0, 0, 0, -7, 0, 0},
};

constexpr uint16_t kTranspositionSixBits = 0x3F;
constexpr uint16_t kTranspositionFourBits = 0xF;

// Reads the low `width` bits as a two's complement number and ignores the bits above them, so
// callers only shift their field down. With width 6, the bits 0x3D are 61; bit 32 is set, so the
// result is 61 - 64 = -3.
int16_t TranspositionSignedBits(uint16_t bits, int width)
{
    const int32_t sign = 1 << (width - 1);
    const int32_t value = int32_t(bits) & ((1 << width) - 1);
    return int16_t((value & sign) ? value - (1 << width) : value);
}

uint16_t KeyFormWord(int16_t steps, int16_t change)
{
    // Steps 2 with change -3 gives (2 << 6) | 0x3D = 0xBD. Each field holds -32 to 31; a number
    // outside that range loses its upper bits and reads back as another one.
    return uint16_t(((uint16_t(steps) & kTranspositionSixBits) << 6) | (uint16_t(change) & kTranspositionSixBits));
}

uint16_t ChromaticFormWord(int16_t steps, int16_t alteration)
{
    // Steps take the low eight bits (-128 to 127) and the alteration the four above them (-8 to
    // 7). Steps 2 with alteration -1 gives 0xF02 plus the form bit.
    return uint16_t(TranspositionWord::kChromaticForm | (uint16_t(steps) & 0xFF) |
                    ((uint16_t(alteration) & kTranspositionFourBits) << 8));
}

bool TranspositionFromRow(int16_t oneBasedIndex, bool preferChromatic, uint16_t* word, int16_t* value)
{
    // Callers count from 1 and the table from 0, so 0 becomes -1, finds no row and returns false
    // with both outputs untouched.
    const TranspositionTableRow* row = GetTranspositionTableRow(int16_t(oneBasedIndex - 1));
    if (!row)
        return false;
    uint16_t built = 0;
    if (preferChromatic) {
        built = ChromaticFormWord(row->chromaticSteps, row->chromaticAlteration);
        if (row->chromaticSecondSetting)
            built |= TranspositionWord::kSecondSetting;
    } else {
        built = KeyFormWord(row->keySteps, row->keyChange);
        if (row->keySecondSetting)
            built |= TranspositionWord::kSecondSetting;
    }
    if (word)
        *word = built;
    // The caller's value is cleared only when the row turns the second setting on; otherwise it
    // keeps what it held.
    if ((built & TranspositionWord::kSecondSetting) && value)
        *value = 0;
    return true;
}

}  // namespace

const TranspositionTableRow* GetTranspositionTableRow(int16_t index)
{
    if (index < 0 || index >= TranspositionWord::kTableRows)
        return nullptr;
    return &kTranspositionTable[index];
}

int16_t TranspositionWord::KeyFormSteps(uint16_t word)
{
    return TranspositionSignedBits(uint16_t(word >> 6), 6);
}

int16_t TranspositionWord::KeyFormKeyChange(uint16_t word)
{
    return TranspositionSignedBits(word, 6);
}

int16_t TranspositionWord::ChromaticSteps(uint16_t word)
{
    return TranspositionSignedBits(word, 8);
}

int16_t TranspositionWord::ChromaticAlteration(uint16_t word)
{
    return TranspositionSignedBits(uint16_t(word >> 8), 4);
}

int16_t TranspositionWord::TableIndex(uint16_t word)
{
    const bool chromatic = (word & kChromaticForm) != 0;
    for (int16_t i = 0; i < kTableRows; ++i) {
        const TranspositionTableRow& row = kTranspositionTable[i];
        // Only the numbers of the word's own form are compared; the second setting and simplify
        // bits play no part in the match. The first matching row wins.
        if (chromatic ? (row.chromaticSteps == ChromaticSteps(word) && row.chromaticAlteration == ChromaticAlteration(word))
                      : (row.keySteps == KeyFormSteps(word) && row.keyChange == KeyFormKeyChange(word)))
            return i;
    }
    return kNoTableRow;
}

bool TranspositionWord::FromIndex(int16_t oneBasedIndex, uint16_t* word, int16_t* value)
{
    return TranspositionFromRow(oneBasedIndex, false, word, value);
}

bool TranspositionWord::FromIndexChromatic(int16_t oneBasedIndex, uint16_t* word, int16_t* value)
{
    return TranspositionFromRow(oneBasedIndex, true, word, value);
}

void TranspositionDialogState::Decode(uint16_t word, int16_t secondValue)
{
    const bool chromatic = (word & TranspositionWord::kChromaticForm) != 0;
    formRadio = chromatic ? kChromaticRadio : kKeyFormRadio;
    secondSetting = (word & TranspositionWord::kSecondSetting) ? 1 : 0;
    // The second value counts only while its bit is set, so a leftover number passed in for a word
    // without the bit is dropped.
    value = secondSetting ? secondValue : 0;
    simplify = (word & TranspositionWord::kKeysNotSimplified) ? 0 : 1;
    tableIndex = TranspositionWord::TableIndex(word);
    // The fields of the form not in use are zeroed, so nothing from an earlier Decode stays in
    // them.
    if (chromatic) {
        chromaticSteps = TranspositionWord::ChromaticSteps(word);
        chromaticAlteration = TranspositionWord::ChromaticAlteration(word);
        keySteps = 0;
        keyChange = 0;
    } else {
        keySteps = TranspositionWord::KeyFormSteps(word);
        keyChange = TranspositionWord::KeyFormKeyChange(word);
        chromaticSteps = 0;
        chromaticAlteration = 0;
        // No transposition at all has no key to simplify.
        if (keySteps == 0 && keyChange == 0)
            simplify = 0;
    }
}

void TranspositionDialogState::Encode(uint16_t* word, int16_t* secondValue) const
{
    uint16_t built = formRadio == kChromaticRadio ? ChromaticFormWord(chromaticSteps, chromaticAlteration)
                                                  : KeyFormWord(keySteps, keyChange);
    if (secondSetting)
        built |= TranspositionWord::kSecondSetting;
    if (!simplify)
        built |= TranspositionWord::kKeysNotSimplified;
    if (word)
        *word = built;
    // The value is handed out as it stands, even when secondSetting is off; the word's bit tells a
    // reader whether it applies.
    if (secondValue)
        *secondValue = value;
}

void TranspositionDialogState::ChooseTableRow(int16_t index)
{
    const TranspositionTableRow* row = GetTranspositionTableRow(index);
    // An index without a row, such as kNoTableRow from a failed search, leaves the state as it
    // was.
    if (!row)
        return;
    keySteps = row->keySteps;
    keyChange = row->keyChange;
    secondSetting = row->keySecondSetting;
    simplify = row->keyNotSimplified;
    chromaticSteps = row->chromaticSteps;
    chromaticAlteration = row->chromaticAlteration;
    secondSetting = row->chromaticSecondSetting;
}

void TranspositionDialogState::LookUpKeyFormIndex()
{
    // Packing the fields first lets TableIndex compare them exactly as a stored word would be
    // read. The result is kNoTableRow when no row has this pair.
    tableIndex = TranspositionWord::TableIndex(KeyFormWord(keySteps, keyChange));
}
