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
#include "velmar/library/definition_packets.h"
#include "velmar/options/multi_meas_rest_options.h"
#include "velmar/options/music_char_options.h"
#include "velmar/options/music_spacing_options.h"
#include "velmar/options/note_shape_options.h"
#include "velmar/options/notehead_options.h"
#include "velmar/options/repeat_bar_options.h"
#include "velmar/options/text_draw_options.h"
#include "velmar/text/raw_text.h"
#include "velmar/text/text_options.h"
#include "velmar/options/slur_options.h"
#include "velmar/options/slur_span_table.h"
#include "velmar/options/smart_shape_connection_tables.h"
#include "velmar/options/smart_shape_draw_options.h"
#include "velmar/options/smart_shape_line_styles.h"
#include "velmar/options/stem_beam_options.h"
#include "velmar/db/current_state.h"
#include "velmar/view/grid_and_guides.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/entry/record_array_storage.h"
#include "velmar/entrydraw/pitch_color.h"
#include "velmar/entrydraw/tie_options.h"
#include "velmar/playback/click_settings.h"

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
}

// The pitch colour table is option record 113; a missing or short record
// gives the built-in colours.
void LoadPitchColors()
{
    DocPitchColors.ResetToDefaults();
    PitchColorTable stored;
    if (LoadOtherArrayData(kPitchColorTableTag, kOptionRecordCmper, 0, &stored, kPitchColorTableSize, nullptr) ==
        kPitchColorTableSize)
        DocPitchColors = stored;
}

void SavePitchColors()
{
    SaveOtherArrayData(kPitchColorTableTag, kOptionRecordCmper, 0, &DocPitchColors, kPitchColorTableSize, true);
}

}  // namespace

void SaveDocumentOptions()
{
    SaveTieOptions();
    GridAndGuides::Get().SaveToDocument();
    SavePitchColors();
    SaveChordOptions();
    ClickSettings::SaveToDocument();
    SaveSlurConnectionTable();
    SaveSlurShapeBySpanTable();
    SaveDefaultLineStyles();
    SaveSlurOptions();
    SaveDefaultSlurDirection();
    // The other option groups held outside their records are read-only so
    // far (nothing in the program changes them), so there is nothing more to
    // write back. The layout options are written by SaveLayoutOptions, the key
    // signature options and the clef definitions by SaveKeySignatureOptions
    // and SaveClefDefinitions, when the option pages that change them store
    // their work.
}

void LoadDocumentOptions()
{
    // The option groups that keep settings outside their records: each goes
    // back to its defaults, then takes what the document's records hold.
    ResetKeySignatureOptions();
    LoadKeySignatureOptions();
    ResetClefDefinitions();
    LoadClefDefinitions();
    ResetNoteheadOptions();
    LoadNoteheadOptions();
    LoadTieOptions();
    GridAndGuides::Get().LoadFromDocument();
    LoadPitchColors();
    LoadLayoutOptions();
    // Layout packets of older library files take the fields their files
    // lack from this document's page layout options.
    SetLayoutOptionsSource(LoadPageLayoutOptionsForm);
    ResetClefAndTabOptions();
    LoadClefAndTabOptions();
    LoadBracketAndNameOptions();
    LoadMusicSpacingOptions();
    ResetNoteShapeOptions();
    LoadNoteShapeOptions();
    ResetMultiMeasRestOptions();
    LoadMultiMeasRestOptions();
    ResetTextDrawOptions();
    ResetTextDocumentOptions();
    // Cached positions inside texts belong to the document that was current.
    ResetRawTextCache();
    ResetStemBeamOptions();
    LoadStemBeamOptions();
    ResetEntryDrawOptions();
    LoadEntryDrawOptions();
    ResetEntryPositionOptions();
    ResetEntryAttachmentOptions();
    LoadEntryAttachmentOptions();
    ResetMusicCharOptions();
    LoadMusicCharOptions();
    ResetBarlineOptions();
    LoadBarlineOptions();
    ResetRepeatBarOptions();
    LoadRepeatBarOptions();
    ResetChordOptions();
    LoadChordOptions();
    ClickSettings::Reset();
    ClickSettings::LoadFromDocument();
    ResetSmartShapeConnectionTables();
    LoadSlurConnectionTable();
    ResetSlurShapeBySpanTable();
    LoadSlurShapeBySpanTable();
    ResetDefaultLineStyles();
    LoadDefaultLineStyles();
    ResetSlurOptions();
    LoadSlurOptions();
    ResetSmartShapeDrawOptions();
    LoadSmartShapeDrawOptions();
    LoadDefaultSlurDirection();
}

void LoadPartViewSettings()
{
    PartViewSettings = OTHERBLOCK{};
    // Only a manager that exists can hold the record: reading must not make one.
    OtherRecClassicMgr* mgr = GetDocumentList().FindOtherClassicMgr(int16_t(kPartViewSettingsTag));
    if (!mgr)
        return;
    OTHERBLOCK block{};
    int16_t incidents = 0;
    if (mgr->Load(kOptionRecordCmper, int16_t(CurrentPartID), 0, &block, &incidents))
        PartViewSettings = block;
}
