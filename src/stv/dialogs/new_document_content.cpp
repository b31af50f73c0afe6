/*
 * Builds the starting records of an empty document: options, staff, measure, system, page,
 * baselines, lines and part definition. InitNewDocumentContent runs the small save helpers in an
 * order that matters, since later steps read what earlier ones left in the shared option globals
 * such as ScorePageFormat or in the default-font table. Undo recording is switched off for the
 * whole run. The options are written near the end, once the steps that change them are done, and
 * the document is then marked unchanged. The non-local helpers can also be called separately, and
 * several of them leave existing settings alone.
 */
#include "stv/dialogs/new_document_content.h"

#include <cstring>

#include "stv/dialogs/layer_setting_record.h"
#include "stv/mixer/instrument_table.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/chords/fret_style.h"
#include "velmar/db/record_access_other.h"
#include "velmar/expressions/metatools.h"
#include "velmar/db/current_state.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/measures/frame_filling.h"
#include "velmar/mixer/instrument_list_model.h"
#include "velmar/options/clef_definitions.h"
#include "velmar/options/document_options.h"
#include "velmar/options/multi_meas_rest_options.h"
#include "velmar/options/music_spacing_options.h"
#include "velmar/options/page_format.h"
#include "velmar/options/smart_shape_draw_options.h"
#include "velmar/options/smart_shape_line_styles.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/records/play_specs.h"
#include "velmar/records/baseline_records.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/options/music_spacer.h"
#include "velmar/options/default_fonts.h"
#include "velmar/records/layers.h"
#include "velmar/util/platform_services.h"
#include "win32/commdlg.h"
#include "resources/resource_ids.h"

