/*
 * Keeps the characters, spacings and switches for accidentals and key signatures as globals, so
 * one set of values is in force at a time. A reset during static initialization fills them, and a
 * load then overwrites only those whose records exist. The load does not reset first, so values
 * from an earlier document survive a missing record unless the caller resets before it. Saving
 * writes just the octave option; clef positions live in the clef definitions, not here.
 */
#include "velmar/options/key_signature_options.h"

#include "velmar/db/record_access.h"
#include "velmar/options/document_options.h"
#include "velmar/options/option_record_defaults.h"

namespace {

// The music font's own codes.
constexpr uint16_t kDefaultNatural = 110;
constexpr uint16_t kDefaultFlat = 98;
constexpr uint16_t kDefaultSharp = 35;
constexpr uint16_t kDefaultDblFlat = 186;
constexpr uint16_t kDefaultDblSharp = 220;
constexpr int16_t kDefaultAccidentalGlyphSpacing = 4;
constexpr int16_t kDefaultKeySymbolSize = 24;

// The alternate accidental characters, natural, flat, sharp, double sharp
// and double flat in words 0 to 4.
constexpr uint16_t kAlternateAccidentalsTag = 52;

// Record 55, incidence 2, word 1: the octave option.
constexpr uint16_t kKeySigOctaveOptionTag = 55;
constexpr int16_t kKeySigOctaveOptionIncidence = 2;
constexpr int32_t kKeySigOctaveOptionWord = 1;

bool KeySigOctaveOption = true;

// Reads incidence 0 only; the octave option sits in incidence 2 and needs its own call.
bool LoadOption(uint16_t option, int16_t* words)
{
    return LoadOtherRecord(option, kOptionRecordCmper, 0, words, nullptr);
}

}  // namespace

uint16_t symNatural, symFlat, symSharp, symDblFlat, symDblSharp;
uint16_t symPNatural, symPFlat, symPSharp, symPDblFlat, symPDblSharp;
uint16_t symKeysigNatural, symKeysigFlat, symKeysigSharp, symKeysigDblFlat, symKeysigDblSharp;
int16_t AccidentalGlyphSpacing;
int16_t KeyCancellationSpacing;
FONTSPEC KeySymbolFont;

namespace {
// The values are in place before any caller can read them.
const bool kDefaultsSet = (ResetKeySignatureOptions(), true);
}  // namespace

int16_t GetClefBasePosition(int32_t clef)
{
    // The 0 for an unknown clef looks the same as a clef whose adjust is 0.
    const ClefDef* def = GetClefDef(clef);
    return def ? def->adjust : int16_t(0);
}

void SetClefBasePosition(int32_t clef, int16_t position)
{
    if (ClefDef* def = GetClefDefToChange(clef))
        def->adjust = position;
}

bool GetKeySigOctaveOption()
{
    return KeySigOctaveOption;
}

void SetKeySigOctaveOption(bool on)
{
    KeySigOctaveOption = on;
}

namespace {
KeySigDrawOptions currentKeySigDrawOptions;
}  // namespace

// Hands out the live object; a reset assigns into it, so a held reference stays valid and sees the
// defaults.
KeySigDrawOptions& GetKeySigDrawOptions()
{
    return currentKeySigDrawOptions;
}

void ResetKeySignatureOptions()
{
    currentKeySigDrawOptions = KeySigDrawOptions{};
    symNatural = symPNatural = symKeysigNatural = kDefaultNatural;
    symFlat = symPFlat = symKeysigFlat = kDefaultFlat;
    symSharp = symPSharp = symKeysigSharp = kDefaultSharp;
    symDblFlat = symPDblFlat = symKeysigDblFlat = kDefaultDblFlat;
    symDblSharp = symPDblSharp = symKeysigDblSharp = kDefaultDblSharp;
    // The alternate set is not the plain one: a new document's record holds
    // characters of its own, and the values in memory must agree with it
    // before the document is ever reopened.
    int16_t alternates[6];
    // Word 3 is the double sharp and word 4 the double flat, as in the load. Without a default
    // record the P set keeps the plain characters assigned above.
    if (GetDefaultOptionRecord(kAlternateAccidentalsTag, alternates)) {
        symPNatural = uint16_t(alternates[0]);
        symPFlat = uint16_t(alternates[1]);
        symPSharp = uint16_t(alternates[2]);
        symPDblSharp = uint16_t(alternates[3]);
        symPDblFlat = uint16_t(alternates[4]);
    }
    AccidentalGlyphSpacing = kDefaultAccidentalGlyphSpacing;
    // No record loads this spacing or the key symbol font, so a load leaves both as they were.
    KeyCancellationSpacing = 0;
    KeySymbolFont = FONTSPEC{0, kDefaultKeySymbolSize, 0};
    KeySigOctaveOption = true;
}

void LoadKeySignatureOptions()
{
    int16_t w[6];
    // Record words are signed and characters unsigned: a stored -1 becomes 65535.
    if (LoadOption(20, w))
        symNatural = uint16_t(w[5]);
    if (LoadOption(21, w)) {
        symFlat = uint16_t(w[0]);
        symSharp = uint16_t(w[1]);
        symDblSharp = uint16_t(w[2]);
        symDblFlat = uint16_t(w[3]);
    }
    if (LoadOption(kAlternateAccidentalsTag, w)) {
        symPNatural = uint16_t(w[0]);
        symPFlat = uint16_t(w[1]);
        symPSharp = uint16_t(w[2]);
        symPDblSharp = uint16_t(w[3]);
        symPDblFlat = uint16_t(w[4]);
    }
    if (LoadOption(60, w)) {
        symKeysigNatural = uint16_t(w[0]);
        symKeysigFlat = uint16_t(w[1]);
        symKeysigSharp = uint16_t(w[2]);
        // Here the double flat comes before the double sharp, unlike in records 21 and 52; using
        // their order would exchange the two characters.
        symKeysigDblFlat = uint16_t(w[3]);
        symKeysigDblSharp = uint16_t(w[4]);
    }
    KeySigDrawOptions& draw = currentKeySigDrawOptions;
    if (LoadOption(35, w)) {
        AccidentalGlyphSpacing = w[5];
        draw.keyAccidentalSpace = w[4];
    }
    if (LoadOption(32, w)) {
        draw.keySpaceBefore = w[0];
        draw.keySpaceAfterCancel = w[1];
        draw.keySpaceAfter = w[2];
    }
    if (LoadOption(26, w)) {
        draw.keyCancelOutgoing = w[1] != 0;
        draw.keyCancelAtSystemStart = w[2] != 0;
        draw.keyRedisplayOnModeChange = w[3] != 0;
    }
    if (LoadOption(41, w))
        draw.keySigPageStartOnly = w[2] != 0;
    // Any non-zero word turns the option on: a stored 5 loads as true and is saved back as 1.
    if (LoadOtherRecord(kKeySigOctaveOptionTag, kOptionRecordCmper, kKeySigOctaveOptionIncidence, w, nullptr))
        KeySigOctaveOption = w[kKeySigOctaveOptionWord] != 0;
}

void SaveKeySignatureOptions()
{
    // Words 2 and 3 of this same incidence hold layout options, so only word 1 may change here.
    OptionWordsUpdate update(kKeySigOctaveOptionTag, kKeySigOctaveOptionIncidence);
    update.Words()[kKeySigOctaveOptionWord] = KeySigOctaveOption ? 1 : 0;
    update.Store();
}
