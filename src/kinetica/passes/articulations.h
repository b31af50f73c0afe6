// Articulations as the passes see them: not fonts and characters but a
// small vocabulary of codes on each note, in the code space of the
// program's own music font family "Cambrel", plus effect flags for the
// symbols only some families have (jazz pitch effects, arpeggio brackets,
// tremolo and harmonic marks) and the definition's own playback effect
// (duration and key-velocity percentages, a rolled attack). A dynamics
// glyph used as an articulation becomes a key-velocity command in the
// score.
#pragma once

#include <cstdint>

#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/note_queries.h"

namespace kinetica {

constexpr int32_t kArticulationCodeSlots = 8;

// Font families, told apart by the name of the symbol's font.
constexpr int16_t kFamilyOther = 0;
constexpr int16_t kFamilyVendemisExtra = 1;
constexpr int16_t kFamilyVendemis = 2;
constexpr int16_t kFamilyBopline = 7;
constexpr int16_t kFamilyEtcherText = 9;
constexpr int16_t kFamilyEtcherFontSet = 10;
constexpr int16_t kFamilyEtcherFontExtra = 11;
constexpr int16_t kFamilyArticulations = 12;
constexpr int16_t kFamilyCambrel = 13;
int16_t ArticulationFontFamily(const char* fontName);

// The group (the key of its representative symbol) of a character of the
// Bopline family; 0 when the family has no such symbol.
int16_t BoplineSymbolGroup(int32_t character);

// Flags of the definition cache that mark an articulation summary.
constexpr uint16_t kSummaryArticulation = 0x40;

// Articulation flags set here.
constexpr uint32_t kArticulationRollUp = 0x04;
constexpr uint32_t kArticulationRollDown = 0x08;
constexpr uint32_t kArticulationNoRoll = 0x10;
constexpr uint32_t kArticulationRollUnbracketed = 0x400000;
// The Bopline family's bend symbol (its group 1876).
// Note flags set here (and the sforzando flag of the dynamics pass).
constexpr uint32_t kNoteAccentMark = 0x4000;

// Where the articulations of an entry are read from: the document through
// the host, or bytes held in memory.
class ArticulationSource {
public:
    virtual ~ArticulationSource() = default;
    virtual bool LoadDetail(int32_t entry, int16_t incident, uint8_t (&detail)[10]) = 0;
    virtual bool LoadDefinition(int16_t number, uint8_t (&record)[48]) = 0;
    // The name of a font of the document (empty when it cannot be read).
    virtual void FontName(int16_t font, char (&name)[256]) = 0;
    virtual int32_t ShapeSignatureOf(int16_t shape) = 0;
    virtual void SaveDefinition(int16_t number, const uint8_t (&record)[48]) = 0;
    // A dynamics glyph asks for a key-velocity command at the note.
    virtual void AskForVelocity(const ModelNote& note, int16_t velocity) = 0;
};

// Fills the articulation codes, flags and percentages of a note whose entry
// number, key, measure, position and staff slot are set, before it joins
// the model (the note loaded last is the one before it); the number of
// codes stored. Definitions are read once per run (the model's definition
// cache).
int32_t RecognizeArticulations(ModelNote& note, ArticulationSource& source);
// The same from the document.
int32_t RecognizeArticulationFonts(ModelNote& note);

// Places the key-velocity commands the articulations of this run asked
// for; the run calls it after the expression pass has removed those of
// earlier runs.
bool PlaceArticulationVelocities();
// Drops what an interrupted run asked for; the loader calls it first.
void ForgetArticulationVelocities();
void InstallArticulationPasses();

}  // namespace kinetica
