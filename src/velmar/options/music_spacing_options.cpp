#include "velmar/options/music_spacing_options.h"

#include <cstdint>

#include "velmar/options/document_options.h"
#include "velmar/entry/record_array_storage.h"
#include "velmar/spacing/music_spacer.h"

void LoadMusicSpacingOptions()
{
    MusicSpacer spacer;
    uint8_t record[kMusicSpacingOptionsSize] = {};
    // A 34-byte record spans three incidences; reading them whole answers 36.
    if (LoadOtherArrayData(kMusicSpacingOptionsTag, kOptionRecordCmper, 0, record, kMusicSpacingOptionsSize,
                           nullptr) >= kMusicSpacingOptionsSize) {
        spacer.SetFromOptions(record);
    } else if (LoadOtherArrayData(kOldMusicSpacingOptionsTag, kOptionRecordCmper, 0, record,
                                  kOldMusicSpacingOptionsSize, nullptr) >= kOldMusicSpacingOptionsSize) {
        spacer.SetFromOldOptions(record);
        // Older documents know neither the table default, the third distance
        // nor the grace mode, and may hold values the formula cannot use.
        spacer.tableDefaultWidth = 84;
        spacer.graceEntrySpace = 12;
        spacer.graceNoteMode = 2;
        if (!(spacer.spacingRatio >= 1.0f && spacer.spacingRatio <= 2.0f))
            spacer.spacingRatio = 1.618f;
        if (spacer.referenceDuration < 1 || spacer.referenceDuration > 16384)
            spacer.referenceDuration = 1024;
        if (spacer.referenceWidth < 1 || spacer.referenceWidth > 1152)
            spacer.referenceWidth = 84;
    }
    GlobalMusicSpacer = spacer;
}

void SaveMusicSpacingOptions()
{
    uint8_t record[kMusicSpacingOptionsSize];
    GlobalMusicSpacer.GetOptions(record);
    SaveOtherArrayData(kMusicSpacingOptionsTag, kOptionRecordCmper, 0, record, kMusicSpacingOptionsSize, true);
}