namespace {

constexpr int16_t kFirstStaff = 1;
constexpr int16_t kFirstMeasure = 1;
constexpr int16_t kFirstSystem = 1;
constexpr int16_t kFirstPage = 1;
// The largest int16_t, so a range ending here takes in each measure number from its start upward.
constexpr int16_t kLastScratchMeasure = 0x7FFF;
constexpr int16_t kAllLayers = -1;
constexpr int16_t kNewDocumentLayerValue = 1;
constexpr uint16_t kWavyLineId = 1;
constexpr uint16_t kSolidLineId = 2;
constexpr int16_t kSolidLineWidth = 224;
constexpr int32_t kWavyLineBaselineAdjust = -88;
constexpr int16_t kArrowLineWidth = 224;
constexpr uint16_t kPresetArrowheadEnd = 1;
constexpr int32_t kFirstPresetArrowhead = 1;

constexpr int16_t kFirstInstrument = 0;

// Lyric baselines: ten verses of each kind, the first 144 VVPU (half an
// inch) below the staff, each further one four times its font's size lower.
constexpr int16_t kLyricBaselineCount = 10;
// With a 12-point lyric font the step is 4 * 12 = 48, so verse 1 lies at -144, verse 2 at -192 and
// verse 10 at -144 - 9 * 48 = -576.
constexpr int32_t kFirstLyricBaseline = -144;
constexpr int32_t kLyricLineStepPerPoint = 4;
struct LyricBaselineKind {
    int16_t kind;
    int32_t fontEntry;
};
// Each pair joins a baseline kind to the default-font entry whose size sets the spacing of its
// verses.
constexpr LyricBaselineKind kLyricBaselineKinds[] = {{1108, 9}, {1106, 10}, {1107, 11}};

constexpr int16_t kChordBaselineKind = 1010;
constexpr int32_t kChordBaseline = 144;
constexpr int32_t kExpressionAboveBaseline = 144;
constexpr int32_t kExpressionBelowBaseline = -144;

// The multimeasure rest's bar: a thick horizontal line with a short
// vertical stroke at each end.
constexpr int32_t kRestBarHalfLength = 144;
// 768 / 64 = 12 VVPU, a twenty-fourth of an inch.
constexpr int32_t kRestBarWidth = 768;     // 1/64 VVPU
constexpr int32_t kRestEndLength = 48;
constexpr int32_t kRestEndWidth = 118;     // 1/64 VVPU
// Half of kRestEndLength below the bar's middle, so an end stroke runs from -24 to 24 and is
// centred on the bar. Change the two values together.
constexpr int32_t kRestEndBottom = -24;
constexpr int32_t kShapeUnitScale = 1000;  // per mille

constexpr uint16_t kDurationTableDefaultCmper = 0;

// Layer preferences of a new document: the rest offset and the flag word.
struct NewLayerPrefs {
    int16_t restOffset;
    uint16_t flag;
};
// Layers 1 and 2 beside each other freeze their stems and ties (layer 1 up,
// layer 2 down) and move their floating rests apart, where the other layer
// has music and all layers are laid out; every layer plays and is spaced.
constexpr uint16_t kNewLayerShared = kLayerPrefsPlays | kLayerTakesPart;
// Only layers 1 and 2 take these flags. Layer 1 adds kLayerFrozenStemUp in the table below, while
// layer 2 leaves it out and so freezes its stems downward.
constexpr uint16_t kNewLayerBeside = kNewLayerShared | kLayerSkipUnlessAsked | kLayerFreezeStems | kLayerFreezeTies |
                                     kLayerFloatingRests | kLayerOnlyWithOtherLayers;
constexpr NewLayerPrefs kNewLayerPrefs[kLayerCount] = {
    {6, kNewLayerBeside | kLayerFrozenStemUp}, {-6, kNewLayerBeside}, {0, kNewLayerShared}, {0, kNewLayerShared}};

// Clef metatools: clefs 0-8 on the keys 1-9, clefs 9-17 on A-I.
constexpr int16_t kClefMetatoolCount = 18;
// Clefs above this one go on to letters, because the digit keys end at 9.
constexpr int16_t kLastDigitClef = 8;
// The two clefs drawn from shapes of their own.
constexpr int32_t kShapeClefs[] = {16, 17};

constexpr uint16_t kDefaultFretInstrumentId = 1;
constexpr uint16_t kDefaultFretStyleId = 1;
constexpr int kNewFretInstrumentNameId = IDS_NEW_FRET_INSTRUMENT_NAME;
constexpr int kNewFretStyleNameId = IDS_NEW_FRET_STYLE_NAME;

constexpr int16_t kScorePart = 0;

// A new document carries no undo history: what it starts with cannot be
// undone.
class UndoRecordingPause {
public:
    // The earlier state is kept and not assumed to be enabled, so a pause inside another pause
    // leaves recording off when the inner one ends. The destructor restores it on every way out of
    // the scope.
    UndoRecordingPause() : saved(UndoRecordingState) { UndoRecordingState = kUndoRecordingDisabled; }
    ~UndoRecordingPause() { UndoRecordingState = saved; }
    // A copy would put the saved state back a second time, possibly after the outer code had
    // changed it.
    UndoRecordingPause(const UndoRecordingPause&) = delete;
    UndoRecordingPause& operator=(const UndoRecordingPause&) = delete;

private:
    int32_t saved;
};

void StartShapeGroup(SHAPEDEF& shape, uint16_t tag, int32_t x, int32_t y)
{
    // The first two words place the origin and the last two are the horizontal and vertical
    // scales. 1000 per mille keeps the shape at its full size.
    const int32_t words[8] = {x, y, 0, 0, 0, 0, kShapeUnitScale, kShapeUnitScale};
    shape.AddGroupStart(tag, words, 0, 0, 0);
}

// The start point becomes the object's origin and the line is drawn relative to it, so dx and dy
// are lengths and not end coordinates. The width is added before the line and the stroke comes
// last, as it draws the path built up to that point.
void AddStrokedLine(SHAPEDEF& shape, int32_t x, int32_t y, int32_t width64, int32_t dx, int32_t dy)
{
    StartShapeGroup(shape, kPathStartObject, x, y);
    shape.AddLineWidth(width64);
    shape.AddRelLine(dx, dy);
    shape.AppendInstruction(kPathStroke, {});
}

void SaveLyricBaselineDefaults()
{
    for (const LyricBaselineKind& kind : kLyricBaselineKinds) {
        int16_t font = 0;
        int16_t size = 0;
        uint16_t effects = 0;
        GetDefaultFontSpec(kind.fontEntry, &font, &size, &effects);
        // The size comes from the default-font table, which therefore has to be filled before this
        // function runs.
        const int32_t step = kLyricLineStepPerPoint * size;
        for (int16_t verse = 1; verse <= kLyricBaselineCount; ++verse) {
            LyricBaseline record;
            record.offset = kFirstLyricBaseline - (verse - 1) * step;
            record.lyricNumber = verse;
            SaveLyricBaseline(record, kind.kind, 0, 0, verse, true);
        }
    }
}

void SaveTableDefaultWidth()
{
    // Only the first word carries a value; the other five are stored as zero.
    int16_t words[6] = {};
    words[0] = GlobalMusicSpacer.tableDefaultWidth;
    // An existing record is overwritten and a missing one created, so a second run does not add a
    // duplicate.
    if (OtherRecordExists(kDurationWidthTag, kDurationTableDefaultCmper, 0))
        SaveOtherRecord(kDurationWidthTag, kDurationTableDefaultCmper, 0, words);
    else
        CreateOtherRecord(kDurationWidthTag, kDurationTableDefaultCmper, words);
}

void SaveNewLayerPrefs()
{
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        LayerPrefs prefs{};
        prefs.restOffset = kNewLayerPrefs[layer].restOffset;
        prefs.flag = kNewLayerPrefs[layer].flag;
        prefs.Save(layer);
    }
}

