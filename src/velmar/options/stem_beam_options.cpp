#include "velmar/options/stem_beam_options.h"

#include "velmar/options/document_options.h"
#include "velmar/db/record_access_other.h"

StemBeamOptions DocStemBeamOptions;

namespace {

constexpr uint16_t kStemBeamStemTag = 34;
constexpr uint16_t kStemBeamAllowanceTag = 35;
constexpr uint16_t kStemBeamStyleTag = 55;
constexpr uint16_t kStemBeamThicknessTag = 76;
constexpr uint16_t kStemBeamCrossStaffTag = 26;
constexpr uint16_t kStemBeamWidthsTag = 78;

}  // namespace

void ResetStemBeamOptions()
{
    DocStemBeamOptions = StemBeamOptions{};
}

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
    if (LoadOtherRecord(kStemBeamThicknessTag, kOptionRecordCmper, 0, w, nullptr))
        o.beamThickness = int32_t((uint32_t(uint16_t(w[4])) << 16) | uint16_t(w[5]));
    if (LoadOtherRecord(kStemBeamCrossStaffTag, kOptionRecordCmper, 0, w, nullptr))
        o.crossStaffNotation = w[4] != 0 ? 1 : 0;
    if (LoadOtherRecord(kStemBeamWidthsTag, kOptionRecordCmper, 0, w, nullptr))
        o.stemLineWidth = w[5];
}
