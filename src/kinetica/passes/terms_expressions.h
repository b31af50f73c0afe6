// The first interpretation pass: every measure expression of the region is
// read once per definition, its text classified against the term
// dictionary, and its meaning recorded in the model: tempo events, dynamic
// levels, crescendo and diminuendo starts, tempo-change marks, fermatas,
// grand pauses, accents of the sforzando families, pedal and technique
// marks, turn accidentals and the switching of the interpretation off and
// on. Expressions an earlier run wrote are removed on the way.
#pragma once

#include <cstdint>

#include "kinetica/model/kn_string.h"
#include "kinetica/settings/playback_styles.h"

namespace kinetica {

// Term codes of a classified definition.
constexpr int16_t kTermCodeTurn = 52;
constexpr int16_t kTermCodeTempo = 61;
constexpr int16_t kTermCodeDynamic = 62;
constexpr int16_t kTermCodeAccelerando = 63;
constexpr int16_t kTermCodeRitardando = 64;
constexpr int16_t kTermCodeCrescendo = 65;
constexpr int16_t kTermCodeDiminuendo = 66;
constexpr int16_t kTermCodeGrandPause = 67;
constexpr int16_t kTermCodeFermata = 68;
constexpr int16_t kTermCodePedalDown = 70;
constexpr int16_t kTermCodePedalUp = 71;
constexpr int16_t kTermCodeNonArpeggio = 72;
constexpr int16_t kTermCodeATempo = 73;
constexpr int16_t kTermCodeSforzando = 74;
constexpr int16_t kTermCodeFortePiano = 75;
constexpr int16_t kTermCodeFortePianissimo = 76;
constexpr int16_t kTermCodeSnapPizzicato = 77;
constexpr int16_t kTermCodeInterpretationOff = 78;
constexpr int16_t kTermCodeNoTerm = 79;
constexpr int16_t kTermCodeTechnique = 101;
constexpr int16_t kTermCodeIgnored = 999;

// Kind bits of a definition.
constexpr uint16_t kDefinitionText = 8;
constexpr uint16_t kDefinitionShape = 16;
constexpr uint16_t kDefinitionPoco = 0x80;
constexpr uint16_t kDefinitionMolto = 0x100;
constexpr uint16_t kDefinitionTechnique = 0x400;

struct TermClass {
    int16_t code = kTermCodeNoTerm;
    int16_t subCode = 0;
    uint16_t kindBits = 0;
    int32_t positionShift = 0;  // VDU the mark moves
};

// The meaning of an expression text (a definition of playback type 17
// switches the interpretation off when nothing else matches).
TermClass ClassifyTermText(const KnString& text, int16_t playbackType);

// False when the user pressed Esc at one of its progress points.
bool InterpretExpressionsAndTempo(uint32_t styleOptions);
bool ExpressionsPass();
// Plugs the pass into the run.
void InstallExpressionsPass();

}  // namespace kinetica
