#include "velmar/layout/tuplet_def.h"
#include "velmar/options/document_options.h"

#include <cstring>

#include "velmar/options/barline_options.h"
#include "velmar/options/chord_options.h"
#include "velmar/options/clef_and_tab_options.h"
#include "velmar/options/clef_definitions.h"
#include "velmar/options/entry_attachment_options.h"
#include "velmar/options/entry_position_options.h"
#include "velmar/options/entry_draw_options.h"
#include "velmar/options/bracket_name_options.h"
#include "velmar/options/key_signature_options.h"
#include "velmar/options/layout_option_records.h"
#include "velmar/options/multi_meas_rest_options.h"
#include "velmar/options/music_char_options.h"
#include "velmar/options/music_spacing_options.h"
#include "velmar/options/note_shape_options.h"
#include "velmar/records/notehead_options.h"
#include "velmar/options/playback_transport_options.h"
#include "velmar/options/repeat_bar_options.h"
#include "velmar/options/text_draw_options.h"
#include "velmar/options/text_options.h"
#include "velmar/options/slur_options.h"
#include "velmar/options/slur_span_table.h"
#include "velmar/options/smart_shape_connection_tables.h"
#include "velmar/options/smart_shape_draw_options.h"
#include "velmar/options/smart_shape_line_styles.h"
#include "velmar/options/stem_beam_options.h"
#include "velmar/db/current_state.h"
#include "velmar/entry/entry_layout_hooks.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/edoc_rec.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/options/pitch_color.h"
#include "velmar/options/tie_options.h"
#include "velmar/options/click_settings.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/db/undo_refresh_flags.h"
#include "velmar/db/document_hooks.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/curve_resolution.h"
#include "velmar/options/document_option_words.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/options/option_record_defaults.h"
#include "velmar/options/option_storage_forms.h"

OTHERBLOCK PartViewSettings{};

namespace {

// The tie options live in option arrays 98, 99 and 100; a missing array keeps
// its defaults.
void LoadTieOptions()
{
    DocOptions98To100 block;
    block.SetDefaults(0);
    const struct {
        uint16_t tag;
        void* data;
        int32_t size;
    } arrays[] = {{kTieOptionsTag, block.options, kTieOptionsSize},
                  {kTieEndPointOffsetsTag, block.endPointOffsets, kTieEndPointOffsetsSize},
                  {kTieContoursTag, block.contours, kTieContoursSize}};
    for (const auto& a : arrays) {
        uint8_t stored[kTieContoursSize] = {};
        if (LoadOtherArrayData(a.tag, kOptionRecordCmper, 0, stored, a.size, nullptr) == a.size)
            std::memcpy(a.data, stored, size_t(a.size));
    }
    block.ApplyToGlobals();
    Float111b = kDefaultFloat111b;
    int16_t words[6] = {};
    if (LoadOtherRecord(kTieFloatOptionTag, kOptionRecordCmper, kTieFloatOptionIncidence, words, nullptr))
        Float111b = float(FloatOptionFromWords(words + kTieFloatOptionWord));
}

// Writes the tie option globals as arrays 98, 99 and 100.
void SaveTieOptions()
{
    DocOptions98To100 block;
    block.CaptureFromGlobals();
    SaveOtherArrayData(kTieOptionsTag, kOptionRecordCmper, 0, block.options, kTieOptionsSize, true);
    SaveOtherArrayData(kTieEndPointOffsetsTag, kOptionRecordCmper, 0, block.endPointOffsets,
                       kTieEndPointOffsetsSize, true);
    SaveOtherArrayData(kTieContoursTag, kOptionRecordCmper, 0, block.contours, kTieContoursSize, true);
    // The record's other words belong to other option groups and stay.
    int16_t words[6] = {};
    const bool stored = PrepareOptionWordsForUpdate(kTieFloatOptionTag, kTieFloatOptionIncidence, words);
    // The stored value is finer than the float it is read into: when it
    // still reads as the same float it stays as stored, so that saving the
    // options unchanged writes the record unchanged.
    if (stored && float(FloatOptionFromWords(words + kTieFloatOptionWord)) == Float111b)
        return;
    PutFloatOptionWords(words + kTieFloatOptionWord, Float111b);
    SaveOtherRecord(kTieFloatOptionTag, kOptionRecordCmper, kTieFloatOptionIncidence, words);
}

// The pitch colour table is option record 113; a missing or short record
// gives the built-in colours.
void LoadPitchColors()
{
    // A whole record sets every member of the table; only without one does
    // it go back to the built-in colours.
    PitchColorTable stored;
    if (LoadOtherArrayData(kPitchColorTableTag, kOptionRecordCmper, 0, &stored, kPitchColorTableSize, nullptr) ==
        kPitchColorTableSize)
        DocPitchColors = stored;
    else
        DocPitchColors.ResetToDefaults();
}

void SavePitchColors()
{
    SaveOtherArrayData(kPitchColorTableTag, kOptionRecordCmper, 0, &DocPitchColors, kPitchColorTableSize, true);
}

}  // namespace

