#include "velmar/options/document_option_words.h"

#include <cstring>

#include "velmar/options/chord_playback_switch.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/options/document_options.h"
#include "velmar/options/option_storage_forms.h"
#include "velmar/options/playback_transport_options.h"
#include "velmar/records/layers.h"
#include "velmar/options/option_record_defaults.h"

int32_t LayerBlock141[kLayerBlockValues] = {};
uint16_t LayoutToolFlags141 = kNoNegativeMarginsFlag;
int16_t PlaybackOption61e = 1;
int16_t PlaybackOption61f = 1;
bool WorksheetFlag = false;

namespace {

constexpr uint16_t kTempoBeatUnitTag = 27;
constexpr uint16_t kTempoTag = 53;
constexpr uint16_t kSwingTag = 50;
constexpr uint16_t kChordPlaybackTag = 90;
constexpr uint16_t kPlaybackRangeTag = 51;
constexpr uint16_t kPlaybackRangeOffsetsTag = 61;
constexpr uint16_t kWorksheetFlagTag = 111;
constexpr int16_t kWorksheetFlagIncidence = 1;
constexpr int kWorksheetFlagWord = 4;

bool LoadWords(uint16_t tag, uint16_t cmper, int16_t* words)
{
    return LoadOtherRecord(tag, cmper, 0, words, nullptr);
}

// The record's words as stored (zeros for a missing record), `fill` applied,
// written back.
template <typename Fill>
void UpdateWords(uint16_t tag, uint16_t cmper, Fill fill, int16_t incidence = 0)
{
    if (cmper == kOptionRecordCmper) {
        OptionWordsUpdate update(tag, incidence);
        fill(update.Words());
        update.Store();
        return;
    }
    int16_t words[6] = {};
    const bool existed = LoadOtherRecord(tag, cmper, incidence, words, nullptr);
    int16_t read[6];
    std::memcpy(read, words, sizeof read);
    fill(words);
    // A record read and left as it was would be stored as the same bytes,
    // which changes nothing.
    if (existed && std::memcmp(words, read, sizeof words) == 0 && UnchangedOptionWordsNeedNoStore(tag))
        return;
    SaveOtherRecord(tag, cmper, incidence, words);
}

}  // namespace

bool GetNoNegativeMarginsFlag()
{
    return (LayoutToolFlags141 & kNoNegativeMarginsFlag) != 0;
}

int32_t GetPageMarginScope()
{
    return (LayoutToolFlags141 & kPageMarginScopeMask) >> kPageMarginScopeShift;
}

void SetPageMarginScope(int32_t scope)
{
    LayoutToolFlags141 = uint16_t((LayoutToolFlags141 & ~kPageMarginScopeMask) |
                                  ((uint32_t(scope) << kPageMarginScopeShift) & kPageMarginScopeMask));
}

void ResetDocumentOptionWords()
{
    SetPlaybackTempo(kDefaultDocumentTempo);
    SetPlaybackTempoBeatUnit(kDefaultDocumentTempoBeatUnit);
    for (int32_t& value : LayerBlock141)
        value = 0;
    LayoutToolFlags141 = uint16_t((LayoutToolFlags141 | kNoNegativeMarginsFlag) & ~kPageMarginScopeMask);
    SetShowActiveLayerOnly(false);
    PlaybackOption61e = 1;
    PlaybackOption61f = 1;
    WorksheetFlag = false;
    // Chord playback goes back on with the text options' defaults.
}

