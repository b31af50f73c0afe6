// The per-item callbacks that highlight or hit-test the audio clips of a
// cell's clip list through STVLIST::ForEach.
#pragma once

#include <cstdint>

#include "velmar/reports/audio_clip_report.h"
#include "velmar/util/stvlist.h"
#include "win32/wintypes.h"

// Highlight every clip of one clip number in a mode (2 highlights as 0),
// with the drawing argument passed on as the highlight colour (none when
// null).
struct AudioClipHighlightRequest {
    int16_t clipNumber = 0;
    int32_t mode = 0;
    const COLORREF* drawArgument = nullptr;
};
// A point to hit-test (1/64 VVPU, as Report_Object::HitTest takes it) and
// whether a clip was hit.
struct AudioClipHitRequest {
    int32_t x = 0;
    int32_t y = 0;
    uint8_t hit = 0;
};

// Highlights the item when it shows the request's clip number (the clip's
// audio file word); always goes on, so that every such clip is shown.
bool AudioClipHighlightCallback(STVLIST<AudioClip_Object>& list, int32_t index, AudioClip_Object& item, void* data);
// Stores the item's hit answer in the request; stops at the first hit.
bool AudioClipHitCallback(STVLIST<AudioClip_Object>& list, int32_t index, AudioClip_Object& item, void* data);
