// The document options that accidental and key-signature drawing reads: the
// accidental characters of the music font (the plain set, the second "P" set
// and the key-signature set), the spacing between accidental glyphs and
// between cancellation naturals, the staff position of each clef's middle C
// and the font of key symbol lists.
//
// So far: the values start at their music-font defaults and
// LoadKeySignatureOptions reads the option records that hold them; the
// option pages and the full option load and save (document_options.h) take
// them over when they arrive. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/options/clef_definitions.h"
#include "velmar/records/fontspec.h"

// Music characters (character codes; compared as unsigned 8-bit values).
extern uint16_t symNatural, symFlat, symSharp, symDblFlat, symDblSharp;
extern uint16_t symPNatural, symPFlat, symPSharp, symPDblFlat, symPDblSharp;
extern uint16_t symKeysigNatural, symKeysigFlat, symKeysigSharp, symKeysigDblFlat, symKeysigDblSharp;

// VVPU between the glyphs of one accidental (option 35 word 5, default 4).
extern int16_t AccidentalGlyphSpacing;
// VVPU after each natural of a key cancellation.
extern int16_t KeyCancellationSpacing;
// Size and effects of the key symbol font (its font id comes from the key).
extern FONTSPEC KeySymbolFont;

// The staff step of a clef's middle C: the first word of its definition
// (clef_definitions.h). 0 for an index outside the table.
int16_t GetClefBasePosition(int32_t clef);
void SetClefBasePosition(int32_t clef, int16_t position);

// Whether a transposing staff whose transposed key is simplified (eight
// sharps written as four flats) keeps its notes in their octave when the
// simplified tonic lies across the octave (option record 55 incidence 2
// word 1; on).
bool GetKeySigOctaveOption();
void SetKeySigOctaveOption(bool on);

// The spacing and the switches a key signature is drawn with (VVPU).
struct KeySigDrawOptions {
    int32_t keySpaceBefore = 24;       // before a key signature or its cancellation
    int32_t keySpaceAfterCancel = 0;   // between the cancelling naturals and the new accidentals
    int32_t keySpaceAfter = 12;        // after the key signature (also after naturals alone)
    int32_t keyAccidentalSpace = 0;    // after each accidental of a key signature
    bool keyCancelOutgoing = true;     // naturals cancel the outgoing key
    bool keyCancelAtSystemStart = false;
    bool keyRedisplayOnModeChange = true;  // a change of mode alone counts as a key change
    bool keySigPageStartOnly = false;  // at system starts, only where the caller asks
};
KeySigDrawOptions& GetKeySigDrawOptions();

// Every value above back to its default.
void ResetKeySignatureOptions();
// Reads the characters, the glyph spacing, the octave option and the draw
// options (record 32 words 0-2 the spaces, record 35 word 4 the space after
// each accidental, record 26 words 1-3 and record 41 word 2 the switches)
// from the current document's option records (other records with cmper -2);
// a missing record keeps the values it would set.
void LoadKeySignatureOptions();
// Writes the octave option back into its record, the record's other words
// kept.
void SaveKeySignatureOptions();
