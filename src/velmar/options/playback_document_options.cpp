/*
 * Looks up single playback settings in the document's records on each call and keeps no copy, so a
 * change to a record shows in the next result.
 */
#include "velmar/options/playback_document_options.h"

#include "velmar/options/document_options.h"
#include "velmar/db/record_access_other.h"
#include "velmar/options/playback_options.h"

int16_t GetDefaultPlaybackVelocity()
{
    int16_t words[6] = {};
    if (!LoadOtherRecord(kPlaybackVelocityOptionTag, kPlaybackVelocityOptionCmper, 0, words, nullptr))
        return kDefaultPlaybackVelocity;
    return words[0];
}

int16_t GetSwingOption()
{
    int16_t words[6] = {};
    LoadOtherRecord(kSwingOptionTag, kOptionRecordCmper, 0, words, nullptr);
    return words[0];
}

int32_t GetTimeCodeStartOffset()
{
    // Load overrides some flags in this temporary, but timeCodeStart keeps its stored value.
    PlaybackOptions options;
    options.Load();
    return options.timeCodeStart;
}