void SaveClefMetatools()
{
    for (int16_t clef = 0; clef < kClefMetatoolCount; ++clef) {
        // Clef 0 gives '1' and clef 8 gives '9'. Clef 9 gives 'A' + (9 - 8 - 1) = 'A', and clef 17
        // gives 'I'. The extra -1 makes the letters start at A and not at B.
        const uint16_t key = clef <= kLastDigitClef ? uint16_t('1' + clef) : uint16_t('A' + (clef - kLastDigitClef - 1));
        METACLEF(clef).Save(key);
    }
}

void SaveDefaultFretInstrumentAndStyle()
{
    char name[kFretInstrumentNameSize] = {};
    FretInstrument instrument;
    // If the string is missing or empty, the instrument is still saved, under the name its
    // constructor gave it.
    if (LoadResString(kNewFretInstrumentNameId, name, int(sizeof name)) && name[0] != 0)
        instrument.SetName(name);
    instrument.SaveAs(kDefaultFretInstrumentId, true);

    FretStyle style;
    // The buffer is shared with the instrument, so its name is cleared before the style's name is
    // loaded.
    name[0] = 0;
    if (LoadResString(kNewFretStyleNameId, name, int(sizeof name)) && name[0] != 0)
        style.SetName(name);
    style.SaveAs(kDefaultFretStyleId, true);
}

void SaveScorePartDefinition()
{
    // A default definition is the score's: no name text, one copy, the
    // update-layout and visibility flags (0x0102), no practice instrument.
    SCPartDefinition definition;
    definition.partID = kScorePart;
    if (!definition.SetPartName(""))
        definition.Save();
}

}  // namespace

void SaveDefaultBaselines1010()
{
    Baseline chord;
    chord.offset = kChordBaseline;
    SaveBaseline(chord, kChordBaselineKind, 0, 0, true);
}

void SaveDefaultBaselines1011And1012()
{
    Baseline above;
    above.offset = kExpressionAboveBaseline;
    SaveBaseline(above, kBaselineExprAbove, 0, 0, true);
    Baseline below;
    below.offset = kExpressionBelowBaseline;
    SaveBaseline(below, kBaselineExprBelow, 0, 0, true);
}

// Builds three stroked lines inside one group, stores them as a shape and only then points the
// document's defaults at it. On either failure the function returns before touching
// DefaultMultiMeasRest, so the defaults cannot name a shape that was not stored.
bool CreateDefaultMultiMeasRestShape()
{
    const uint16_t number = NewShapeNumber();
    if (number == 0)
        return false;
    SHAPEDEF shape;
    StartShapeGroup(shape, kPathStartGroup, 0, 0);
    // The bar starts at -144 and runs 288 to the right, ending at 144. It is one inch long and
    // centred on the origin.
    AddStrokedLine(shape, -kRestBarHalfLength, 0, kRestBarWidth, 2 * kRestBarHalfLength, 0);
    AddStrokedLine(shape, -kRestBarHalfLength, kRestEndBottom, kRestEndWidth, 0, kRestEndLength);
    AddStrokedLine(shape, kRestBarHalfLength, kRestEndBottom, kRestEndWidth, 0, kRestEndLength);
    shape.AppendInstruction(kPathEndGroup, {});
    shape.AppendEnd();
    if (shape.Save(number) != number)
        return false;
    // All other multimeasure-rest settings go back to their defaults here; the shape number is set
    // afterwards so that the reset does not erase it.
    DefaultMultiMeasRest = MultiMeasRest();
    DefaultMultiMeasRest.shapeId = int16_t(number);
    SaveMultiMeasRestOptions(true);
    return true;
}

void CreateDefaultCustomLines()
{
    if (CustomLineExists(kWavyLineId))
        return;
    CustomLine line;
    CharacterLineInfo wavy;
    wavy.character = int16_t(TrillWiggleSymbol);
    // The character and its font are taken together from the current trill settings, so the line
    // is drawn with the glyph that the symbol number means in that font.
    const FONTSPEC font = EffectiveTrillWiggleFont();
    wavy.fontId = font.fontId;
    wavy.fontSize = font.size;
    wavy.fontEffects = int16_t(font.effects);
    wavy.baselineAdjust = kWavyLineBaselineAdjust;
    line.SetCharacter(wavy);
    line.Save(kWavyLineId);
    GlissandoLineStyle = int16_t(kWavyLineId);

    CustomLine solid;
    solid.SetSolid(kSolidLineWidth);
    solid.Save(kSolidLineId);
    TabSlideLineStyle = int16_t(kSolidLineId);
}