// The fills of a default-font table that a shorter or older document leaves
// empty: the standard fonts of their kinds by number.
constexpr int32_t kSecondTextEntry = 2;
constexpr int32_t kStandardLabelEntry = 40;
constexpr int32_t kLateEntry = 43;
constexpr FONTSPEC kStandardLabelFonts[3] = {{2, 10, 0}, {2, 10, 0}, {2, 8, 0}};
constexpr int32_t kLateEntrySources[2] = {3, 26};

void RepairDefaultFonts()
{
    if (DefaultFonts[kSecondTextEntry].size == 0)
        DefaultFonts[kSecondTextEntry].size = DefaultFonts[0].size;
    if (DefaultFonts[kStandardLabelEntry].size == 0) {
        for (int32_t i = 0; i < 3; ++i)
            DefaultFonts[kStandardLabelEntry + i] = kStandardLabelFonts[i];
    }
    if (DefaultFonts[kLateEntry].size == 0) {
        for (int32_t i = 0; i < 2; ++i)
            DefaultFonts[kLateEntry + i] = DefaultFonts[kLateEntrySources[i]];
    }
}

bool LoadDefaultFontsRecord()
{
    static_assert(sizeof(FONTSPEC) * kDefaultFontCount == kDefaultFontsBytes);
    FONTSPEC stored[kDefaultFontCount];
    std::memcpy(stored, DefaultFonts, sizeof stored);
    const int32_t read = LoadOptionBlock(kDefaultFontsTag, kOptionRecordCmper, stored, kDefaultFontsBytes);
    if (read <= 0)
        return false;
    // Only whole entries count; the rest of the table keeps its values.
    const int32_t entries = read / int32_t(sizeof(FONTSPEC));
    std::memcpy(DefaultFonts, stored, size_t(entries) * sizeof(FONTSPEC));
    RepairDefaultFonts();
    return true;
}

void SaveDefaultFontsRecord()
{
    SaveOptionBlock(kDefaultFontsTag, kOptionRecordCmper, DefaultFonts, kDefaultFontsBytes);
}

namespace {

// Record 29 word 4; the other words belong to the lyric and page options.
constexpr uint16_t kCurveResolutionTag = 29;
constexpr int kCurveResolutionWord = 4;

void LoadCurveResolutionOption()
{
    int16_t w[6] = {};
    SetCurveResolution(LoadOtherRecord(kCurveResolutionTag, kOptionRecordCmper, 0, w, nullptr)
                           ? w[kCurveResolutionWord]
                           : kNewDocumentCurveResolution);
}

void SaveCurveResolutionOption()
{
    int16_t w[6] = {};
    const bool exists = PrepareOptionWordsForUpdate(kCurveResolutionTag, 0, w);
    if (!exists && GetCurveResolution() == kNewDocumentCurveResolution)
        return;
    w[kCurveResolutionWord] = GetCurveResolution();
    SaveOtherRecord(kCurveResolutionTag, kOptionRecordCmper, 0, w);
}

}  // namespace

bool IsDocumentOptionTag(int32_t tag)
{
    return tag >= 15 && tag <= 113;
}

int32_t DocOptionLoopTag(int32_t i)
{
    return i + 14;
}

void SaveOptionBlock(uint16_t tag, uint16_t cmper, const void* data, int32_t size)
{
    SaveOtherArrayData(tag, cmper, 0, data, size, true);
}

int32_t LoadOptionBlock(uint16_t tag, uint16_t cmper, void* data, int32_t size)
{
    if (!data || size <= 0 || !OtherRecordExists(tag, cmper, 0))
        return 0;
    return LoadOtherArrayData(tag, cmper, 0, data, size, nullptr);
}

