// The preference records that plug-ins read and change as fixed layouts:
// the layer options of one layer, one entry of the default-font table, the
// default tuplet definition, the chord symbol options, the program's general
// preferences and the document's music characters.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <initializer_list>
#include <utility>

#include "stv/plugins/edata.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/measures/timesig_change.h"
#include "velmar/midifile/midi_import_options.h"
#include "velmar/options/quantize_settings.h"
#include "velmar/options/chord_options.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/entry_draw_options.h"
#include "velmar/options/key_signature_options.h"
#include "velmar/options/music_char_options.h"
#include "velmar/records/notehead_options.h"
#include "velmar/options/repeat_bar_options.h"
#include "velmar/options/time_sig_options.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/options/default_fonts.h"
#include "velmar/records/fontspec.h"
#include "velmar/util/format_measurement.h"
#include "velmar/util/pitch_name.h"

namespace {

constexpr uint16_t kLayerOptionsTag = 163;  // old tag "LA", cmper = layer
constexpr int16_t kLayerPrefsCount = 4;
constexpr int kLayerFlagWord = 5;           // the flag word at byte 10
// The two flags in the next constant count only while this one is set; LayerPrefsData::Load
// enforces that.
constexpr int16_t kLayerFlagOwnRests = 0x0800;
constexpr int16_t kLayerFlagsNeedingOwnRests = 0x0400 | 0x0080;
constexpr uint16_t kDefaultFontsOptionTag = 38;
// The comparison number under which this file reads and writes the document's option records. The
// layer options are the exception, being keyed by layer.
constexpr uint16_t kPrefsOptionCmper = 0xFFFE;
// Three 16-bit words: font id, size and effects.
constexpr int32_t kFontEntryBytes = 6;

void PutWord(uint8_t* at, int16_t value)
{
    // Copying bytes allows any address. The chord layout needs this, as its words start at odd
    // offsets.
    std::memcpy(at, &value, sizeof(value));
}

int16_t GetWord(const uint8_t* at)
{
    int16_t value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

// Rewrites the listed words of an option record from the live options, only
// when the record exists; the other words keep their stored values.
void RewriteOptionWords(uint16_t tag, std::initializer_list<std::pair<int, int16_t>> words)
{
    OTHERBLOCK record{};
    if (!LoadOtherRecord(tag, kPrefsOptionCmper, 0, &record, nullptr))
        return;
    for (const auto& [word, value] : words)
        record.words[word] = value;
    SaveOtherRecord(tag, kPrefsOptionCmper, 0, &record);
}

// The table entry a key names; -1 outside the table (such a key reaches no
// record: Load and Save answer false and touch nothing).
int16_t KeyIndex(const EDataId& id, int16_t count)
{
    const int16_t index = id.SignedWord(0);
    return index >= 0 && index < count ? index : int16_t(-1);
}

}  // namespace

bool LayerPrefsData::Load(EDataId& at, EDataBuf& engine)
{
    const int16_t layer = KeyIndex(at, kLayerPrefsCount);
    if (layer < 0 || !engine.data || engine.size < recordSize)
        return false;
    OTHERBLOCK record{};
    // The result is not tested: a layer without a stored record loads as zeros and still answers
    // true.
    LoadOtherRecord(kLayerOptionsTag, uint16_t(layer), 0, &record, nullptr);
    int16_t flag = record.words[kLayerFlagWord];
    // Without 0x0800 the dependent bits 0x0400 and 0x0080 are hidden from the plug-in. A stored
    // 0x0480 is delivered as 0, while 0x0C80 passes unchanged. The stored record is not altered.
    if ((flag & kLayerFlagOwnRests) == 0)
        flag = int16_t(flag & ~kLayerFlagsNeedingOwnRests);
    PutWord(engine.data, record.words[0]);
    PutWord(engine.data + 2, flag);
    return true;
}

bool LayerPrefsData::Save(EDataId& at, EDataBuf& engine)
{
    const int16_t layer = KeyIndex(at, kLayerPrefsCount);
    if (layer < 0 || !engine.data || engine.size < recordSize)
        return false;
    OTHERBLOCK record{};
    record.words[0] = GetWord(engine.data);
    // The flag word is stored just as given. The dependent bits are masked on Load, so 0x0480
    // saved here reads back as 0.
    record.words[kLayerFlagWord] = GetWord(engine.data + 2);
    SaveOtherRecord(kLayerOptionsTag, uint16_t(layer), 0, &record);
    return true;
}

bool DefaultFontPrefsData::Load(EDataId& at, EDataBuf& engine)
{
    const int16_t entry = KeyIndex(at, int16_t(kDefaultFontCount));
    if (entry < 0 || !engine.data || engine.size < recordSize)
        return false;
    // The live table answers, not the stored record, so fonts changed in this session are seen at
    // once.
    const FONTSPEC& font = DefaultFonts[entry];
    PutWord(engine.data, font.fontId);
    PutWord(engine.data + 2, font.size);
    PutWord(engine.data + 4, int16_t(font.effects));
    return true;
}

bool DefaultFontPrefsData::Save(EDataId& at, EDataBuf& engine)
{
    const int16_t entry = KeyIndex(at, int16_t(kDefaultFontCount));
    if (entry < 0 || !engine.data || engine.size < recordSize)
        return false;
    const FONTSPEC wanted{GetWord(engine.data), GetWord(engine.data + 2), uint16_t(GetWord(engine.data + 4))};
    FONTSPEC& font = DefaultFonts[entry];
    // An unchanged entry ends here, which spares the reset of the standard fonts and the rewrite
    // of the stored record.
    if (font.fontId == wanted.fontId && font.size == wanted.size && font.effects == wanted.effects)
        return true;
    font = wanted;
    // Entry 0 also feeds the standard fonts. They are set up again after the assignment, so that
    // they can see the new font.
    if (entry == 0)
        InitStandardFonts();
    // The stored table holds two entries per incident.
    const int16_t incident = int16_t(entry * kFontEntryBytes / kOtherRecordSize);
    // The entry's byte position is split into incident and offset. With 12-byte records, entry 3
    // starts at byte 18, which is incident 1, offset 6.
    const int32_t offset = entry * kFontEntryBytes % kOtherRecordSize;
    OTHERBLOCK record{};
    // The record is read before it is changed because another entry shares it; writing a fresh
    // block would wipe that neighbour.
    LoadOtherRecord(kDefaultFontsOptionTag, kPrefsOptionCmper, incident, &record, nullptr);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(record.words) + offset;
    PutWord(bytes, wanted.fontId);
    PutWord(bytes + 2, wanted.size);
    PutWord(bytes + 4, int16_t(wanted.effects));
    SaveOtherRecord(kDefaultFontsOptionTag, kPrefsOptionCmper, incident, &record);
    return true;
}

// Chord preferences, packed without alignment: the style byte, then five
// 16-bit words.
bool ChordPrefsData::Load(EDataId&, EDataBuf& engine)
{
    if (!engine.data || engine.size < recordSize)
        return false;
    // The style is cut to one byte here and read back unsigned by Save, so values from 0 to 255
    // survive the round trip. The words then follow at offsets 1, 3, 5, 7 and 9, making 11 bytes
    // in all.
    engine.data[0] = uint8_t(chordStyle);
    PutWord(engine.data + 1, useSimpleChordSpelling ? 1 : 0);
    PutWord(engine.data + 3, defChordAlignment);
    PutWord(engine.data + 5, sharpLift);
    PutWord(engine.data + 7, flatLift);
    PutWord(engine.data + 9, naturalLift);
    return true;
}

bool ChordPrefsData::Save(EDataId&, EDataBuf& engine)
{
    if (!engine.data || engine.size < recordSize)
        return false;
    chordStyle = int16_t(engine.data[0]);
    // Any nonzero word turns the switch on, and the stored option word is then written as exactly
    // 1 or 0.
    useSimpleChordSpelling = GetWord(engine.data + 1) != 0;
    defChordAlignment = GetWord(engine.data + 3);
    sharpLift = GetWord(engine.data + 5);
    flatLift = GetWord(engine.data + 7);
    naturalLift = GetWord(engine.data + 9);
    // The live values are all set by now, and the records take their words from them. These
    // options are spread over three records; one that does not exist is passed over, while the
    // live change still holds.
    RewriteOptionWords(51, {{3, sharpLift}, {4, flatLift}, {5, naturalLift}});
    RewriteOptionWords(58, {{5, defChordAlignment}});
    RewriteOptionWords(59, {{0, chordStyle}, {1, int16_t(useSimpleChordSpelling ? 1 : 0)}});
    return true;
}

namespace {

constexpr uint16_t kTupletDefinitionOptionTag = 70;
constexpr int32_t kTupletDefinitionWords = 15;
constexpr int32_t kTupletFlagWord = 4;
constexpr int16_t kTupletDefinitionIncidents = 3;

// The stored definition's fifteen words (zeros where nothing is stored).
void LoadTupletDefinition(int16_t words[18])
{
    // Three incidents of six words make 18, three more than the definition uses. Clearing them
    // first means that an incident with no record reads as zeros.
    std::memset(words, 0, 18 * sizeof(int16_t));
    for (int16_t incident = 0; incident < kTupletDefinitionIncidents; ++incident)
        LoadOtherRecord(kTupletDefinitionOptionTag, kPrefsOptionCmper, incident, words + incident * 6, nullptr);
}

}  // namespace

bool TupletPrefsData::Load(EDataId& at, EDataBuf& engine)
{
    if (!engine.data || engine.size < recordSize)
        return false;
    int16_t words[18];
    LoadTupletDefinition(words);
    // Older plug-ins knew an entry field there, which nothing supplies.
    if (at.version < kEDataTupletFlagVersion)
        words[kTupletFlagWord] = 0;
    // Fifteen words, 30 bytes, go to the plug-in. The last three words of the third incident stay
    // behind.
    std::memcpy(engine.data, words, size_t(kTupletDefinitionWords) * sizeof(int16_t));
    return true;
}

bool TupletPrefsData::Save(EDataId&, EDataBuf& engine)
{
    if (!engine.data || engine.size < recordSize)
        return false;
    int16_t words[18];
    // The stored words are loaded first so that those the plug-in cannot set, the flag word and
    // the three beyond the fifteenth, go back unchanged.
    LoadTupletDefinition(words);
    // Every word but the tuplet flag word, which stays as it was.
    for (int32_t word = 0; word < kTupletDefinitionWords; ++word) {
        if (word != kTupletFlagWord)
            words[word] = GetWord(engine.data + word * 2);
    }
    for (int16_t incident = 0; incident < kTupletDefinitionIncidents; ++incident)
        SaveOtherRecord(kTupletDefinitionOptionTag, kPrefsOptionCmper, incident, words + incident * 6);
    // Incidents from 3 on are removed, which leaves the definition with exactly the three records
    // that LoadTupletDefinition reads.
    DeleteOtherRecords(kTupletDefinitionOptionTag, kPrefsOptionCmper, kTupletDefinitionIncidents,
                       kIncidentAfterLast);
    return true;
}

// ---- General preferences ------------------------------------------------------------

namespace {

int16_t Flag(bool on)
{
    return on ? int16_t(1) : int16_t(0);
}

int32_t GetLong(const uint8_t* at)
{
    int32_t value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

void PutLong(uint8_t* at, int32_t value)
{
    std::memcpy(at, &value, sizeof(value));
}

// The layout-update switches the five recalculation fields name, in field
// order from byte 46 on.
constexpr int32_t kRecalcOptions[] = {kOptionReflowSystemsOverPages, kOptionRefillSystems,
                                      kOptionKeepMeasureLocks, kOptionRebreakAllSystems,
                                      kOptionAutoUpdateLayout};
// Five words from here fill bytes 46 to 55, right up to the field at 56. A sixth switch in the
// list would overwrite that field.
constexpr int32_t kRecalcFirstOffset = 46;

}  // namespace

bool GeneralPrefsData::Load(EDataId&, EDataBuf& engine)
{
    if (!engine.data || engine.size < recordSize)
        return false;
    uint8_t* at = engine.data;
    // Not every word has a setting behind it: 18, 24 and 58 are never filled below. Clearing the
    // buffer first makes them read as zero instead of leaving old buffer contents there.
    std::memset(at, 0, size_t(recordSize));
    const QuantizeSettings& q = GetQuantizeSettings();
    const MidiImportOptions& import = GetMidiImportOptions();
    PutWord(at + 0, int16_t(q.xpandMins));
    PutWord(at + 2, Flag(q.noVoice2));
    PutWord(at + 4, Flag(q.softEbeats));
    // The two import settings are numbers, not bools, and come from a different object than the
    // fields around them. They are reduced to 1 or 0 in both directions.
    PutWord(at + 6, Flag(import.tdialCap != 0));
    PutWord(at + 8, Flag(q.captureVelocity));
    PutWord(at + 10, Flag(q.captureDurations));
    PutWord(at + 12, Flag(import.mexprCap != 0));
    PutWord(at + 14, int16_t(q.resolution));
    PutWord(at + 16, int16_t(q.fqMode));
    PutWord(at + 20, q.fqTemper);
    PutWord(at + 22, int16_t(q.splitKeyNumber));
    PutWord(at + 26, int16_t(rebarStopFlags));
    PutWord(at + 28, Flag(rebeamOnRebar));
    PutWord(at + 30, int16_t(GetMeasurementUnit()));
    // This is the one four-byte field, covering bytes 32 to 35; the next word therefore starts at
    // 36.
    PutLong(at + 32, UndoRecordingState);
    PutWord(at + 36, Flag(rebarWhenTimeSigChanged));
    PutWord(at + 38, GetShowPitchNames());
    PutWord(at + 40, GetMiddleCOctaveOffset());
    PutWord(at + 42, Flag(GetProgramOption(kOptionShowDefaultStaffNames) != 0));
    PutWord(at + 44, Flag(showDefaultGroupNames));
    // Switch i sits at 46 + 2 * i, so the last one, i = 4, is at byte 54. Save walks the same
    // list, which keeps both directions in step.
    for (size_t i = 0; i < std::size(kRecalcOptions); ++i)
        PutWord(at + kRecalcFirstOffset + 2 * i, Flag(GetProgramOption(kRecalcOptions[i]) != 0));
    PutWord(at + 56, Flag(q.useFloatQuantInEntryMover));
    PutWord(at + 60, Flag(redrawActiveWindowOnly));
    PutWord(at + 62, Flag(q.dottedRestsAreLegal));
    return true;
}

bool GeneralPrefsData::Save(EDataId&, EDataBuf& engine)
{
    // The size is checked before the first assignment, so a short buffer changes no setting at
    // all.
    if (!engine.data || engine.size < recordSize)
        return false;
    const uint8_t* at = engine.data;
    // These references are to the live settings, so each assignment below takes effect at once.
    // Words 18, 24 and 58 of the buffer are ignored.
    QuantizeSettings& q = GetQuantizeSettings();
    MidiImportOptions& import = GetMidiImportOptions();
    q.xpandMins = GetWord(at + 0);
    q.noVoice2 = GetWord(at + 2) != 0;
    q.softEbeats = GetWord(at + 4) != 0;
    import.tdialCap = GetWord(at + 6) != 0 ? 1 : 0;
    q.captureVelocity = GetWord(at + 8) != 0;
    q.captureDurations = GetWord(at + 10) != 0;
    import.mexprCap = GetWord(at + 12) != 0 ? 1 : 0;
    q.resolution = GetWord(at + 14);
    q.fqMode = GetWord(at + 16);
    q.fqTemper = GetWord(at + 20);
    q.splitKeyNumber = GetWord(at + 22);
    rebarStopFlags = uint16_t(GetWord(at + 26));
    rebeamOnRebar = GetWord(at + 28) != 0;
    // A unit the measurement fields do not know would leave them without a
    // scale: such a value keeps the current unit.
    const int16_t unit = GetWord(at + 30);
    // Both ends of the range are accepted. Any value outside it is dropped without failing the
    // call, and the remaining fields are still applied.
    if (unit >= kUnitCurrent && unit <= kUnitThirtySixVvpu)
        SetMeasurementUnit(MeasurementUnit(unit));
    UndoRecordingState = GetLong(at + 32);
    rebarWhenTimeSigChanged = GetWord(at + 36) != 0;
    SetShowPitchNames(GetWord(at + 38));
    SetMiddleCOctaveOffset(GetWord(at + 40));
    SetProgramOption(kOptionShowDefaultStaffNames, GetWord(at + 42) != 0 ? 1 : 0);
    showDefaultGroupNames = GetWord(at + 44) != 0;
    for (size_t i = 0; i < std::size(kRecalcOptions); ++i)
        SetProgramOption(kRecalcOptions[i], GetWord(at + kRecalcFirstOffset + 2 * i) != 0 ? 1 : 0);
    q.useFloatQuantInEntryMover = GetWord(at + 56) != 0;
    redrawActiveWindowOnly = GetWord(at + 60) != 0;
    q.dottedRestsAreLegal = GetWord(at + 62) != 0;
    return true;
}

// ---- Music characters ------------------------------------------------------------------

namespace {

// One 16-bit field of the music-character record: where it sits, the option
// word that keeps it and the live value (a byte for the straight-flag
// switch).
struct MusicCharField {
    int16_t offset;
    // A field's tag must also appear in kMusicCharOptionOrder. Otherwise Save would change the
    // live value but never write it to its option record.
    uint16_t optionTag;
    int16_t word;
    // Points straight at the variable in use, so LiveValue and SetLiveValue need no case for each
    // field. The size of the target must match isByte: two bytes are copied unless it is set.
    void* live;
    bool isByte = false;
};

// The stem lift takes four bytes, 104 to 107, which is why the field table jumps from 102 to 108.
// It is handled apart from the table, whose fields are 16 bits wide.
constexpr int32_t kStemLiftOffset = 104;
constexpr uint16_t kStemLiftOption = 79;
// The option records a Save rewrites, in this order.
constexpr uint16_t kMusicCharOptionOrder[] = {19, 20, 21, 22, 23, 24, 25, 37, 52, 55,
                                              56, 57, 58, 60, 79, 87, 88, 89, 90};

// The time signature options in force for the current score or part.
TimeSigOptions& LiveTimeSigOptions()
{
    // The address tells which of the two objects is in force, and that object itself is returned
    // so that Save can write through it.
    return &CurrentTimeSigOptions() == &ScoreTimeSigOptions ? ScoreTimeSigOptions : PartTimeSigOptions;
}

// The array size is a template parameter so that the assertion below can compare it with the
// number of rows during compilation.
template <size_t N>
void FillMusicCharFields(MusicCharField (&fields)[N])
{
    // The table is built anew on each call, because some addresses depend on the moment: the time
    // signature options may belong to the score or to a part.
    MusicCharsPrefs& c = GetMusicCharsPrefs();
    EntryDrawOptions& e = DocEntryDrawOptions;
    // Each row gives the byte offset in the plug-in's record, the option tag, the word within that
    // option and the live variable. The row {8, 24, 3, ...}, for example, links bytes 8 and 9 with
    // word 3 of option 24.
    const MusicCharField table[] = {
        {0, 20, 1, &symQuartHead},
        {2, 20, 2, &symHalfHead},
        {4, 20, 3, &symWholeHead},
        {6, 20, 4, &symDwholeHead},
        {8, 24, 3, &c.symOteRest},
        {10, 23, 3, &c.symSxRest},
        {12, 23, 2, &c.symTRest},
        {14, 23, 1, &c.symSRest},
        {16, 23, 0, &c.symERest},
        {18, 22, 5, &c.symQRest},
        {20, 22, 4, &c.symHRest},
        {22, 22, 3, &c.symWRest},
        {24, 22, 2, &c.symDwRest},
        {26, 23, 4, &c.symDefMeasRest},
        {28, 21, 5, &c.symFlgUp},
        {30, 22, 0, &c.symFlgDn},
        {32, 24, 1, &c.symFlg2Up},
        {34, 24, 2, &c.symFlg2Dn},
        {36, 19, 0, &c.symFlg16Up},
        {38, 19, 1, &c.symFlg16Dn},
        {40, 89, 0, &c.symFlgStUp},
        {42, 89, 1, &c.symFlgStDn},
        {44, 20, 5, &symNatural},
        {46, 21, 0, &symFlat},
        {48, 21, 1, &symSharp},
        {50, 21, 3, &symDblFlat},
        {52, 21, 2, &symDblSharp},
        {54, 52, 0, &symPNatural},
        {56, 52, 1, &symPFlat},
        {58, 52, 2, &symPSharp},
        {60, 52, 4, &symPDblFlat},
        {62, 52, 3, &symPDblSharp},
        {64, 25, 0, &symChordNatural},
        {66, 25, 1, &symChordFlat},
        {68, 25, 2, &symChordSharp},
        {70, 25, 3, &symChordDflat},
        {72, 25, 4, &symChordDsharp},
        {74, 60, 0, &symKeysigNatural},
        {76, 60, 1, &symKeysigFlat},
        {78, 60, 2, &symKeysigSharp},
        {80, 60, 3, &symKeysigDblFlat},
        {82, 60, 4, &symKeysigDblSharp},
        {84, 56, 0, &c.symSlashBar},
        {86, 56, 1, &c.symQuartSlash},
        {88, 56, 2, &c.symHalfSlash},
        {90, 56, 3, &c.symWholeSlash},
        {92, 56, 4, &c.symDwholeSlash},
        {94, 57, 0, &c.symOneBarRepeat},
        {96, 57, 1, &c.symTwoBarRepeat},
        {98, 21, 4, &e.symDot},
        {100, 37, 2, &GetRepeatBarOptions().repeatForwardDotChar},
        {102, 56, 5, &LiveTimeSigOptions().symPlusForTimeSig},
        {108, 58, 0, &e.drop8thRest},
        {110, 58, 1, &e.drop16thRest},
        {112, 58, 2, &e.drop32ndRest},
        {114, 55, 3, &e.drop64thRest},
        {116, 55, 4, &e.drop128thRest},
        {118, 87, 0, &c.flgUpHadj},
        {120, 87, 1, &c.flgDnHadj},
        {122, 87, 2, &c.flg2UpHadj},
        {124, 87, 3, &c.flg2DnHadj},
        {126, 87, 4, &c.flg16UpHadj},
        {128, 87, 5, &c.flg16DnHadj},
        {130, 89, 2, &c.flgStUpHadj},
        {132, 89, 3, &c.flgStDnHadj},
        {134, 88, 0, &c.flgUpVadj},
        {136, 88, 1, &c.flgDnVadj},
        {138, 88, 2, &c.flg2UpVadj},
        {140, 88, 3, &c.flg2DnVadj},
        {142, 88, 4, &c.flg16UpVadj},
        {144, 88, 5, &c.flg16DnVadj},
        {146, 89, 4, &c.flgStUpVadj},
        {148, 89, 5, &c.flgStDnVadj},
        {150, 90, 0, &c.uFlagSepar},
        {152, 90, 1, &c.uFlagExtra},
        {154, 57, 5, &e.quartSlashLift},
        {156, 57, 4, &e.slashStemOffset},
        {158, 57, 3, &e.halfSlashStemOffset},
        {160, 60, 5, &c.twoBarRepeatNumberOffset},
        {162, 19, 2, &c.straightFlags, true},
    };
    // A row added or removed without changing kMusicCharFieldCount stops the build here, before
    // the copy could run past the array or leave entries unfilled.
    static_assert(std::size(table) == N);
    std::copy(std::begin(table), std::end(table), fields);
}

// The 52 words from offset 0 to 102 and the 28 from 108 to 162.
constexpr size_t kMusicCharFieldCount = 80;

int16_t LiveValue(const MusicCharField& field)
{
    // A byte field is widened without a sign, so it reads as 0 to 255.
    if (field.isByte)
        return int16_t(*static_cast<uint8_t*>(field.live));
    int16_t value;
    std::memcpy(&value, field.live, sizeof(value));
    return value;
}

void SetLiveValue(const MusicCharField& field, int16_t value)
{
    // Just the low byte is kept: 0x0101 is stored as 1, and 0x0100 as 0. Copying two bytes here
    // would overwrite whatever follows the switch in memory.
    if (field.isByte)
        *static_cast<uint8_t*>(field.live) = uint8_t(value);
    else
        std::memcpy(field.live, &value, sizeof(value));
}

}  // namespace

bool MusicCharsPrefsData::Load(EDataId&, EDataBuf& engine)
{
    if (!engine.data || engine.size < recordSize)
        return false;
    MusicCharField fields[kMusicCharFieldCount];
    FillMusicCharFields(fields);
    // Together with the stem lift, the fields cover bytes 0 to 163 without a gap, so the buffer
    // needs no clearing first.
    for (const MusicCharField& field : fields)
        PutWord(engine.data + field.offset, LiveValue(field));
    PutLong(engine.data + kStemLiftOffset, DocEntryDrawOptions.defStemLift);
    return true;
}

bool MusicCharsPrefsData::Save(EDataId&, EDataBuf& engine)
{
    if (!engine.data || engine.size < recordSize)
        return false;
    MusicCharField fields[kMusicCharFieldCount];
    FillMusicCharFields(fields);
    // All live values are set before any record is touched, because the records below are filled
    // from the live values. A byte field is therefore stored as narrowed, not as the plug-in
    // passed it.
    for (const MusicCharField& field : fields)
        SetLiveValue(field, GetWord(engine.data + field.offset));
    const int32_t stemLift = GetLong(engine.data + kStemLiftOffset);
    DocEntryDrawOptions.defStemLift = stemLift;
    // Each option record that exists takes the words the record assigns to
    // it; its other words keep their stored values.
    for (const uint16_t tag : kMusicCharOptionOrder) {
        OTHERBLOCK record{};
        // An option with no stored record is skipped, not created; its live values have changed
        // all the same.
        if (!LoadOtherRecord(tag, kPrefsOptionCmper, 0, &record, nullptr))
            continue;
        // The fields of one option are scattered through the table, so the whole table is searched
        // for each tag. Gathering them this way writes each record once.
        for (const MusicCharField& field : fields)
            if (field.optionTag == tag)
                record.words[field.word] = LiveValue(field);
        // No table row carries this tag, so the two words of the stem lift are filled in here.
        if (tag == kStemLiftOption) {
            // The high half goes to word 0 and the low half to word 1: 0x00012345 becomes 0x0001
            // and 0x2345. The unsigned cast makes the split work on the plain bits, so -2 becomes
            // 0xFFFF and 0xFFFE.
            record.words[0] = int16_t(uint32_t(stemLift) >> 16);
            record.words[1] = int16_t(uint32_t(stemLift) & 0xFFFF);
        }
        SaveOtherRecord(tag, kPrefsOptionCmper, 0, &record);
    }
    return true;
}
