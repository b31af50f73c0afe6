// Regions over the score's slots and what a staff measure's first layer
// holds, as the clip tests compare them: the entries' start, sounding length
// and pitch words.
#pragma once

#include <cstdint>
#include <vector>

#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/eregion.h"

// A region of the score's staff list from one point to another.
inline EREGION ScoreRegion(int16_t startSlot, int16_t startMeas, int32_t startPos, int16_t endSlot, int16_t endMeas,
                           int32_t endPos)
{
    EREGION region;
    region.SetIUList(kScoreIUList);
    region.SetStart(startSlot, startMeas, startPos);
    region.SetEnd(endSlot, endMeas, endPos);
    return region;
}

// One entry of a layer as it sounds and reads.
struct PlayedEntry {
    int32_t elapsed;
    int32_t duration;
    std::vector<uint16_t> pitches;
    bool operator==(const PlayedEntry&) const = default;
};

// The entries of layer 1 of a staff measure.
inline std::vector<PlayedEntry> FirstLayerEntries(int16_t staff, int16_t measure)
{
    TGRAF frame;
    std::vector<PlayedEntry> out;
    if (!frame.LoadLayer(uint16_t(staff), uint16_t(measure), 0))
        return out;
    frame.CalcElapsedAndDurations(0);
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY* entry = frame.GetEntry(i);
        PlayedEntry p{entry->elapsed, entry->actualDuration, {}};
        for (int16_t n = 0; n < entry->noteCount; ++n)
            p.pitches.push_back(entry->notes[n].pitchWord);
        out.push_back(p);
    }
    return out;
}
