/*
 * Keeps the stem options in one shared instance and loads two of its fields from separate option
 * records. A record that is not found leaves its field unchanged.
 */
#include "stv/options/stem_options.h"

#include "stv/options/document_options.h"
#include "velmar/db/record_access_other.h"

namespace {

constexpr uint16_t kStemLengthsOption = 34;  // word 1: beam spacing
constexpr uint16_t kStemWidthsOption = 78;   // word 5: stem line width

StemOptions CurrentStemOptions;

}  // namespace

StemOptions& GetStemOptions()
{
    return CurrentStemOptions;
}

void ResetStemOptions()
{
    CurrentStemOptions = StemOptions();
}

void LoadStemOptions()
{
    int16_t w[6] = {};
    if (LoadOtherRecord(kStemLengthsOption, kOptionRecordCmper, 0, w, nullptr))
        CurrentStemOptions.beamSpacing = w[1];
    // The buffer still holds the first record's words, so w[5] counts only after this load
    // succeeds.
    if (LoadOtherRecord(kStemWidthsOption, kOptionRecordCmper, 0, w, nullptr))
        CurrentStemOptions.stemLineWidth = w[5];
}
