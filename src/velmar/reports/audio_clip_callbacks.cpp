#include "velmar/reports/audio_clip_callbacks.h"

bool AudioClipHighlightCallback(STVLIST<AudioClip_Object>&, int32_t, AudioClip_Object& item, void* data)
{
    const auto* request = static_cast<const AudioClipHighlightRequest*>(data);
    if (item.fileId == request->clipNumber) {
        const ERECT rect = item.GetRect();
        rect.Highlight(request->mode == 2 ? 0 : request->mode, request->drawArgument, nullptr);
    }
    return true;
}

bool AudioClipHitCallback(STVLIST<AudioClip_Object>&, int32_t, AudioClip_Object& item, void* data)
{
    auto* request = static_cast<AudioClipHitRequest*>(data);
    // The base hit test: the clip's bounds, whatever a subclass would add.
    request->hit = item.Report_Object::HitTest(request->x, request->y) ? 1 : 0;
    return request->hit == 0;
}
