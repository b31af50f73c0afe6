/*
 * Holds the stem and beam options in one global struct and maps its fields to single words of
 * several option records. Loading reads every field, while saving writes only part of them, each
 * time through SaveWords so that neighbouring words survive.
 */
#include "velmar/options/stem_beam_options.h"

#include "velmar/options/document_options.h"
#include "velmar/db/record_access_other.h"
#include "velmar/options/option_record_defaults.h"

StemBeamOptions DocStemBeamOptions;

namespace {

constexpr uint16_t kStemBeamStemTag = 34;
constexpr uint16_t kStemBeamAllowanceTag = 35;
constexpr uint16_t kStemBeamStyleTag = 55;
constexpr uint16_t kStemBeamThicknessTag = 76;
// Word 5 of the same record holds the 8va character of the smart-shape options.
constexpr uint16_t kStemBeamCrossStaffTag = 26;
constexpr uint16_t kStemBeamWidthsTag = 78;
constexpr uint16_t kStemBeamDistanceTag = 17;

// The record's words with `change` made to them; a missing record starts
// from a new document's words.
template <typename Change>
void SaveWords(uint16_t tag, Change change)
{
    OptionWordsUpdate update(tag, 0);
    change(update.Words());
    update.Store();
}

}  // namespace

void ResetStemBeamOptions()
{
    DocStemBeamOptions = StemBeamOptions{};
}

// A field keeps its value when its record is missing, so call ResetStemBeamOptions first when the
// document changes.
void LoadStemBeamOptions()
{
    StemBeamOptions& o = DocStemBeamOptions;
    int16_t w[6] = {};
    if (LoadOtherRecord(kStemBeamStemTag, kOptionRecordCmper, 0, w, nullptr)) {
        o.maxBeamRise = w[0];
        o.beamSpacing = w[1];
        o.minBeamReach = w[2];
        o.stemLength = w[4];
        o.shortStemLength = w[5];
    }
    if (LoadOtherRecord(kStemBeamAllowanceTag, kOptionRecordCmper, 0, w, nullptr))
        o.reversedStemAllowance = w[2];
    if (LoadOtherRecord(kStemBeamStyleTag, kOptionRecordCmper, 0, w, nullptr)) {
        o.beamSlopeStyle = w[0];
        o.beamingFlags = uint16_t(w[1]);
    }
    // High word first; the uint16_t casts keep a low word above 32767, stored as a negative
    // int16_t, from overwriting the high half.
    if (LoadOtherRecord(kStemBeamThicknessTag, kOptionRecordCmper, 0, w, nullptr))
        o.beamThickness = int32_t((uint32_t(uint16_t(w[4])) << 16) | uint16_t(w[5]));
    if (LoadOtherRecord(kStemBeamCrossStaffTag, kOptionRecordCmper, 0, w, nullptr))
        o.crossStaffNotation = w[4] != 0 ? 1 : 0;
    if (LoadOtherRecord(kStemBeamWidthsTag, kOptionRecordCmper, 0, w, nullptr))
        o.stemLineWidth = w[5];
    if (LoadOtherRecord(kStemBeamDistanceTag, kOptionRecordCmper, 0, w, nullptr))
        o.beamOption17d = w[3];
}

// Stem lengths, reversed-stem allowance, cross-staff switch and stem line width are loaded but not
// written here, so changes to them last only in memory.
void SaveStemBeamOptions()
{
    const StemBeamOptions& o = DocStemBeamOptions;
    SaveWords(kStemBeamStemTag, [&](int16_t* w) {
        w[0] = o.maxBeamRise;
        w[1] = o.beamSpacing;
        w[2] = o.minBeamReach;
    });
    SaveWords(kStemBeamStyleTag, [&](int16_t* w) {
        w[0] = o.beamSlopeStyle;
        w[1] = int16_t(o.beamingFlags);
    });
    // Splits the thickness the way the load joins it: 768 gives words 0 and 768, and 70000 gives 1
    // and 4464.
    SaveWords(kStemBeamThicknessTag, [&](int16_t* w) {
        w[4] = int16_t(uint32_t(o.beamThickness) >> 16);
        w[5] = int16_t(uint32_t(o.beamThickness) & 0xFFFF);
    });
    SaveWords(kStemBeamDistanceTag, [&](int16_t* w) { w[3] = o.beamOption17d; });
}
