// The measure-by-measure passes over a selection region that paste,
// rebarring, the mass edits and the clearing commands end in, each driven
// by an item-selection block that says which kinds of items take part, each
// inside a mass-edit session with the busy progress. UI thread only.
#pragma once

#include <cstdint>
#include "resources/resource_ids.h"

struct EREGION;
struct ItemSelectionFlags;
struct STVMUSICPOINT;

// The switches of a pass among the block's option bytes.
enum : int32_t {
    kRegionOptionPrePass = 0,
    kRegionOptionPostPass = 1,
    kRegionOptionClearExpressions = 2,
    kRegionOptionClearExpressionsToo = 3,  // the same effect
    kRegionOptionClearMidiData = 4,
    kRegionOptionStaffFollowUp = 5,
    kRegionOptionSpacingMode = 6,  // 0 none, 1 by beats, 2 by durations, 3 measure-spec update
    kRegionOptionSpacingBlock = 7,  // RegionSpacingBlock, 16 bytes
};
constexpr int32_t kSpacingModeMeasureSpec = 3;
// The positioning mode the measure-spec update gives each measure.
constexpr int16_t kSpacingMeasureSpecPositioning = 4;

#pragma pack(push, 1)
// The rest of the spacing choices, kept among the block's option bytes:
// the width range the measure-spec update clamps to (VVPU), a signed word
// and a flag word, and a further mode. Negative word or a further mode
// other than 1 ask for a respacing after the update.
struct RegionSpacingBlock {
    int32_t minimumWidth = 0;
    int32_t maximumWidth = 0;
    int16_t signedWord = 0;
    uint16_t flagWord = 0;
    int32_t furtherMode = 0;
};
#pragma pack(pop)
static_assert(sizeof(RegionSpacingBlock) == 16);
RegionSpacingBlock GetRegionSpacingBlock(const ItemSelectionFlags& options);
void SetRegionSpacingBlock(ItemSelectionFlags& options, const RegionSpacingBlock& block);
// The question asked before shared frames are copied.
constexpr int kCopySharedFramesQuestion = IDS_REGION_OPERATION_QUESTION;

// The steps the passes run whose work belongs elsewhere. The program's own
// steps space with the program's spacer, transpose percussion notes, move
// layers, clear measure attributes, re-pour the region's music into its
// measures (the pre-pass) and explode it onto several staves (the region
// events, their options and the new staves' clefs); the post-pass, the
// frame pass, the layer fill, the staff follow-up, the MIDI data clear and
// the entry-detail clear are not installed by the program yet (a missing
// step is skipped; a missing yes/no step answers yes).
struct RegionPassSteps {
    bool (*prePass)(const EREGION& region, const ItemSelectionFlags& options) = nullptr;
    bool (*postPass)(const EREGION& region, const ItemSelectionFlags& options) = nullptr;
    void (*framePass)(const EREGION& measure, const STVMUSICPOINT& destination, const ItemSelectionFlags& options,
                      int16_t layer) = nullptr;
    bool (*layerFill)(const EREGION& measure, const STVMUSICPOINT& destination, int32_t mode,
                      int16_t layer) = nullptr;
    bool (*regionEvents)(const EREGION& measure, const STVMUSICPOINT& destination, int16_t layer,
                         bool firstLayer) = nullptr;
    void (*transposePercussion)(const EREGION& measure, const ItemSelectionFlags& options, int16_t layer) = nullptr;
    void (*spaceMeasure)(const EREGION& measure, int32_t mode) = nullptr;
    // After the measure-spec update: the signed word was negative, the
    // further mode was not 1.
    void (*respaceMeasure)(const EREGION& measure, bool negativeWord, bool otherMode) = nullptr;
    void (*moveLayers)(const EREGION& measure, const int16_t* layerMap, const uint8_t* layerChoice,
                       bool layersAsMove) = nullptr;
    void (*clearMeasureAttributes)(const ItemSelectionFlags& options, int16_t measure) = nullptr;
    void (*clearMidiData)(const EREGION& measure) = nullptr;
    void (*clearEntryDetails)(const EREGION& measure, const ItemSelectionFlags& options) = nullptr;
    void (*staffFollowUp)(const EREGION& region) = nullptr;
    // A new staff at the bottom of the score for layer fill or region events
    // of mode 1, given a voice value (kDefaultStaffVoiceValue for the
    // default); the slot it got in the score's list, 0 when none was added.
    int16_t (*addStaff)(int32_t voiceValue) = nullptr;
    // The voice value of region-event voice 0-7.
    int32_t (*regionEventVoiceValue)(int16_t index) = nullptr;
    // After a mode-1 pass: the instrument list follows the new staves.
    void (*rebuildInstrumentList)() = nullptr;
    // The region-event options dialog (false when cancelled).
    bool (*regionEventOptions)() = nullptr;
    // The mirror options dialog over the options record (false when
    // cancelled; the record is written only on OK).
    bool (*mirrorOptions)(uint8_t* options, int32_t size) = nullptr;
    // One shown layer of a measure copied from the source measure to the
    // destination as the mirror options say.
    void (*mirrorMeasure)(const EREGION& source, const STVMUSICPOINT& destination, const uint8_t* options,
                          int16_t layer) = nullptr;
};
constexpr int32_t kDefaultStaffVoiceValue = -1;
constexpr int32_t kRegionEventVoiceLimit = 8;
// The steps of the program's passes that the transcription code owns: the
// re-pour of a region's music, the explode of a measure's layer, the clef
// of the k-th new explode staff and the explode options dialog. That code
// fills them in as the program loads; a missing one is skipped (the options
// refuse).
struct RegionMusicSteps {
    bool (*rebar)(const EREGION& region) = nullptr;
    bool (*explode)(const EREGION& measure, const STVMUSICPOINT& destination, int16_t layer,
                    bool firstLayer) = nullptr;
    int16_t (*explodeClef)(int16_t index) = nullptr;
    bool (*explodeOptions)() = nullptr;
};
RegionMusicSteps& ProgramRegionMusicSteps();
// The program's steps; tests put their own in and null puts them back.
void SetRegionPassSteps(const RegionPassSteps* steps);
const RegionPassSteps& GetRegionPassSteps();

