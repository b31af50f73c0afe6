// The record exports on a plug-in's bytes: byte 0 chooses the export (low
// three bits, 0-5: load, save, create, delete, previous, next) and whether
// the buffer is null (bit 7); bytes 1-4 the tag (first character first),
// 5-12 the key, 13-16 the interface version (little-endian); the rest is the
// plug-in's buffer, of exactly that size. The document holds a few records
// of the plain kinds, one of each converted kind and of the kinds with
// layouts of their own for the exports to find, and the option records the
// program's new document stores. Nothing may be read or
// written outside the key and the buffer, and a failed call leaves the key
// alone.
//
// Making the document and its records is most of an input's work, so the
// document is kept for the next input whenever that input finds it as a new
// one would be: the plug-in's edits are undone, the history they left is
// dropped, and the document's row, option globals, default fonts, selection
// and message boxes are put back as they were when the set-up ended. When
// the record store's figures show that something besides the records stayed
// (undo takes back records, not every row or block made for them), the next
// input gets a new document instead.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>

#include "fuzz_support.h"
#include "stv/plugins/plugin_records.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_files.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/current_state.h"
#include "velmar/measures/timesig_change.h"
#include "velmar/midifile/midi_import_options.h"
#include "velmar/options/quantize_settings.h"
#include "velmar/util/format_measurement.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/db/document_hooks.h"
#include "velmar/db/document_table.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/edoc_rec.h"
#include "velmar/db/file_list.h"
#include "velmar/options/default_font_table.h"
#include "win32/winuser.h"
#include "velmar/records/entryrec.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/expression_defs.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/layout/gfhold.h"
#include "velmar/options/document_options.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/group_spec.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/layout/tuplet_def.h"
#include "velmar/playback/midi_event_record.h"
#include "velmar/entry/performance_data.h"
#include "velmar/records/play_specs.h"
#include "velmar/plugins/plugin_call_guard.h"
#include "velmar/records/articulation_assign.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/records/repeat_records.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/text/lyric_assign.h"
#include "velmar/records/text_block.h"

namespace {

constexpr size_t kHeaderBytes = 17;

// The program's own preferences, which no document holds and no undo puts
// back: the general preferences a plug-in saves set them. Each input gets
// them as a fresh process has them, so that what an input does never
// depends on the inputs run before it.
class ProgramPreferences {
public:
    static ProgramPreferences Take()
    {
        ProgramPreferences taken;
        for (int32_t i = 0; i < kProgramOptionCount; ++i)
            taken.options[size_t(i)] = GetProgramOptionValue(i);
        taken.quantize = GetQuantizeSettings();
        taken.import = GetMidiImportOptions();
        taken.unit = GetMeasurementUnit();
        taken.undoRecording = UndoRecordingState;
        taken.rebarStops = rebarStopFlags;
        taken.rebeam = rebeamOnRebar;
        taken.rebarOnTimeSig = rebarWhenTimeSigChanged;
        taken.groupNames = showDefaultGroupNames;
        taken.activeOnly = redrawActiveWindowOnly;
        return taken;
    }