void LoadDocumentOptionWords()
{
    int16_t w[6] = {};
    // A tempo or beat unit of 0 would stop playback: those keep the defaults.
    if (LoadWords(kTempoBeatUnitTag, kOptionRecordCmper, w) && w[1] != 0)
        SetPlaybackTempoBeatUnit(w[1]);
    if (LoadWords(kTempoTag, kOptionRecordCmper, w) && w[3] != 0)
        SetPlaybackTempo(w[3]);
    if (LoadWords(kSwingTag, kOptionRecordCmper, w))
        PlaybackSwing = w[0];
    // The start and stop themselves are reset with the transport options.
    bool haveRange = false;
    if (LoadWords(kPlaybackRangeTag, kOptionRecordCmper, w)) {
        haveRange = true;
        PlaybackStartPosition.measure = w[0] != 0 ? w[0] : 1;
        // A stop at measure 0 means none: play to the end.
        PlaybackEndPosition = MeasPos(w[2] > 0 ? w[2] : kLastMeasure, 0);
        PlaybackStartMode = kPlaybackStartCounter;
    }
    if (LoadWords(kPlaybackRangeOffsetsTag, kOptionRecordCmper, w)) {
        PlaybackStartPosition.position = OptionPairValue(w);
        PlaybackEndPosition = MeasPos(haveRange ? PlaybackEndPosition.measure : kLastMeasure, OptionPairValue(w + 2));
        PlaybackOption61e = w[4];
        PlaybackOption61f = w[5];
    }
    if (LoadWords(kChordPlaybackTag, kOptionRecordCmper, w))
        SetChordPlayback(w[5] == kChordPlaybackStoredOff ? 0 : 1);
    // The block is read only when its first incidence is there; a short one
    // leaves the rest of the values at 0.
    if (OtherRecordExists(kLayerOptionsTag, kLayerBlockCmper, 0)) {
        int32_t block[kLayerBlockValues] = {};
        if (LoadOtherArrayData(kLayerOptionsTag, kLayerBlockCmper, 0, block, int32_t(sizeof(block)), nullptr) > 0)
            for (int32_t i = 0; i < kLayerBlockValues; ++i)
                LayerBlock141[i] = block[i];
    }
    if (LoadWords(kLayerOptionsTag, kLayerWordsCmper, w)) {
        BaseKeyVelocity = w[0];
        PlaybackBaseKeyVelocity = w[0];
        LayoutToolFlags141 = uint16_t(w[2]);
        SetShowActiveLayerOnly(w[4] != 0);
    }
    // Files from before worksheets lack the word, or hold 0 there: no
    // worksheet.
    if (LoadOtherRecord(kWorksheetFlagTag, kOptionRecordCmper, kWorksheetFlagIncidence, w, nullptr))
        WorksheetFlag = w[kWorksheetFlagWord] != 0;
}

void SaveDocumentOptionWords()
{
    UpdateWords(kTempoBeatUnitTag, kOptionRecordCmper,
                [](int16_t* w) { w[1] = int16_t(GetPlaybackTempoBeatUnit()); });
    UpdateWords(kTempoTag, kOptionRecordCmper, [](int16_t* w) { w[3] = GetPlaybackTempo(); });
    UpdateWords(kSwingTag, kOptionRecordCmper, [](int16_t* w) { w[0] = PlaybackSwing; });
    UpdateWords(kPlaybackRangeTag, kOptionRecordCmper, [](int16_t* w) {
        w[0] = PlaybackStartPosition.measure;
        w[2] = PlaybackEndPosition.measure;
    });
    UpdateWords(kPlaybackRangeOffsetsTag, kOptionRecordCmper, [](int16_t* w) {
        PutOptionPair(w, PlaybackStartPosition.position);
        PutOptionPair(w + 2, PlaybackEndPosition.position);
        w[4] = PlaybackOption61e;
        w[5] = PlaybackOption61f;
    });
    UpdateWords(kChordPlaybackTag, kOptionRecordCmper, [](int16_t* w) {
        w[5] = GetChordPlayback() ? kChordPlaybackStoredOn : kChordPlaybackStoredOff;
    });
    SaveOtherArrayData(kLayerOptionsTag, kLayerBlockCmper, 0, LayerBlock141, int32_t(sizeof(LayerBlock141)), true);
    UpdateWords(kLayerOptionsTag, kLayerWordsCmper, [](int16_t* w) {
        w[0] = BaseKeyVelocity;
        w[1] = 0;
        w[2] = int16_t(LayoutToolFlags141);
        w[3] = 0;
        w[4] = GetShowActiveLayerOnly() ? 1 : 0;
        w[5] = 0;
    });
    // A document that never was a worksheet gets no record for it.
    if (WorksheetFlag || OtherRecordExists(kWorksheetFlagTag, kOptionRecordCmper, kWorksheetFlagIncidence))
        UpdateWords(
            kWorksheetFlagTag, kOptionRecordCmper,
            [](int16_t* w) { w[kWorksheetFlagWord] = WorksheetFlag ? 1 : 0; }, kWorksheetFlagIncidence);
}
