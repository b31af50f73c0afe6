// The document options smart shapes are drawn with: the slur tip width
// (option record 107) and the smart-shape line settings (option record 141,
// cmpers 11 and 12): hairpin opening and line width, hook length, line
// width, octave digits and the dash pattern of dashed shapes. In memory they
// are globals of the current document.
#pragma once

#include <cstdint>

#include "velmar/records/fontspec.h"

constexpr uint16_t kSlurTipWidthTag = 107;
constexpr uint16_t kSmartShapeLineOptionsTag = 141;
constexpr uint16_t kSmartShapeLineCmper = 11;
constexpr uint16_t kSmartShapeDashCmper = 12;

// The width of a slur's tips x 10000 (words 0-1, high word first).
extern int32_t SlurTipWidth;

extern int16_t HairpinDefaultOpening;  // VVPU, default 36
extern int16_t HairpinLineWidth;       // 1/64 VVPU, default 224; a stored 0 means the line width
extern int16_t SmartShapeHookLength;   // VVPU, default 12; a stored 0 reads as 12
extern int16_t SmartShapeLineWidth;    // 1/64 VVPU, default 224
extern bool OctaveUseDigits;           // default off
extern int32_t SmartShapeDashLength;   // VVPU, default 18
extern int32_t SmartShapeDashGap;      // VVPU, default 18
// Switches kept beside the line settings (cmper 11 word 3, cmper 12 word 4);
// both on in a new document.
extern bool SmartShapeFlag141d;
extern bool SmartShapeFlag141i;

// The characters, lengths and switches the segment drawing of octave signs,
// trills, word extensions and bend labels reads, kept among the words of
// other option groups: records 25 and 26 word 5 (8vb, 8va), record 83 words
// 2 to 5 (trill, wiggle, 15ma, 15mb; a stored 0 loads as the default), record
// 71 word 2 and record 81 word 5 (word-extension length and width) and record
// 111 incidence 1 words 2 and 3 (bend labels).
extern uint16_t Octave8vaSymbol;    // default 195
extern uint16_t Octave8vbSymbol;    // default 215
extern uint16_t Octave15maSymbol;   // default 219
extern uint16_t Octave15mbSymbol;   // default 96
extern uint16_t TrillSymbol;        // default 217
extern uint16_t TrillWiggleSymbol;  // default 126
extern int16_t WordExtMinLength;    // VVPU, default 38
extern int16_t WordExtLineWidth;    // 1/64 VVPU, default 224
extern bool ShowBendLabels;         // default on
extern bool FullBendAsText;         // default on
// A font of size 0 stands for the document's font: the music font (default-
// font entry 0) for the wavy line, the smart-shape text font (entry 8) for
// the bend labels. The Effective forms answer the font in force.
extern FONTSPEC TrillWiggleFont;
extern FONTSPEC BendFractionFont;
extern FONTSPEC BendNumberFont;
extern FONTSPEC BendTextFont;
FONTSPEC EffectiveTrillWiggleFont();
FONTSPEC EffectiveBendLabelFont(const FONTSPEC& font);

// The defaults of a new document.
void ResetSmartShapeDrawOptions();
// Each record present replaces the values it holds; a missing one keeps them.
void LoadSmartShapeDrawOptions();
// Writes both records (keeping the other words of record 107); false when a
// write failed.
bool SaveSmartShapeDrawOptions();
