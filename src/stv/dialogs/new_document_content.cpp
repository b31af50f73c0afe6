#include "stv/dialogs/new_document_content.h"

#include "stv/dialogs/layer_setting_record.h"
#include "velmar/db/current_state.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/staff_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/measures/frame_filling.h"
#include "velmar/options/document_options.h"
#include "velmar/options/page_format.h"
#include "velmar/options/smart_shape_draw_options.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/util/default_fonts.h"

namespace {

constexpr int16_t kFirstStaff = 1;
constexpr int16_t kFirstMeasure = 1;
constexpr int16_t kFirstSystem = 1;
constexpr int16_t kFirstPage = 1;
constexpr int16_t kLastScratchMeasure = 0x7FFF;
constexpr int16_t kAllLayers = -1;
constexpr int16_t kNewDocumentLayerValue = 1;
constexpr uint16_t kWavyLineId = 1;
constexpr uint16_t kSolidLineId = 2;
constexpr int16_t kSolidLineWidth = 224;
constexpr int32_t kWavyLineBaselineAdjust = -88;

}  // namespace

void CreateDefaultCustomLines()
{
    if (CustomLineExists(kWavyLineId))
        return;
    CustomLine line;
    CharacterLineInfo wavy;
    wavy.character = int16_t(TrillWiggleSymbol);
    const FONTSPEC font = EffectiveTrillWiggleFont();
    wavy.fontId = font.fontId;
    wavy.fontSize = font.size;
    wavy.fontEffects = int16_t(font.effects);
    wavy.baselineAdjust = kWavyLineBaselineAdjust;
    line.SetCharacter(wavy);
    line.Save(kWavyLineId);

    CustomLine solid;
    solid.SetSolid(kSolidLineWidth);
    solid.Save(kSolidLineId);
}

void InitNewDocumentContent()
{
    // An empty document loads as every default.
    LoadDocumentOptions();

    StaffSpec staff;
    staff.SaveStaff(kFirstStaff);
    INSTUSED slot;
    slot.inst = kFirstStaff;
    IULIST scoreList(kScoreIUList);
    scoreList.AppendSlot(slot);

    SetDocumentLayerSetting(kNewDocumentLayerValue, kAllLayers);

    MSPEC measure;
    measure.ResetToDefaults();
    measure.SaveAsMeasure(kFirstMeasure);

    InitPlaceholderStaff();
    RebuildScratchStaffFrames(kFirstMeasure, kLastScratchMeasure);
    CopyInstListToReservedList(kScoreIUList);

    StaffSystemSpec system;
    system.SetFromPageFormat(kFirstSystem, kFirstMeasure, kFirstMeasure + 1, ScorePageFormat);
    system.Save(kFirstSystem);
    PageSpec page;
    page.Clear();
    page.SetFromPageFormat(kFirstPage, kFirstSystem, ScorePageFormat);
    page.Save(kFirstPage);

    InitDefaultFonts();
    SaveDefaultFontsRecord();
    CreateDefaultCustomLines();

    SaveDocumentOptions();
    SetCurrentDocumentDirty(kDocumentUnchanged);
}