void CreateDefaultExtraCustomLine()
{
    // Zero means that no line has been chosen yet. Any other value is the document's own choice
    // and is kept.
    if (CustomLineLineStyle != 0)
        return;
    const uint16_t id = NewCustomLineID();
    if (id == 0)
        return;  // no free id: the option stays unset
    // A solid line with the first preset arrowhead at its end.
    CustomLine line;
    line.SetSolid(kArrowLineWidth);
    line.SetEndPointStyle(false, kPresetArrowheadEnd);
    line.SetEndPointData(false, kFirstPresetArrowhead);
    line.Save(id);
    // The option is set only after the line has been saved under its id.
    CustomLineLineStyle = int16_t(id);
}

void UseSystemPaperForPageFormats()
{
    StvPaper paper{};
    // Without a system paper both page formats keep the sizes they already had.
    if (!StvGetSystemPaper(&paper))
        return;
    // Tenths of a millimetre to VVPU (288 to the inch), nearest.
    const auto vvpu = [](LONG tenths) { return int32_t((int64_t(tenths) * 288 + 127) / 254); };
    // A4 is 2100 by 2970 tenths: (2100 * 288 + 127) / 254 = 2381 and (2970 * 288 + 127) / 254 =
    // 3368 VVPU. Adding 127, half the divisor, rounds to the nearest unit, and the 64-bit product
    // cannot overflow. Only width and height are written.
    for (PAGEFORMAT* format : {&ScorePageFormat, &PartsPageFormat.format}) {
        format->PageWidth = vvpu(paper.width);
        format->PageHeight = vvpu(paper.height);
    }
}

void InitNewDocumentContent()
{
    // Lives until the function returns, so every save below goes unrecorded.
    UndoRecordingPause noHistory;

    // An empty document loads as every default; the default-font table
    // comes from the program settings (the lyric lines below are spaced by
    // its lyric fonts).
    LoadDocumentOptions();
    InitDefaultFonts();
    // Has to follow the loading of the options, which would overwrite the sizes, and come before
    // the system and page below, which are laid out from ScorePageFormat.
    UseSystemPaperForPageFormats();

    StaffSpec staff;
    // The staff is stored first because the list slot and the playback record below refer to it by
    // number.
    staff.SaveStaff(kFirstStaff);
    INSTUSED slot;
    slot.inst = kFirstStaff;
    IULIST scoreList(kScoreIUList);
    scoreList.AppendSlot(slot);

    SC_StaffPlaySpec playSpec(kFirstInstrument);
    playSpec.Save(kFirstStaff);
    CreateFirstInstrument();

    SetDocumentLayerSetting(kNewDocumentLayerValue, kAllLayers);

    MSPEC measure;
    measure.ResetToDefaults();
    measure.SaveAsMeasure(kFirstMeasure);

    InitPlaceholderStaff();
    RebuildScratchStaffFrames(kFirstMeasure, kLastScratchMeasure);
    // Copied after the first staff was appended, so the reserved list holds that staff too.
    CopyInstListToReservedList(kScoreIUList);

    SaveLyricBaselineDefaults();
    SaveDefaultBaselines1010();
    SaveDefaultBaselines1011And1012();
    // The result is not needed: without a shape the fill goes on with the multimeasure-rest
    // defaults as loaded.
    CreateDefaultMultiMeasRestShape();
    SaveTableDefaultWidth();
    GetInstrumentListModel().Rebuild(0);
    SaveNewLayerPrefs();
    ApplyMusicSpacingOptions(DefaultMusicSpacingOptions);

    StaffSystemSpec system;
    // The end measure is exclusive: from 1 to 2 covers just measure 1.
    system.SetFromPageFormat(kFirstSystem, kFirstMeasure, kFirstMeasure + 1, ScorePageFormat);
    system.Save(kFirstSystem);
    PageSpec page;
    // Cleared first so that fields the page format does not set hold no leftover values.
    page.Clear();
    page.SetFromPageFormat(kFirstPage, kFirstSystem, ScorePageFormat);
    page.Save(kFirstPage);

    SaveDefaultFontsRecord();
    // Runs before the extra line asks for a new id. If that line were stored first and got id 1,
    // CreateDefaultCustomLines would take it for the wavy line and return early.
    CreateDefaultCustomLines();
    CreateDefaultExtraCustomLine();

    SaveClefMetatools();
    // A clef without a definition to change is skipped. The save follows the loop, so both resets
    // are stored together.
    for (const int32_t clef : kShapeClefs)
        if (ClefDef* definition = GetClefDefToChange(clef))
            definition->ResetToDefault(clef);
    SaveClefDefinitions();

    SaveDefaultFretInstrumentAndStyle();
    SaveScorePartDefinition();

    // Comes after the steps that set page sizes and line styles, so that the stored options
    // include them.
    SaveDocumentOptions();
    // Has to stay last, because a save after it could mark the new document as changed.
    SetCurrentDocumentDirty(kDocumentUnchanged);
}