// Fills the block's prepared measure-item and measure-attribute transfer
// lists from its choice bytes (each list ended by tag -1).
void BuildItemTransferTables(ItemSelectionFlags& options);
// Notes and every entry-detail kind chosen (all) or none, the notes block
// reset first.
void SelectAllItems(ItemSelectionFlags& options);
void SelectNoItems(ItemSelectionFlags& options);
// Any item kind chosen at all / any that touches the entries.
bool HasAnyItem(const ItemSelectionFlags& options);
bool HasAnyEntryItem(const ItemSelectionFlags& options);

// The transfer pass of paste, rebarring and the mass edits over the region,
// measure by measure: measure attributes and items, then per shown layer
// either the percussion transposition (the entries take part) or the frame
// pass, shared frames, layer fill and region events, then spacing and the
// layer moves. False when the shared-frames question was not answered Yes,
// on a refusal of the pre-pass, layer fill or region events, or on a user
// break. The caller owns the undo step.
bool ApplyRegionOptions(const EREGION& region, ItemSelectionFlags& options, bool moveLayers, bool layersAsMove,
                        const int16_t* layerMap, const uint8_t* layerChoice);
// The clearing pass as one undo step (undoId): the chosen measure items and
// expressions, then per measure the measure attributes (a region of whole
// measures of all staves) or the MIDI data, and the music (the entries take
// part) or the chosen entry details. Null options take the program-wide
// default block. False on a user break (the step is cancelled).
bool ClearRegionItems(const EREGION& region, const ItemSelectionFlags* options, int32_t undoId, bool keepEntries,
                      bool flag);

// The mirror tool's click: one undo step (5193) in which, after the mirror
// options are confirmed, each measure of the current region shows the
// music of the clicked measure, the source moving on one measure per
// destination measure. True when anything was done; a cancelled dialog or
// a user break records nothing.
constexpr int32_t kUndoMirrorRegion = 5193;
constexpr int32_t kMirrorOptionsDialog = IDD_MIRROR_OPTIONS;
bool MirrorRegionPass(const STVMUSICPOINT& clickPoint);
// The dialog the program's pass asks for the new mirrors' options with
// (a 12-byte options record, changed in place on OK); the mirror tool's
// dialogs install theirs as the program loads.
using MirrorOptionsRunner = bool (*)(uint8_t* options, int32_t size);
void SetMirrorOptionsRunner(MirrorOptionsRunner runner);
// The explode pass from the clicked staff over the selection, in the score
// only, after the explode options are confirmed; one undo step, the views
// refreshed when it changed something. A click of a selection-based tool in
// explode mode runs it.
constexpr int32_t kRegionEventOptionsDialog = IDD_EXPLODE;
bool ExplodeSelection(const STVMUSICPOINT& clickPoint);