bool SaveDocumentOptions()
{
    // Undoing or redoing the open transaction reloads the options from the
    // records it restores.
    if (GetCurrentUndoTransaction() != 0)
        SpecialEditUndoRecord(kSpecialEditDocumentOptions).AddToCurrentTransaction();
    SaveLayoutOptions();
    SaveClefOptions();
    SaveEntryDrawDotOptions();
    // The table is made by a new document and by opening a file; here it is
    // kept up to date.
    if (OtherRecordExists(kDefaultFontsTag, kOptionRecordCmper, 0))
        SaveDefaultFontsRecord();
    SaveMultiMeasRestOptions();
    SaveTieOptions();
    SaveStemBeamOptions();
    SaveGridAndGuidesOptions();
    SavePitchColors();
    SaveChordOptions();
    ClickSettings::SaveToDocument();
    SaveSlurConnectionTable();
    SaveStemConnectionTable();
    SaveSlurShapeBySpanTable();
    SaveDefaultLineStyles();
    SaveSlurOptions();
    SaveDefaultSlurDirection();
    SaveSmartShapeDrawOptions();
    SaveCurveResolutionOption();
    SavePickupOption();
    SaveMusicSpacingOptions();
    SaveDefaultTupletDef();
    SaveTextDocumentOptions();
    SaveDocumentOptionWords();
    SaveViewSettings();
    // The other option groups held outside their records are read-only so
    // far (nothing in the program changes them): their records keep the
    // words they were loaded from. The key signature options and the clef
    // definitions are written by SaveKeySignatureOptions and
    // SaveClefDefinitions when the option pages that change them store their
    // work.
    return true;
}

void SetDefaultDocumentOptions()
{
    ResetKeySignatureOptions();
    ResetPlaybackTransportOptions();
    ResetClefDefinitions();
    ResetNoteheadOptions();
    DocOptions98To100 ties;
    ties.SetDefaults(0);
    ties.ApplyToGlobals();
    Float111b = kDefaultFloat111b;
    ResetGridAndGuidesOptions();
    DocPitchColors.ResetToDefaults();
    ResetLayoutOptions();
    ResetClefAndTabOptions();
    ResetBracketAndNameOptions();
    // The spacing a new document starts with is the program's.
    ApplyMusicSpacingOptions(DefaultMusicSpacingOptions);
    ResetNoteShapeOptions();
    ResetMultiMeasRestOptions();
    ResetTextDrawOptions();
    ResetTextDocumentOptions();
    // Cached positions inside texts belong to the document that was current.
    ResetRawTextPositions();
    ResetStemBeamOptions();
    ResetEntryDrawOptions();
    ResetEntryPositionOptions();
    ResetEntryAttachmentOptions();
    ResetMusicCharOptions();
    ResetBarlineOptions();
    ResetRepeatBarOptions();
    ResetChordOptions();
    ClickSettings::Reset();
    ResetSmartShapeConnectionTables();
    ResetSlurShapeBySpanTable();
    ResetDefaultLineStyles();
    ResetSlurOptions();
    ResetSmartShapeDrawOptions();
    SetCurveResolution(kNewDocumentCurveResolution);
    SetPickupValue(0);
    ResetDocumentOptionWords();
    ResetViewSettings();
}

namespace {

// Every other record lives in a row of the document's other-tag list: a
// document without rows holds none, and every read of its options finds
// nothing.
bool CurrentDocumentHasNoOtherRows()
{
    const eDocRec* doc = GetDocumentList().GetCurrentDocRec();
    return doc && doc->GetOtherTagList().GetCount() == 0;
}

// The highest tag the loads of LoadDocumentOptionsFromEveryRecord read
// through the roads that make rows: the layer options and the smart shape
// lines. (The guide positions, 156, are read only for a stored guide count.)
constexpr uint16_t kHighestTagTheOptionLoadsReach = 141;

// LoadDocumentOptionsFromEveryRecord as it runs when every read finds nothing.
// Each read makes the rows up to its tag that are not there yet, each with its
// manager, so that one after the other the reads make the rows from the first
// tag to the highest in the order of their tags; and the list's block grows by
// doubling from its first size, so it ends the same whether the rows come in
// one step or in many. Reaching the highest tag at once makes the same rows,
// managers and block. The loads that only take what they find then leave
// their options at the defaults just set; those that set something for a
// missing record are run, or do it here, in their order.
void LoadOptionsOfEmptyDocument()
{
    GetOtherClassicMgr(kHighestTagTheOptionLoadsReach);
    // The tie options go back to their defaults once more, as their load does.
    DocOptions98To100 ties;
    ties.SetDefaults(0);
    ties.ApplyToGlobals();
    Float111b = kDefaultFloat111b;
    LoadGridAndGuidesOptions();
    DocPitchColors.ResetToDefaults();
    LoadLayoutOptionsOfEmptyDocument();
    TakeLibraryLayoutFieldsFromDocument();
    LoadBracketAndNameOptionsOfEmptyDocument();
    LoadMusicSpacingOptions();
    LoadDefaultTupletDef();
    LoadCurveResolutionOption();
    LoadPickupOption();
    LoadViewSettings();
}

}  // namespace

