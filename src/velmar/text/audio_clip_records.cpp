#include "velmar/text/audio_clip_records.h"

#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_keys.h"
#include "velmar/graphics/blend_colors.h"
#include "velmar/util/engine_math.h"

namespace {

constexpr COLORREF kClipFillColour = 0xBFD8DA;

uint16_t HighHalf(int32_t id)
{
    return uint16_t(uint32_t(id) >> 16);
}

uint16_t LowHalf(int32_t id)
{
    return uint16_t(uint32_t(id) & 0xFFFF);
}

}  // namespace

bool AudioClipRec::Load(int16_t trackStaff, int16_t clipMeasure, int16_t clipIncidence)
{
    track = trackStaff;
    measure = clipMeasure;
    incidence = clipIncidence;
    if (LoadDetailRecord(kAudioClipTag, uint16_t(trackStaff), uint16_t(clipMeasure), clipIncidence, &data, nullptr))
        return true;
    data = AudioClipData();
    return false;
}

bool AudioClipRec::Save() const
{
    return SaveDetailRecord(kAudioClipTag, uint16_t(track), uint16_t(measure), incidence, &data);
}

bool AudioFileRec::Load(int32_t fileId)
{
    AudioFileData loaded;
    char* bytes = reinterpret_cast<char*>(&loaded);
    for (int16_t i = 0; i < 4; ++i) {
        if (!LoadDetailRecord(kAudioFileTag, HighHalf(fileId), LowHalf(fileId), i, bytes + 10 * i, nullptr)) {
            data = AudioFileData();
            return false;
        }
    }
    data = loaded;
    return true;
}

bool AudioFileRec::Save(int32_t fileId) const
{
    const char* bytes = reinterpret_cast<const char*>(&data);
    for (int16_t i = 0; i < 4; ++i)
        if (!SaveDetailRecord(kAudioFileTag, HighHalf(fileId), LowHalf(fileId), i, bytes + 10 * i))
            return false;
    return true;
}

int32_t AudioFileRec::GetLengthMs() const
{
    if (data.rate == 0)
        return 1000;
    return RoundHalfAwayToInt32((double(data.endFrame) - double(data.firstFrame)) * 1000.0 / double(data.rate));
}

bool NextAudioClip(int16_t track, int16_t* measure, int16_t* incidence)
{
    DetailRecKey key(kAudioClipTag, uint16_t(track), uint16_t(*measure), GetCurrentRecordPartID(), *incidence);
    if (*measure == 0 && *incidence < 0) {
        key = DetailRecKey();
        key.partId = GetCurrentRecordPartID();
    }
    if (!key.NextFor(kAudioClipTag, uint16_t(track), 0) || key.tag != kAudioClipTag || key.cmp1 != uint16_t(track))
        return false;
    *measure = int16_t(key.cmp2);
    *incidence = key.incident;
    return true;
}

COLORREF GetAudioClipColor(int32_t kind)
{
    if (kind == 0)
        return kClipFillColour;
    if (kind == 1)
        return BlendColors(0x000000, kClipFillColour, 50);
    return 0x000000;
}