    void Put() const
    {
        for (int32_t i = 0; i < kProgramOptionCount; ++i)
            SetProgramOptionValue(i, options[size_t(i)]);
        GetQuantizeSettings() = quantize;
        GetMidiImportOptions() = import;
        SetMeasurementUnit(unit);
        UndoRecordingState = undoRecording;
        rebarStopFlags = rebarStops;
        rebeamOnRebar = rebeam;
        rebarWhenTimeSigChanged = rebarOnTimeSig;
        showDefaultGroupNames = groupNames;
        redrawActiveWindowOnly = activeOnly;
    }

private:
    int32_t options[kProgramOptionCount] = {};
    QuantizeSettings quantize{};
    MidiImportOptions import{};
    MeasurementUnit unit{};
    int32_t undoRecording = 0;
    uint16_t rebarStops = 0;
    bool rebeam = false;
    bool rebarOnTimeSig = false;
    bool groupNames = false;
    bool activeOnly = false;
};

// One or two records of each kind with a layout of its own.
void StoreOwnLayoutKinds(int32_t entry)
{
    TEXTBLOCK block;
    block.textTag = 2003;
    block.Save(1);
    SMARTSHAPE shape(kSmartShapeSlurUp, 0);
    shape.Save(1, false, 0);
    for (int16_t page = 1; page <= 2; ++page) {
        PageSpec spec;
        spec.percent = 100;
        spec.Save(page);
    }
    MeasNumbRegion region;
    region.startMeas = 1;
    region.endMeas = 5;
    region.region = 1;
    region.Save(0);
    SC_StaffPlaySpec(1).Save(1);
    SHAPEDEF definition;
    const PATHINST instruction{0x7374, 2, 2, 0, 0};
    PATHDATA words[2] = {};
    definition.SetLists(&instruction, 1, words, 2);
    definition.Save(2);
    MidiEventRecord event;
    event.Set(0, 0xB0, 7, 90);
    SaveMidiExpression(event, 1, 1, kMidiExpressionAppend);
    ChordAssign chord;
    chord.Create(1, 1);
    GroupSpec group;
    group.startInst = 1;
    group.endInst = 1;
    group.Save(1, 0);
    if (!entry)
        return;
    TupletDef().CreateForEntry(entry);
    ArticAssign artic;
    artic.imrkdef = 1;
    artic.Create(entry);
    SaveText(2002, 1, "la la-lo");
    LyricAssign lyric;
    lyric.rawTextNum = 1;
    lyric.syll = 1;
    SaveLyricAssign(lyric, 1106, entry, kLyricAssignAppend, false);
    PerformanceData performance;
    SavePerformanceData(&performance, entry, kPerformanceDataNewIncident);
}

// Staff 1 in the score's staff list with two rests in measure 1, so that
// keys naming an entry (older chord symbols) find one, and the chord the
// own-layout kinds store sits at the first.
void StoreEntriesOfStaffOne()
{
    INSTUSED slot;
    slot.inst = 1;
    CreateOtherRecords(kInstUsedTag, 0, 2, &slot);
    TGRAF frame;
    for (int i = 0; i < 2; ++i) {
        TENTRY entry;
        entry.notatedDuration = 1024;
        entry.flags = uint32_t(kEntryValid) | uint32_t(kEntryRestAtLayerPosition);
        frame.AppendEntryCopy(entry);
    }
    frame.CalcElapsedAndDurations(0);
    SaveTGF(&frame, 1, 1, 0, nullptr, 0, false, false, 0);
}

void StoreFewRecords()
{
    // Two incidents under each of two cmpers of one plain kind, stored a
    // cmper at a time; one incident under each of four cmpers (pairs) of two
    // more kinds.
    OTHERBLOCK blocks[4];
    for (int16_t i = 0; i < 4; ++i)
        blocks[i] = OTHERBLOCK{{i, 1, 2, 3, 4, 5}};
    SaveOtherRecords(40, 1, 0, 2, blocks);
    SaveOtherRecords(40, 2, 0, 2, blocks + 2);
    for (int16_t i = 0; i < 4; ++i) {
        SaveOtherRecord(163, uint16_t(i), 0, &blocks[i]);
        const DETAILBLOCK detail{{i, 1, 2, 3, 4}};
        SaveDetailRecord(1040, 1, uint16_t(i + 1), 0, &detail);
    }
    // One record of each converted kind: measures, a staff and its system,
    // an expression, a frame holder, repeats with a pass list, a text, an
    // array and a text repeat style.
    for (int m = 0; m < 3; ++m) {
        MSPEC spec;
        spec.ResetToDefaults();
        spec.Append();
    }
    StaffRecord staff;
    staff.Save(1);
    StaffSystemSpec system;
    system.mestart = 1;
    system.mend = 3;
    system.Save(1);
    MEASEXPRASSIGN assign;
    assign.dynumber = 1;
    assign.staffAssign = 1;
    assign.SaveNew(1);
    GFHOLD holder;
    holder.frames[0] = 1;
    holder.Save(1, 1);
    RepeatBack back;
    back.Save(2);
    RepeatEndingStart ending;
    ending.Save(2);
    const int16_t passes[3] = {1, 2, 0};
    SaveOtherArrayData(206, 2, 0, passes, sizeof passes, true);
    TextRepeatAssign textRepeat;
    textRepeat.Save(1, -1);
    SaveText(2004, 1, "^nfx(3)name");
    const int16_t values[4] = {5, 6, 7, 0};
    SaveOtherArrayData(163, 5, 0, values, sizeof values, true);
    const OTHERBLOCK style{{1, 2, 3, 12, 0, 0}};
    SaveOtherRecord(244, 1, 0, &style);
    SaveOtherArrayData(244, 1, 1, passes, sizeof passes, true);
    TextExprDef definition;
    definition.Save(1);
    SaveOtherString(241, 1, 3, "a description");
    ShapeExprDef shape;
    shape.Save(1);
    StaffStyleRecord staffStyle;
    staffStyle.Reset();
    staffStyle.Save(1);
    const OTHERBLOCK placement{{1, 2, 0, 0, 0, 0}};
    SaveOtherRecord(207, 1, 0, &placement);
    StoreEntriesOfStaffOne();
    const int32_t entry = CreateEntry();
    const DETAILBLOCK detail{{1, 2, 3, 4, 5}};
    if (entry)
        CreateEntryDetailRecord(1021, entry, &detail);
    StoreOwnLayoutKinds(entry);
}

// How often the options were loaded through the document hooks while a
// SetUpDocument undoes an input's edits (an undone option edit reloads them).
int32_t OptionLoadsDuringUndo = 0;
void (*OptionLoadsOfTheProgram)() = nullptr;

void LoadOptionsCounted()
{
    ++OptionLoadsDuringUndo;
    OptionLoadsOfTheProgram();
}

// The most changes an input's undo takes back before the next input is given
// a new document instead.
constexpr int32_t kMostChangesWorthUndoing = 64;

// What the record store's own statistics say of each record list (the undo
// history apart): the bytes it takes and, for the lists quick to count, the
// objects it holds. A number, cmper, row or block an input left behind, even
// empty, takes bytes of its own (the records themselves are undo's to bring
// back); the tag lists, whose every walk visits each manager, are only
// measured.
struct StoreFigures {
    int32_t figures[6][2] = {};