void LoadDocumentOptions()
{
    if (CurrentDocumentHasNoOtherRows()) {
        SetDefaultDocumentOptions();
        InvalidatePercMapRefIndex();
        LoadOptionsOfEmptyDocument();
        return;
    }
    LoadDocumentOptionsFromEveryRecord();
}

void LoadDocumentOptionsFromEveryRecord()
{
    // Everything first goes back to a new document's values, so a record the
    // document lacks leaves its options at their defaults; then each record
    // present replaces what it holds.
    SetDefaultDocumentOptions();
    // The document's references to percussion MIDI maps may be others now.
    InvalidatePercMapRefIndex();
    LoadKeySignatureOptions();
    LoadClefDefinitions();
    LoadNoteheadOptions();
    LoadTieOptions();
    LoadGridAndGuidesOptions();
    LoadPitchColors();
    LoadLayoutOptions();
    // Layout packets of older library files take the fields their files
    // lack from this document's page layout options.
    TakeLibraryLayoutFieldsFromDocument();
    LoadClefAndTabOptions();
    LoadBracketAndNameOptions();
    LoadMusicSpacingOptions();
    LoadDefaultTupletDef();
    LoadNoteShapeOptions();
    LoadMultiMeasRestOptions();
    LoadTextDocumentOptions();
    LoadStemBeamOptions();
    LoadEntryDrawOptions();
    LoadEntryAttachmentOptions();
    LoadMusicCharOptions();
    LoadBarlineOptions();
    LoadRepeatBarOptions();
    LoadChordOptions();
    ClickSettings::LoadFromDocument();
    LoadSlurConnectionTable();
    LoadSlurShapeBySpanTable();
    LoadDefaultLineStyles();
    LoadSlurOptions();
    LoadSmartShapeDrawOptions();
    LoadDefaultSlurDirection();
    LoadCurveResolutionOption();
    LoadPickupOption();
    LoadDocumentOptionWords();
    LoadViewSettings();
}

void ResetViewSettings()
{
    // Transposed display on, the scroll view's list 0, the alternate scroll
    // view's list -136, the page view's own list 0.
    PartViewSettings = OTHERBLOCK{{kDefaultTransposedDisplay, 0, kDefaultAlternateScrollList, 0, 0, 0}};
}

void LoadViewSettings()
{
    ResetViewSettings();
    // Only a manager that exists can hold the record: reading must not make one.
    OtherRecClassicMgr* mgr = FindMadeOtherClassicMgr(kPartViewSettingsTag);
    if (!mgr)
        return;
    OTHERBLOCK block{};
    int16_t incidents = 0;
    if (mgr->Load(kOptionRecordCmper, int16_t(CurrentPartID), 0, &block, &incidents))
        PartViewSettings = block;
}

void SaveViewSettings()
{
    OtherRecClassicMgr* mgr = FindMadeOtherClassicMgr(kPartViewSettingsTag);
    OTHERBLOCK stored{};
    int16_t incidents = 0;
    const bool exists = mgr && mgr->Load(kOptionRecordCmper, int16_t(CurrentPartID), 0, &stored, &incidents);
    if (exists) {
        if (std::memcmp(&stored, &PartViewSettings, sizeof stored) != 0)
            SaveOtherRecord(kPartViewSettingsTag, kOptionRecordCmper, 0, &PartViewSettings);
        return;
    }
    StartUndoEdit(kOptionRecordUndoId, 0, 0, nullptr, 0, nullptr);
    SaveOtherRecord(kPartViewSettingsTag, kOptionRecordCmper, 0, &PartViewSettings);
    EndUndoEdit(0, 0);
}

namespace {

// A document's options go with it when another document becomes current: installed as soon as this file is part of the program.
[[maybe_unused]] const bool g_optionHooksInstalled = [] {
    DocumentHooks& hooks = GetDocumentHooks();
    hooks.saveOptions = [] { SaveDocumentOptions(); };
    hooks.loadOptions = [] {
        LoadDocumentOptions();
        LoadDefaultFontsRecord();
    };
    hooks.loadViewSettings = [] { LoadViewSettings(); };
    return true;
}();

}  // namespace