    static StoreFigures OfCurrentDocument()
    {
        StoreFigures result;
        const eDocRec* doc = GetDocumentList().GetCurrentDocRec();
        if (!doc)
            return result;
        int i = 0;
        const auto take = [&result, &i](const auto& list, bool count) {
            result.figures[i][0] = list.GetMemorySize();
            result.figures[i][1] = count ? list.CountObjects() : 0;
            ++i;
        };
        take(doc->GetOtherTagList(), false);
        take(doc->GetDetailTagList(), false);
        take(doc->GetEntryRecordList(), true);
        take(doc->GetTextTagList(), true);
        take(doc->GetGraphicList(), true);
        take(doc->GetPresetList(), true);
        return result;
    }
    bool operator==(const StoreFigures& other) const
    {
        return std::memcmp(figures, other.figures, sizeof figures) == 0;
    }
};

// The set-up document, made for an input run when there is none and kept
// for the inputs after it as long as each input's undo brings it back.
class SetUpDocument {
public:
    SetUpDocument()
    {
        {
            // The records are there before the plug-in runs, as those of a
            // file opened: the open keeps no history of them. A document
            // holds its option records, as the program's new document
            // stores them.
            const stv_fuzz::UndoRecordingOff undoOff;
            StoreFewRecords();
            SaveDocumentOptions();
        }
        number = CurrentDocumentNumber;
        GetDocumentRecord(row, number);
        figures = StoreFigures::OfCurrentDocument();
        std::copy(std::begin(DefaultFonts), std::end(DefaultFonts), std::begin(fonts));
        VELMARFILE listed;
        uint16_t id = 0;
        const bool namesFiles = NextGraphicFile(&listed, &id) || (id = 0, NextPresetFile(&listed, &id));
        // The bringing back deletes every file and history an input leaves:
        // a set-up with its own would lose them, and every input after the
        // first would run on something else.
        if (namesFiles || GetLastUndoTransactionNumber() != 0) {
            std::fprintf(stderr, "fuzz harness: the set-up document names files or keeps a history\n");
            std::abort();
        }
    }
    SetUpDocument(const SetUpDocument&) = delete;
    SetUpDocument& operator=(const SetUpDocument&) = delete;

    // Whether the last input left the record store as the set-up made it,
    // and nothing since made another document current (as another harness
    // run in the same process does).
    bool IsBack() const { return back && CurrentDocumentNumber == number; }

    // What a fresh document would give the input besides its records.
    void BeginInput()
    {
        back = false;
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
        std::copy(std::begin(fonts), std::end(fonts), std::begin(DefaultFonts));
        if (GetDocumentHooks().restoreSelection)
            GetDocumentHooks().restoreSelection(row);
    }

    // Back to the state the set-up left.
    void EndInput()
    {
        // The files the lists merely name go, as a close deletes them.
        VELMARFILE kept;
        uint16_t id = 0;
        while (NextGraphicFile(&kept, &id)) {
            if (!IsKeptFileOf(kept.GetPath(), number))
                kept.Delete();
        }
        id = 0;
        while (NextPresetFile(&kept, &id)) {
            if (!IsKeptFileOf(kept.GetPath(), number))
                kept.Delete();
        }
        const bool changed = GetLastUndoTransactionNumber() != 0;
        // Undoing many changes costs more than a new document (a run of
        // created incidents goes one at a time): such an input leaves the
        // document to be closed as it is, as a fresh one would be.
        const eDocRec* doc = GetDocumentList().GetCurrentDocRec();
        if (!doc || doc->GetUndoTransactionList().CountRecords() > kMostChangesWorthUndoing) {
            StvClearMessageBoxLog();
            StvClearMessageBoxScript();
            return;
        }
        // Whether the last step undone, after which the records are the
        // set-up's, reloaded the options itself.
        bool reloadedAtTheEnd = false;
        void (*&loadOptions)() = GetDocumentHooks().loadOptions;
        OptionLoadsOfTheProgram = loadOptions;
        if (loadOptions)
            loadOptions = LoadOptionsCounted;
        for (;;) {
            OptionLoadsDuringUndo = 0;
            if (!UndoLastTransaction())
                break;
            reloadedAtTheEnd = OptionLoadsDuringUndo != 0;
        }
        loadOptions = OptionLoadsOfTheProgram;
        ClearAllUndoHistories();
        // Undo takes back records, not everything a change made for them (a
        // cmper of a per-part kind stays held once a part's list was made
        // under it): a store that differs from the set-up's in any figure is
        // not used again, and the next input gets a new document.
        back = StoreFigures::OfCurrentDocument() == figures;
        if (!back) {
            // Closed before the next input as it is, as a fresh one would be.
            StvClearMessageBoxLog();
            StvClearMessageBoxScript();
            return;
        }
        // The set-up kept no file: every kept file is the input's.
        DeleteKeptFilesOfDocument(number);
        SetDocumentRecord(row, number);
        // The option globals as the set-up's records hold them, as undoing
        // an option edit reloads them: an input that kept no edit left the
        // records as they were, and whatever it read of them is the set-up's;
        // an undo that ended with the reload needs none.
        if (changed && !reloadedAtTheEnd && GetDocumentHooks().loadOptions)
            GetDocumentHooks().loadOptions();
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
    }

private:
    stv_fuzz::ScratchDocument document;
    int16_t number = 0;
    EDOCREC row;
    StoreFigures figures;
    FONTSPEC fonts[kDefaultFontCount] = {};
    bool back = true;
};

// One input on the set-up document: it ends with the document brought back.
class InputRun {
public:
    explicit InputRun(SetUpDocument& document) : document(document) { document.BeginInput(); }
    ~InputRun() { document.EndInput(); }
    InputRun(const InputRun&) = delete;
    InputRun& operator=(const InputRun&) = delete;

private:
    SetUpDocument& document;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHeaderBytes || size > (1 << 16))
        return 0;
    const uint8_t operation = data[0] & 0x07;
    const bool nullBuffer = (data[0] & 0x80) != 0;
    const uint32_t tag = (uint32_t(data[1]) << 24) | (uint32_t(data[2]) << 16) | (uint32_t(data[3]) << 8) | data[4];
    auto key = std::make_unique<uint8_t[]>(8);
    std::memcpy(key.get(), data + 5, 8);
    // A measure saved far past the end appends every measure up to it, as
    // it should; thousands of appended measures only measure the engine's
    // speed, so the harness keeps to the first 64 beyond the end.
    uint16_t measure = 0;
    std::memcpy(&measure, key.get(), sizeof measure);
    if (tag == 0x534F4D53 && (operation == 1 || operation == 2) && measure > 64 && measure != 0xFFFF)
        return 0;
    // The input's bytes alone turn it away, so the document is made only
    // for an input that is run.
    stv_fuzz::PrepareProcess();
    static const ProgramPreferences fresh = ProgramPreferences::Take();
    fresh.Put();
    // The last one stays open until the process ends: closed at exit, it
    // would close after the engine's own statics it reaches are gone.
    static SetUpDocument* document = nullptr;
    if (document && !document->IsBack()) {
        delete document;
        document = nullptr;
    }
    if (!document)
        document = new SetUpDocument;
    const InputRun run(*document);
    uint32_t version = 0;
    std::memcpy(&version, data + 13, 4);
    const size_t bytes = size - kHeaderBytes;
    auto buffer = std::make_unique<uint8_t[]>(bytes ? bytes : 1);
    if (bytes)
        std::memcpy(buffer.get(), data + kHeaderBytes, bytes);
    void* plugInBuffer = nullBuffer ? nullptr : buffer.get();
    uint32_t bufferSize = uint32_t(bytes);
    uint8_t keyBefore[8];
    std::memcpy(keyBefore, key.get(), 8);
    int16_t answer = 0;
    {
        // As inside a plug-in's call: the edit session ends with the scope.
        PlugInCallScope scope(nullptr, 0);
        switch (operation) {
        case 0:
            answer = SX_LoadEData(tag, key.get(), plugInBuffer, &bufferSize, version);
            break;
        case 1:
            answer = SX_SaveEData(tag, key.get(), plugInBuffer, bufferSize, version);
            break;
        case 2:
            answer = SX_CreateEData(tag, key.get(), plugInBuffer, bufferSize, version);
            break;
        case 3:
            answer = SX_DeleteEData(tag, key.get(), version);
            break;
        case 4:
            answer = SX_PreviousEData(tag, key.get(), plugInBuffer, bufferSize, version);
            break;
        default:
            answer = SX_NextEData(tag, key.get(), plugInBuffer, bufferSize, version);
            break;
        }
    }
    if (answer != 0 && answer != 1)
        __builtin_trap();
    // Only the stepping exports change the key when they fail (the generic
    // create writes the key back either way).
    if (answer == 0 && (operation == 0 || operation == 1 || operation == 3) &&
        std::memcmp(keyBefore, key.get(), 8) != 0)
        __builtin_trap();
    if (IsPlugInEditSessionActive() || IsPlugInUndoStepOpen())
        __builtin_trap();
    return 0;
}
