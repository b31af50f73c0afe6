// stvbench: the speed table of the document files. It builds scores of
// staves x measures through the record API (measure specs, frame holders,
// frames of 4-8 entries with 1-4 notes, articulation definitions and
// assignments, verse lyric assignments with their verse texts, measure
// expressions with their definitions and texts, staff system specs, text
// blocks and file info), then times the engine's open road on the saved
// binary file (median of several runs, and the whole program run on it),
// the binary save (median as well), the transport write and read, the allocation of 20,000
// frame ids one by one, and the peak memory of an open above start-up, and
// prints one table. Smart shapes with their marks and page specs have no
// record kind in the engine yet and are left out.
//
// A second table follows the page road of each opened score: laid out as
// opening lays it out, then every page drawn into the PDF printer, with the
// pages and the time per staff measure of each stage (layout, drawing, the
// PDF sheets). A third times one dense page of 1,000 up to 16,000 drawing
// elements in the PDF printer: its cost should grow with the elements.
// Then the MIDI import of a 20-minute song of our own and its export, a
// thousand-page print through the whole program, and the window's start-up
// to its first drawn page on Xvfb, each row with its goal. Last, the record
// managers' ordered map on its own: keys inserted in a file's order and
// measure by measure over the staves (as an import makes frames), its
// lookups, its walk and its bytes a key; and a small score's save in
// folders of more and more other files.
//
// Last of all, the open of an older single-file document, whose open road
// runs the whole upgrade to today's records.
//
// Then the small opens: a new empty document made and closed, and the
// small documents of each kind (binary, transport, older single-file)
// opened as File > Open opens them, each in microseconds: what a user waits
// for before a small score shows, and what every input of the fuzzers that
// open a whole document pays; and the instrument list's rebuild for 50 and
// 400 staves, which every MIDI import and every change of the staves runs.
//
//   stvbench [--quick] [--sizes 1x16,10x100,...] [--runs N] [--folder PATH] [--keep] [--map] [--saves]
//            [--old-format] [--imports] [--small-opens] [--paste]
//
// --map prints only the ordered map's table; --saves only the table of a
// small score's save in folders of 0, 1,000 and 10,000 other files;
// --old-format only the older document's open; --imports only the imports
// of a few bytes of MIDI file asking for 16,000 measures (one held note
// imported, three refused before their first measure) and 22,510 and
// 32,000 measures (two staves of rests after a note each), then two of them
// opened and their data imported again into a region of two measures, as a
// plug-in hands MIDI data to a selection; --small-opens only
// the new document, the small opens and the instrument list's rebuilds; --paste only the paste of a clip of
// many measures, a plug-in's measure saves far past the score's end and a
// plug-in's reduction of a measure of many split entries.
// --keep leaves the score files in the folder for a profiler to open.
//
// It is a measuring tool, not a test: nothing here fails on a number.
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "stv/clip/clip_commands.h"
#include "stv/clip/read_clip.h"
#include "stv/clip/scrap_clip.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/library/libfile.h"
#include "velmar/maps/item_selection_flags.h"
#include "stv/midifile/plugin_midi_data.h"
#include "stv/shell/app_services.h"
#include "stv/plugins/plugin_frames.h"
#include "stv/plugins/plugin_records.h"
#include "support/general_midi_song.h"
#include "support/scratch_folder.h"
#include "support/spawned_program.h"
#include "support/xvfb_server.h"
#include "velmar/midifile/midi_export.h"
#include "velmar/util/app_globals.h"
#include "velmar/db/current_state.h"
#include "velmar/db/detail_incident_block.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/stable_sorted_map.h"
#include "velmar/db/text_tag_list.h"
#include "velmar/db/undo_edit.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_loading.h"
#include "velmar/docload/document_open.h"
#include "velmar/docfile/transport_file_reader.h"
#include "velmar/docfile/transport_file_writer.h"
#include "velmar/records/entryrec.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/expressions/number_suppressing_expression.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/staff_name_text.h"
#include "velmar/mixer/instrument_list_model.h"
#include "velmar/midifile/midi_file.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/playback/percussion_input_maps.h"
#include "velmar/maps/percussion_note_types.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/page_format.h"
#include "velmar/playback/playback_time_map.h"
#include "velmar/playback/time_map_store.h"
#include "velmar/records/articulation_assign.h"
#include "velmar/records/articulation_def.h"
#include "velmar/records/frame_record.h"
#include "support/outside_tools.h"
#include "support/pdf_pages.h"
#include "support/score_building.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/font_annotation.h"
#include "velmar/graphics/page_lines.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/page_spec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/plugins/plugin_call_guard.h"
#include "velmar/records/eregion.h"
#include "velmar/records/measure_position.h"
#include "velmar/records/font_table.h"
#include "velmar/util/velmarfile.h"
#include "win32/low_heap.h"
#include "win32/windows.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct ScoreSize {
    int staves;
    int measures;
};

constexpr ScoreSize kAllSizes[] = {{1, 16}, {10, 100}, {20, 1000}, {32, 1000}};
constexpr ScoreSize kQuickSizes[] = {{1, 16}, {10, 100}};
constexpr int kDefaultOpenRuns = 5;
constexpr int kFrameIdsToAllocate = 20000;
constexpr int kArticulationDefinitions = 8;
constexpr int kExpressionDefinitions = 6;
constexpr int kMeasuresPerSystem = 4;
constexpr int32_t kStaffDistance = 180;  // VVPU from one staff's top line to the next
constexpr uint16_t kBenchMusicFont = 1;
constexpr uint32_t kBenchNotehead = 207;  // the quarter notehead of "Cambrel"
constexpr int kDenseElements[] = {1000, 2000, 4000, 8000, 16000};
constexpr int kDenseRuns = 3;  // the median of three
constexpr double kMegabyte = 1024.0 * 1024.0;

// Whether the score files stay in the folder after the measuring.
bool keepFiles = false;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A small fixed generator, so that every run builds the same score.
class Numbers {
public:
    int Between(int low, int high)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return low + int((state >> 33) % uint64_t(high - low + 1));
    }

private:
    uint64_t state = 0x5EED;
};

// ---- Building a score ----------------------------------------------------------

void AddDefinitions()
{
    for (uint16_t id = 1; id <= kArticulationDefinitions; ++id) {
        ArticDef definition;
        definition.efxSymbolMain = uint16_t(0x2E + id);
        definition.sizeFontMain = 0x1800 | id;
        definition.defVertPos = int16_t(24 * id);
        definition.Save(id);
    }
    for (uint16_t id = 1; id <= kExpressionDefinitions; ++id) {
        uint16_t definition[6] = {id, 0, 0, 0, 0, 0};
        SaveOtherRecords(kTextExprDefTag, id, 0, 1, definition);
        char text[32];
        std::snprintf(text, sizeof(text), "^fontTxt(Times,4096)espr. %u", unsigned(id));
        SaveText(kTextTagExpression, id, text);
    }
}

void AddMeasureSpecs(int measures)
{
    for (int m = 1; m <= measures; ++m) {
        // A measure as the program makes one, with its barline and the
        // switches that have it drawn.
        MSPEC measure;
        measure.ResetToDefaults();
        measure.record.measpace = int16_t(240 + m % 60);
        measure.record.beats = 4;
        measure.record.divBeat = 1024;
        measure.record.dispBeats = 4;
        measure.record.dispDivBeat = 1024;
        measure.Append();
    }
}

void AddStaffSystems(int measures)
{
    int16_t system = 1;
    for (int first = 1; first <= measures; first += kMeasuresPerSystem, ++system) {
        StaffSystemSpec spec;
        spec.SetFromPageFormat(system, int16_t(first), int16_t(first + kMeasuresPerSystem), CurrentPageFormat());
        spec.Save(system);
    }
}

// One frame of 4 to 8 entries in the staff's measure, with its frame holder,
// articulations on some entries and a verse syllable on each entry of the
// first layer of the verse's staff.
void AddFrame(Numbers& numbers, uint16_t staff, uint16_t measure, uint16_t frameId, int32_t& nextEntry,
              uint16_t verse)
{
    const int count = numbers.Between(4, 8);
    const int32_t first = nextEntry;
    for (int i = 0; i < count; ++i) {
        ENTRYREC entry;
        entry.entryNumber = first + i;
        entry.prevEntry = i > 0 ? first + i - 1 : 0;
        entry.nextEntry = i + 1 < count ? first + i + 1 : 0;
        entry.notatedDuration = int16_t(4096 / count / 256 * 256 + 256);
        entry.flags = kEntryValid | uint32_t(numbers.Between(0, 0xFFFF));
        entry.noteCount = int16_t(numbers.Between(1, 4));
        for (int16_t n = 0; n < entry.noteCount; ++n)
            entry.notes[n] = ENOTE{uint16_t(numbers.Between(-20, 20) << 4),
                                   kNoteInUse | (uint32_t(n + 1) << 16) | uint32_t(numbers.Between(0, 0xFF))};
        StoreEntry(entry.entryNumber, &entry);
        if (numbers.Between(0, 3) == 0) {
            ArticAssign articulation;
            articulation.imrkdef = int16_t(numbers.Between(1, kArticulationDefinitions));
            articulation.noteadd = int16_t(numbers.Between(-8, 8));
            articulation.Create(entry.entryNumber);
        }
        if (verse != 0) {
            int16_t syllable[10] = {int16_t(verse), int16_t(i), 0, 0, 0, 0, 0, 0, 0, 0};
            CreateEntryDetailRecords(kLyricAssignVerseTag, entry.entryNumber, 2, syllable);
        }
    }
    nextEntry = first + count;

    FrameRecord frame;
    frame.firstEntry = first;
    frame.lastEntry = first + count - 1;
    frame.Save(frameId, 0);

    GFHOLD holder;
    holder.clef = int16_t(staff % 4 == 0 ? 3 : 0);
    holder.frames[0] = int16_t(frameId);
    holder.Save(staff, measure);
}

// The score's staves, each with its staff record, in the staff list every
// system starts from: without them no page draws a thing.
void AddStaffList(int staves)
{
    for (int s = 1; s <= staves; ++s)
        AddStaffToScore(int16_t(s), uint16_t(s % 4 == 0 ? 3 : 0), -kStaffDistance * (s - 1));
}

void BuildScore(const ScoreSize& size)
{
    Numbers numbers;
    AddDefinitions();
    // Font 1 of the score is the music font "Cambrel", the font of every
    // default font entry (main sets them), so that notes, rests, clefs and
    // signatures are drawn.
    AddMusicFontToFontTable(kBenchMusicFont);
    AddStaffList(size.staves);
    AddMeasureSpecs(size.measures);
    AddStaffSystems(size.measures);
    SaveText(kTextTagBlock, 1, "^fontTxt(Times,4096)^size(24)Benchmark Score");
    SaveText(kTextTagBlock, 2, "^fontTxt(Times,4096)^size(12)for many staves");
    SaveText(kTextTagFileInfo, 1, "The Cambrel Ensemble");

    int32_t nextEntry = 1;
    uint16_t frameId = 1;
    std::string lyric;
    for (int s = 1; s <= size.staves; ++s) {
        // Every fourth staff sings a verse of its own.
        const uint16_t verse = s % 4 == 1 ? uint16_t(s / 4 + 1) : uint16_t(0);
        lyric.clear();
        for (int m = 1; m <= size.measures; ++m) {
            const int32_t before = nextEntry;
            AddFrame(numbers, uint16_t(s), uint16_t(m), frameId++, nextEntry, verse);
            if (verse != 0)
                for (int32_t e = before; e < nextEntry; ++e)
                    lyric += (e % 3 == 0) ? "la- " : "lu ";
            if (s == 1 && m % 4 == 1) {
                uint16_t assignment[12] = {uint16_t(m % kExpressionDefinitions + 1), 0, 0, 0, 0, 0,
                                           uint16_t(s), 0, 0, 0, 0, 0};
                SaveOtherRecords(kMeasExprAssignTag, uint16_t(m), 0, 2, assignment);
            }
        }
        if (verse != 0)
            SaveText(kTextTagVerse, verse, lyric.c_str());
    }
}

// The unpacked bytes of the records the binary sections carry.
int64_t RecordBytes()
{
    int64_t bytes = 0;
    OtherCmperImage image;
    image.key = OtherRecKey(0, 0, 0, 0);
    while (NextOtherAcrossTags(image))
        bytes += std::max(0, image.byteCount);
    DetailIncidentBlock block;
    block.key.tag = 0;
    block.key.cmp1 = 0;
    block.key.cmp2 = 0;
    block.key.incident = 0;
    block.key.partId = -1;
    while (NextDetailAcrossTags(block))
        bytes += std::max(0, block.byteCount);
    NEWENTRY cursor{};
    while (NextEntryBlock(&cursor))
        bytes += 38;
    for (uint16_t tag = kTextTagVerse; tag <= kTextTagFileInfo; ++tag)
        for (uint16_t n = StepTextNumber(tag, 0, true); n != 0; n = StepTextNumber(tag, n, true))
            if (const char* text = GetTextData(tag, n))
                bytes += int64_t(std::strlen(text));
    return bytes;
}

// ---- Measuring -------------------------------------------------------------------

int64_t FileSize(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return in ? int64_t(in.tellg()) : -1;
}

// Opens the file into a new current document through the engine's open road;
// the seconds taken, negative on failure. The document is closed afterwards.
double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// With `cpuSeconds`, the open's processor time too; `refused`: the file is
// one the open refuses, and the time of the refusal is what is asked for.
double TimeOpen(const std::string& path, double* cpuSeconds = nullptr, bool refused = false)
{
    const int32_t document = NewDocument();
    if (document <= 0)
        return -1;
    VELMARFILE file;
    file.SetPathFrom(path.c_str());
    int32_t kind = 0;
    const double cpuStart = ProcessCpuSeconds();
    const Clock::time_point start = Clock::now();
    const int32_t status = OpenDocumentFile(nullptr, file, &kind, false, false, false);
    const double seconds = Seconds(start);
    if (cpuSeconds)
        *cpuSeconds = ProcessCpuSeconds() - cpuStart;
    CloseDocument(int16_t(document));
    if ((status != 0) != refused) {
        std::fprintf(stderr, "stvbench: %s: %s (%d)\n", path.c_str(), refused ? "opened, not refused" : "open failed",
                     int(status));
        return -1;
    }
    return seconds;
}

// The MIDI file opened into a new document (not timed), then its data
// imported into a region of the first staff's first two measures as a
// plug-in hands MIDI data to a selection, in one undoable edit; seconds of
// that import, negative on failure.
double TimeRegionImport(const std::string& path, double* cpuSeconds)
{
    const int32_t document = NewDocument();
    if (document <= 0)
        return -1;
    VELMARFILE file;
    file.SetPathFrom(path.c_str());
    int32_t kind = 0;
    if (OpenDocumentFile(nullptr, file, &kind, false, false, false) != 0 || GetMeasureCount() <= 0) {
        CloseDocument(int16_t(document));
        std::fprintf(stderr, "stvbench: %s: open failed\n", path.c_str());
        return -1;
    }
    const int16_t measures = GetMeasureCount();
    const EREGION region(kScoreIUList, 1, 1, 0, 1, measures > 1 ? 2 : 1, 4096);
    ClipMidiFile clip(path.c_str(), region, false, false);
    const double cpuStart = ProcessCpuSeconds();
    const Clock::time_point start = Clock::now();
    int32_t answer = 0;
    if (clip.Open(kFileOpenRead) == 0) {
        StartUndoEdit(kPlugInMidiDataUndoText, 0, 0, nullptr, 0, nullptr);
        answer = clip.Read();
        EndUndoEdit(0, 0);
        clip.Close();
    }
    const double seconds = Seconds(start);
    if (cpuSeconds)
        *cpuSeconds = ProcessCpuSeconds() - cpuStart;
    const bool kept = GetMeasureCount() == measures;
    CloseDocument(int16_t(document));
    if (answer != 1 || !kept) {
        std::fprintf(stderr, "stvbench: %s: the import into a region failed (%d)\n", path.c_str(), int(answer));
        return -1;
    }
    return seconds;
}

// The transport file read into a new current document by its reader (the
// open road takes only the lower-case form of the kind line, and the writer
// writes the upper-case one); seconds, negative on failure.
double TimeTransportRead(const std::string& path, int32_t entries)
{
    const int32_t document = NewDocument();
    if (document <= 0)
        return -1;
    const int32_t recording = UndoRecordingState;
    UndoRecordingState = kUndoRecordingDisabled;
    VELMARFILE file(path.c_str());
    const Clock::time_point start = Clock::now();
    int32_t status = file.Open(kFileOpenRead);
    if (status == 0) {
        status = ReadTransportFile(file, false, false);
        file.Close();
    }
    const double seconds = Seconds(start);
    UndoRecordingState = recording;
    if (status == 0 && GetDocumentList().CountEntryRecords() != entries)
        status = kFileErrorRead;  // not the score that was written
    CloseDocument(int16_t(document));
    if (status != 0) {
        std::fprintf(stderr, "stvbench: %s: transport read failed (%d)\n", path.c_str(), int(status));
        return -1;
    }
    return seconds;
}

double TimeTransportWrite(const std::string& path)
{
    VELMARFILE file(path.c_str());
    if (file.Open(kFileOpenWrite) != 0)
        return -1;
    const Clock::time_point start = Clock::now();
    const int32_t status = WriteTransportFile(file, false, false);
    const int32_t closed = file.Close();
    const double seconds = Seconds(start);
    return status == 0 && closed == 0 ? seconds : -1;
}

// Runs a program with the arguments, its output thrown away; the seconds of
// the whole run, negative when it fails.
double TimeProgram(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    waitpid(child, &status, 0);
    const double seconds = Seconds(start);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// A field of /proc/self/status in kB.
int64_t StatusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0)
            return std::atoll(line.c_str() + length + 1);
    return -1;
}

std::string Folder(const char* program)
{
    std::string path = program;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The child run of the memory measure: after start-up, one open; prints the
// peak resident bytes above what start-up had.
int OpenForPeakMemory(const char* path)
{
    if (!LoadResourceLibrary())
        return 1;
    StvSetMessageBoxObserver([](const StvMessageBoxRecord*, void*) {}, nullptr);
    const int64_t startKb = StatusKilobytes("VmRSS:");
    if (TimeOpen(path) < 0)
        return 1;
    const int64_t peakKb = StatusKilobytes("VmHWM:");
    std::printf("%lld\n", (long long)((peakKb - startKb) * 1024));
    return 0;
}

int64_t PeakOpenMemory(const std::string& self, const std::string& path)
{
    const std::string command = "'" + self + "' --open-peak '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    long long bytes = -1;
    if (std::fscanf(pipe, "%lld", &bytes) != 1)
        bytes = -1;
    return pclose(pipe) == 0 ? bytes : -1;
}

// Allocates frame ids one by one in a fresh document, each taken by a frame
// record before the next is asked for.
double TimeFrameIdAllocation()
{
    const int32_t document = NewDocument();
    if (document <= 0)
        return -1;
    UndoRecordingState = kUndoRecordingDisabled;
    const Clock::time_point start = Clock::now();
    bool ok = true;
    for (int i = 0; i < kFrameIdsToAllocate && ok; ++i) {
        const uint16_t id = FindFreeFrameId();
        FrameRecord frame;
        frame.firstEntry = i + 1;
        frame.lastEntry = i + 1;
        ok = id != 0 && frame.Save(id, 0) >= 0;
    }
    const double seconds = Seconds(start);
    CloseDocument(int16_t(document));
    return ok ? seconds : -1;
}

struct Row {
    ScoreSize size;
    int32_t entries = 0;
    int64_t recordBytes = 0;
    int64_t binaryBytes = 0;
    int64_t transportBytes = 0;
    double open = -1;
    double programOpen = -1;
    double save = -1;
    double transportWrite = -1;
    double transportRead = -1;
    int64_t peak = -1;
    double timeMap = -1;      // the first time question: a silent play of the whole score
    double timeCached = -1;   // one question per measure after it, from the caches
    // The page road of the opened score.
    int pages = -1;
    int printedPages = -1;
    double layout = -1;
    double drawing = -1;
    double sheets = -1;
};

// Opens the score, lays it out as opening does (every system refilled) and
// draws every page into the PDF printer.
void TimePageRoad(const std::string& path, const std::string& pdfPath, Row& row)
{
    const int32_t document = NewDocument();
    if (document <= 0)
        return;
    VELMARFILE file;
    file.SetPathFrom(path.c_str());
    int32_t kind = 0;
    if (OpenDocumentFile(nullptr, file, &kind, false, false, false) == 0) {
        UndoRecordingState = kUndoRecordingDisabled;
        const Clock::time_point start = Clock::now();
        UpdateLayoutFromMeasure(true, 1, -1, false, false);
        row.layout = Seconds(start);
        row.pages = GetPageCount();
        PdfPrintTimes times;
        if (PrintPagesToPdf(pdfPath, 1, -1, &times)) {
            row.drawing = times.drawing;
            row.sheets = times.sheets;
            row.printedPages = PdfPageCount(pdfPath);
        }
    }
    CloseDocument(int16_t(document));
}

// One page of the PDF printer holding `elements` drawing elements, laid out
// as music is: staves of five lines, then noteheads each with its stem.
// The seconds from the first element to the finished file.
double TimeDensePage(int elements, const std::string& pdfPath)
{
    const int32_t document = NewDocument();
    if (document <= 0)
        return -1;
    GraphicsStateGuard state;
    HDC printer = CreateDCA(nullptr, "Cambrel Office Printer", nullptr, nullptr);
    DOCINFOA info{sizeof(DOCINFOA), "Dense page", pdfPath.c_str(), nullptr, 0};
    double seconds = -1;
    AddMusicFontToFontTable(kBenchMusicFont);
    if (printer && StartDocA(printer, &info) > 0 && StartPage(printer) > 0 &&
        GlobalGState.BeginOutputToDC(printer, 100.0f, kOutputPrinter, false)) {
        GlobalGState.SetHardDisplacement(0, 0);
        GlobalGState.SetDeviceYBase(GetDeviceCaps(printer, PHYSICALHEIGHT));
        EGraphicsContext* context = GlobalGState.GetCurrentContext();
        context->fontState.SetFont(FONTSPEC{int16_t(kBenchMusicFont), 24, 0});
        const Clock::time_point start = Clock::now();
        // A staff (5 lines) and 10 notes (a head and a stem each): 25
        // elements. Each staff a little lower and further right than the one
        // before, so that no two elements cover the same place.
        int drawn = 0;
        for (int staff = 0; drawn < elements; ++staff) {
            const float top = 3000.0f - float(staff % 100) * 28.0f;
            const float left = 100.0f + float(staff / 100) * 5.0f;
            SetDrawPen(3, 120, 0, 0, 0);
            for (int line = 0; line < 5 && drawn < elements; ++line, ++drawn)
                context->Line(left, top - 24.0f * float(line), left + 2200.0f, top - 24.0f * float(line));
            SetDrawPen(3, 80, 0, 0, 0);
            for (int note = 0; note < 10 && drawn + 1 < elements; ++note, drawn += 2) {
                const float x = left + 100.0f + 200.0f * float(note) + float(staff * 37 % 150);
                const float y = top - 12.0f * float(note % 8);
                context->DrawChar(kBenchNotehead, x, y, false, 0, 0.0f);
                context->Line(x + 10.0f, y, x + 10.0f, y + 72.0f);
            }
        }
        GlobalGState.EndOutput();
        const bool ok = EndPage(printer) > 0 && EndDoc(printer) > 0;
        seconds = ok ? Seconds(start) : -1;
    }
    if (printer)
        DeleteDC(printer);
    CloseDocument(int16_t(document));
    return seconds;
}

// One page of the PDF printer holding `calls` drawing calls straight on the
// device context: lines, and every third call a word with the default opaque
// background, as texts of a score are drawn. The seconds from the first call
// to the finished file.
double TimeOpaqueTextPage(int calls, const std::string& pdfPath)
{
    HDC printer = CreateDCA(nullptr, "Cambrel Office Printer", nullptr, nullptr);
    DOCINFOA info{sizeof(DOCINFOA), "Opaque text page", pdfPath.c_str(), nullptr, 0};
    double seconds = -1;
    if (printer && StartDocA(printer, &info) > 0 && StartPage(printer) > 0) {
        HFONT font = CreateFontA(-40, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
        HGDIOBJ oldFont = SelectObject(printer, font);
        SetBkMode(printer, OPAQUE);
        const Clock::time_point start = Clock::now();
        for (int call = 0; call < calls; ++call) {
            const int row = call / 3, x = 100 + (call % 3) * 1500 + (row / 100) * 7, y = 100 + (row % 100) * 60;
            if (call % 3 == 2) {
                TextOutA(printer, x, y, "dolce", 5);
            } else {
                MoveToEx(printer, x, y + 20, nullptr);
                LineTo(printer, x + 1200, y + 20);
            }
        }
        SelectObject(printer, oldFont);
        DeleteObject(font);
        const bool ok = EndPage(printer) > 0 && EndDoc(printer) > 0;
        seconds = ok ? Seconds(start) : -1;
    }
    if (printer)
        DeleteDC(printer);
    return seconds;
}

// The playing time of the score's last measure asked for once (it plays the
// score silently and fills the caches), then of every measure.
void TimeQuestions(const ScoreSize& size, Row& row)
{
    GetTimeMap().Clear();
    GetTimeMap().ClearCaches();
    int32_t ms = 0;
    Clock::time_point start = Clock::now();
    if (!GetPlaybackTimeAtMeasPos(MeasPos(int16_t(size.measures), 0), 1, &ms, true, true))
        return;
    row.timeMap = Seconds(start);
    start = Clock::now();
    for (int m = 1; m <= size.measures; ++m)
        if (!GetPlaybackTimeAtMeasPos(MeasPos(int16_t(m), 0), 1, &ms, true))
            return;
    row.timeCached = Seconds(start);
}

Row Measure(const ScoreSize& size, int runs, const std::string& folder, const std::string& self)
{
    Row row;
    row.size = size;
    const std::string stem = folder + "/stvbench_" + std::to_string(size.staves) + "x" + std::to_string(size.measures);
    const std::string binaryPath = stem + ".stv";
    const std::string transportPath = stem + ".stvt";

    const int32_t document = NewDocument();
    if (document <= 0)
        return row;
    UndoRecordingState = kUndoRecordingDisabled;
    BuildScore(size);
    row.entries = GetDocumentList().CountEntryRecords();
    row.recordBytes = RecordBytes();
    TimeQuestions(size, row);

    std::vector<double> saves;
    for (int i = 0; i < runs; ++i) {
        const Clock::time_point start = Clock::now();
        if (WriteBinaryDocumentToPath(binaryPath.c_str(), "stvbench") == 0)
            saves.push_back(Seconds(start));
    }
    row.save = saves.size() == size_t(runs) ? Median(saves) : -1;
    row.binaryBytes = FileSize(binaryPath);
    row.transportWrite = TimeTransportWrite(transportPath);
    row.transportBytes = FileSize(transportPath);
    CloseDocument(int16_t(document));

    std::vector<double> opens;
    std::vector<double> programOpens;
    const std::string program = Folder(self.c_str()) + "/StavioVistel";
    for (int i = 0; i < runs; ++i) {
        opens.push_back(TimeOpen(binaryPath));
        programOpens.push_back(TimeProgram({program, binaryPath}));
    }
    row.open = Median(opens);
    row.programOpen = Median(programOpens);
    row.transportRead = TimeTransportRead(transportPath, row.entries);
    row.peak = PeakOpenMemory(self, binaryPath);
    const std::string pdfPath = stem + ".pdf";
    TimePageRoad(binaryPath, pdfPath, row);
    if (!keepFiles) {
        std::remove(binaryPath.c_str());
        std::remove(transportPath.c_str());
        std::remove(pdfPath.c_str());
    }
    return row;
}

void PrintTable(const std::vector<Row>& rows, double frameIds, int runs)
{
    std::printf("| score | entries | records MB | file MB | open s (median of %d) | program open s | binary save s (median) "
                "| transport MB | transport write s | transport read s | open peak MB | peak / records (goal: 2.5 at most) "
                "| time map s | time per measure, cached s |\n",
                runs);
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Row& row : rows) {
        std::printf("| %dx%d | %d | %.2f | %.2f | %.3f | %.3f | %.3f | %.2f | %.3f | %.3f | %.1f | %.2f | %.3f | %.3f |\n",
                    row.size.staves, row.size.measures, int(row.entries), double(row.recordBytes) / kMegabyte,
                    double(row.binaryBytes) / kMegabyte, row.open, row.programOpen, row.save,
                    double(row.transportBytes) / kMegabyte, row.transportWrite, row.transportRead,
                    double(row.peak) / kMegabyte,
                    row.recordBytes > 0 ? double(row.peak) / double(row.recordBytes) : 0.0, row.timeMap,
                    row.timeCached);
    }
    std::printf("| %d frame ids one by one | | | | | | | | | | %.3f s | | | |\n", kFrameIdsToAllocate, frameIds);
}

// Microseconds per staff measure.
double PerStaffMeasure(double seconds, const ScoreSize& size)
{
    return seconds < 0 ? -1 : seconds * 1e6 / (double(size.staves) * double(size.measures));
}

void PrintPageRoad(const std::vector<Row>& rows)
{
    // Goal: a page drawn and written in under a twentieth of a second, the
    // densest page of the longest score too, so that printing a long score
    // keeps no one waiting on a page.
    std::printf("\n| score | pages laid out | pages printed (pdfinfo) | layout s | drawing s | PDF sheets s "
                "| layout us / staff measure | drawing us / staff measure | sheets us / staff measure "
                "| drawing and sheets ms / page (goal: under 50) |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Row& row : rows)
        std::printf("| %dx%d | %d | %d | %.3f | %.3f | %.3f | %.1f | %.1f | %.1f | %.1f |\n", row.size.staves,
                    row.size.measures, row.pages, row.printedPages, row.layout, row.drawing, row.sheets,
                    PerStaffMeasure(row.layout, row.size), PerStaffMeasure(row.drawing, row.size),
                    PerStaffMeasure(row.sheets, row.size),
                    row.printedPages > 0 && row.drawing >= 0 && row.sheets >= 0
                        ? (row.drawing + row.sheets) * 1e3 / row.printedPages
                        : -1.0);
}

void PrintDensePages(const std::string& folder)
{
    // Goal: linear in the elements, so 16,000 cost about 16 times 1,000.
    std::printf("\n| one PDF page of | drawing and PDF s (median of %d) | us / element | times the 1,000-element page "
                "(goal: about the elements' ratio) |\n",
                kDenseRuns);
    std::printf("|---|---|---|---|\n");
    double first = -1;
    for (const int elements : kDenseElements) {
        const std::string pdfPath = folder + "/stvbench_dense.pdf";
        std::vector<double> runs;
        for (int run = 0; run < kDenseRuns; ++run)
            runs.push_back(TimeDensePage(elements, pdfPath));
        const double seconds = Median(runs);
        if (!keepFiles)
            std::remove(pdfPath.c_str());
        if (first < 0)
            first = seconds;
        std::printf("| %d elements | %.3f | %.1f | %.1f |\n", elements, seconds, seconds * 1e6 / elements,
                    first > 0 ? seconds / first : 0.0);
    }
    // Goal: linear in the calls, so 16,000 calls cost about 16 times 1,000.
    std::printf("\n| one PDF page of lines and opaque text | drawing and PDF s (median of %d) | us / call | times the "
                "1,000-call page (goal: about the calls' ratio) |\n",
                kDenseRuns);
    std::printf("|---|---|---|---|\n");
    first = -1;
    for (const int calls : kDenseElements) {
        const std::string pdfPath = folder + "/stvbench_opaque_text.pdf";
        std::vector<double> runs;
        for (int run = 0; run < kDenseRuns; ++run)
            runs.push_back(TimeOpaqueTextPage(calls, pdfPath));
        const double seconds = Median(runs);
        if (!keepFiles)
            std::remove(pdfPath.c_str());
        if (first < 0)
            first = seconds;
        std::printf("| %d calls | %.3f | %.1f | %.1f |\n", calls, seconds, seconds * 1e6 / calls,
                    first > 0 ? seconds / first : 0.0);
    }
}

// The MIDI import's speed: a General MIDI song of our own of 20 minutes
// (600 measures of four tracks, drums on channel 10) opened as a score, the
// median of three opens, laid out as pages as an opened file is.
void PrintMidiImport(const std::string& folder, int runs)
{
    constexpr int kSongMeasures = 600;
    // As the program does at start: its drum staff then gets its note types.
    LoadPercussionLibraryFile();
    ResetPercussionMIDIMaps();
    const std::string path = folder + "/stvbench_song.mid";
    const general_midi_song::Song song = general_midi_song::WriteSong(path, kSongMeasures);
    std::vector<double> times;
    for (int run = 0; run < runs; ++run)
        times.push_back(TimeOpen(path));
    // Goal: a 20-minute song in under a quarter second, as its export.
    std::printf("\n| MIDI file | notes | measures | import s (median of %d, goal: under 0.25) | us / note | notes / s |\n",
                runs);
    std::printf("|---|---|---|---|---|---|\n");
    const double seconds = Median(times);
    std::printf("| General MIDI song, 20 minutes | %zu | %d | %.3f | %.1f | %.0f |\n", song.notes.size(), kSongMeasures,
                seconds, seconds * 1e6 / double(song.notes.size()),
                seconds > 0 ? double(song.notes.size()) / seconds : 0.0);

    // Its export back to a MIDI file (File > Export MIDI File's road), from
    // the opened song. Goal: a 20-minute song in under a quarter second.
    const std::string exported = folder + "/stvbench_song_export.mid";
    std::vector<double> exports;
    for (int run = 0; run < runs; ++run) {
        const int32_t document = NewDocument();
        if (document <= 0)
            break;
        VELMARFILE file;
        file.SetPathFrom(path.c_str());
        int32_t kind = 0;
        if (OpenDocumentFile(nullptr, file, &kind, false, false, false) == 0) {
            const Clock::time_point start = Clock::now();
            if (ExportMidiFile(exported.c_str(), kMidiExportFormatOne, nullptr, 0, 0) == 0)
                exports.push_back(Seconds(start));
        }
        CloseDocument(int16_t(document));
    }
    std::printf("\n| MIDI export of | notes | export s (median of %d, goal: under 0.25) | notes / s | file bytes |\n",
                runs);
    std::printf("|---|---|---|---|---|\n");
    const double exportSeconds = exports.size() == size_t(runs) ? Median(exports) : -1;
    std::printf("| the opened 20-minute song | %zu | %.3f | %.0f | %lld |\n", song.notes.size(), exportSeconds,
                exportSeconds > 0 ? double(song.notes.size()) / exportSeconds : 0.0,
                (long long)FileSize(exported));
    if (!keepFiles) {
        std::remove(path.c_str());
        std::remove(exported.c_str());
    }
}

// A long score through the whole program's print road, as a user prints
// one from the command line: `StavioVistel -p`, headless, the pages into one
// PDF. The score is the bench's own, of four staves, long enough for about a
// thousand pages.
// The whole program's headless print (`-p`) of a score, run in `root` with
// a settings and a runtime folder of its own there (so that no program
// already running elsewhere is handed the print), the PDF going to
// `prints`: the seconds until it ended, negative when it failed.
double TimeHeadlessPrint(const std::string& self, const std::filesystem::path& root,
                         const std::filesystem::path& prints, const std::string& score, int timeoutMs)
{
    std::filesystem::create_directories(prints);
    std::filesystem::create_directories(root / "config");
    std::filesystem::create_directories(root / "runtime");
    std::vector<std::string> env = stvtest::EnvironmentWithout(
        {"STV_PRINT_DIR=", "STV_HEADLESS=", "STV_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "DISPLAY="});
    env.push_back("STV_PRINT_DIR=" + prints.string());
    env.push_back("STV_HEADLESS=1");
    env.push_back("STV_CONFIG_HOME=" + (root / "config").string());
    env.push_back("XDG_RUNTIME_DIR=" + (root / "runtime").string());
    const std::string program = Folder(self.c_str()) + "/StavioVistel";
    const Clock::time_point start = Clock::now();
    stvtest::SpawnedProgram run = stvtest::SpawnProgram(program, {"-p", score}, env, root);
    std::string said;
    stvtest::WaitForOutput(run.output, said, "printed to", timeoutMs);
    const int code = stvtest::WaitForExit(run.pid, timeoutMs);
    const double seconds = Seconds(start);
    stvtest::EndSpawnedProgram(run);
    return code == 0 ? seconds : -1.0;
}

void PrintThousandPages(const std::string& folder, const std::string& self)
{
    constexpr ScoreSize kLong{4, 22000};
    stvtest::ScratchFolder scratch("stvbench", folder);
    if (scratch.Path().empty())
        return;
    const std::filesystem::path root = scratch.Path();
    const std::string score = (root / "stvbench_long.stv").string();
    const int32_t document = NewDocument();
    if (document <= 0)
        return;
    UndoRecordingState = kUndoRecordingDisabled;
    BuildScore(kLong);
    const bool saved = WriteBinaryDocumentToPath(score.c_str(), "stvbench") == 0;
    CloseDocument(int16_t(document));
    if (!saved)
        return;
    const std::filesystem::path prints = root / "prints";
    const double seconds = TimeHeadlessPrint(self, root, prints, score, 600000);
    const int pages = PdfPageCount((prints / "stvbench_long.pdf").string());
    std::printf("\n| whole-program print (`-p`) of | pages (pdfinfo) | seconds | ms / page | goal |\n");
    std::printf("|---|---|---|---|---|\n");
    std::printf("| %dx%d staff measures | %d | %.2f | %.1f | under 10 s, no wait a user notices per page |\n",
                kLong.staves, kLong.measures, pages, seconds,
                pages > 0 && seconds >= 0 ? seconds * 1e3 / pages : 0.0);
}

// The window's start-up on an X server of the bench's own (Xvfb): from the
// program's start on the sample score to its first drawn page, which the
// program's position report tells (a drawn staff measure). The median of
// `runs`; skipped, saying why, where Xvfb is missing.
void PrintWindowStartUp(const std::string& folder, const std::string& self, int runs)
{
    std::printf("\n| window start-up on Xvfb | to the first drawn page s (median of %d) | goal |\n", runs);
    std::printf("|---|---|---|\n");
    if (!stvtest::OnPath("Xvfb")) {
        std::printf("| the sample score | (no Xvfb here) | under 1 s |\n");
        return;
    }
    const std::string program = Folder(self.c_str()) + "/StavioVistel";
    const std::string sample = std::string(STV_SOURCE_DIR) + "/testdata/scores/sample.stv";
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        stvtest::ScratchFolder scratch("stvbench", folder);
        stvtest::XvfbServer server;
        if (scratch.Path().empty() || !server.Start("1600x1000x24", 30000))
            break;
        const std::filesystem::path root = scratch.Path();
        std::filesystem::create_directories(root / "runtime");
        if (!stvtest::PrepareProgramSettings(root / "config"))
            break;
        const std::filesystem::path report = root / "report.txt";
        std::vector<std::string> env = stvtest::EnvironmentWithout(
            {"STV_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "DISPLAY=", "STV_HEADLESS=", "STV_JOURNEY_REPORT="});
        env.push_back("STV_CONFIG_HOME=" + (root / "config").string());
        env.push_back("XDG_RUNTIME_DIR=" + (root / "runtime").string());
        env.push_back("DISPLAY=" + server.Display());
        env.push_back("STV_JOURNEY_REPORT=" + report.string());
        const Clock::time_point start = Clock::now();
        stvtest::SpawnedProgram run = stvtest::SpawnProgram(program, {sample}, env, root);
        double seconds = -1;
        // The report is rewritten (beside itself, then renamed) at each
        // change of the screen; it is looked at every millisecond.
        while (run.pid > 0 && Seconds(start) < 30) {
            std::ifstream in(report);
            std::string line;
            bool drawn = false;
            while (!drawn && std::getline(in, line))
                drawn = line.rfind("cell ", 0) == 0;
            if (drawn) {
                seconds = Seconds(start);
                break;
            }
            const timespec pause{0, 1000000};
            nanosleep(&pause, nullptr);
        }
        stvtest::EndSpawnedProgram(run);
        if (seconds < 0)
            break;
        times.push_back(seconds);
    }
    if (times.size() == size_t(runs))
        std::printf("| the sample score | %.3f | under 1 s |\n", Median(times));
    else
        std::printf("| the sample score | (no drawn page within 30 s) | under 1 s |\n");
}

// ---- The record managers' ordered map -------------------------------------------

struct MapFigures {
    double inOrder = -1;     // s to insert every key in ascending order
    double staffMajor = -1;  // s to insert them measure by measure over the staves
    double lookup = -1;      // ns a find of a held key, in random order
    double walk = -1;        // ns a key of an in-order walk
    double bytesAKey = -1;   // heap bytes a key beyond its value
};

// Keys (staff, measure) as the frame holders of a score of that size hold.
MapFigures MeasureRecordMap(int staves, int measures, int runs)
{
    using Map = StableSortedMap<CmperPair, uint32_t>;
    const size_t keys = size_t(staves) * size_t(measures);
    MapFigures figures;
    std::vector<double> inOrder, staffMajor, lookup, walk;
    std::vector<CmperPair> shuffled;
    shuffled.reserve(keys);
    for (int staff = 1; staff <= staves; ++staff)
        for (int measure = 1; measure <= measures; ++measure)
            shuffled.emplace_back(uint16_t(staff), uint16_t(measure));
    Numbers numbers;
    for (size_t i = shuffled.size(); i > 1; --i)
        std::swap(shuffled[i - 1], shuffled[size_t(numbers.Between(0, int(i - 1)))]);
    uint64_t sum = 0;
    for (int run = 0; run < runs; ++run) {
        {
            Map map;
            const Clock::time_point start = Clock::now();
            for (int staff = 1; staff <= staves; ++staff)
                for (int measure = 1; measure <= measures; ++measure)
                    map[CmperPair(uint16_t(staff), uint16_t(measure))] = uint32_t(measure);
            inOrder.push_back(Seconds(start));
        }
        Map map;
        const size_t heapBefore = mallinfo2().uordblks;
        Clock::time_point start = Clock::now();
        for (int measure = 1; measure <= measures; ++measure)
            for (int staff = 1; staff <= staves; ++staff)
                map[CmperPair(uint16_t(staff), uint16_t(measure))] = uint32_t(measure);
        staffMajor.push_back(Seconds(start));
        figures.bytesAKey = double(mallinfo2().uordblks - heapBefore) / double(keys) - double(sizeof(uint32_t));
        start = Clock::now();
        for (const CmperPair& key : shuffled)
            sum += map.find(key)->second;
        lookup.push_back(Seconds(start) * 1e9 / double(keys));
        start = Clock::now();
        for (const auto& [key, value] : map)
            sum += value + key.cmp2;
        walk.push_back(Seconds(start) * 1e9 / double(keys));
    }
    if (sum == 0)
        std::fprintf(stderr, "stvbench: the map held nothing\n");
    figures.inOrder = Median(inOrder);
    figures.staffMajor = Median(staffMajor);
    figures.lookup = Median(lookup);
    figures.walk = Median(walk);
    return figures;
}

void PrintRecordMap(int runs)
{
    std::printf("\n| record map of staves x measures | keys | in file order s | measure by measure over the staves s "
                "(median of %d) | find ns / key | walk ns / key | index bytes / key |\n",
                runs);
    std::printf("|---|---|---|---|---|---|---|\n");
    constexpr ScoreSize kMapSizes[] = {{3, 8000}, {32, 1000}, {4, 16000}};
    for (const ScoreSize& size : kMapSizes) {
        const MapFigures figures = MeasureRecordMap(size.staves, size.measures, runs);
        std::printf("| %dx%d | %d | %.4f | %.4f | %.1f | %.1f | %.1f |\n", size.staves, size.measures,
                    size.staves * size.measures, figures.inOrder, figures.staffMajor, figures.lookup, figures.walk,
                    figures.bytesAKey);
    }
}

// A few bytes of MIDI file asking for thousands of measures: one note held
// 16,000 measures (imported whole, in C and in a key of nine sharps), three tracks of notes held as long,
// which cannot fit in a document's staff measures (refused before the first
// measure is made), and two tracks of a note each whose last event lies
// 22,510 or 32,000 measures on (the import's own limit): measures of rests
// on two staves, as fuzzed files ask for. Wall and processor time of the
// open, median of `runs`.
void PrintLongMidiImports(const std::string& folder, int runs)
{
    auto varLen = [](uint32_t value, std::vector<uint8_t>& out) {
        std::vector<uint8_t> groups{uint8_t(value & 0x7F)};
        while (value >>= 7)
            groups.insert(groups.begin(), uint8_t(0x80 | (value & 0x7F)));
        out.insert(out.end(), groups.begin(), groups.end());
    };
    // Held: each track's note sounds to the end; otherwise each track's
    // note lasts a quarter and a controller change ends the file.
    // With `sharps` above seven the file's key signature is one the key
    // tables build from the format's rows rather than share.
    auto write = [&](const std::string& path, int tracks, uint32_t measures, bool held, int sharps) {
        std::vector<uint8_t> bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, uint8_t(tracks), 0x01, 0xE0};
        for (int t = 0; t < tracks; ++t) {
            // 1,200 quarters a minute on the first track (2,400 for the
            // longest files): within the hour.
            std::vector<uint8_t> track;
            if (t == 0 && measures > 16000)
                track = {0x00, 0xFF, 0x51, 0x03, 0x00, 0x61, 0xA8};
            else if (t == 0)
                track = {0x00, 0xFF, 0x51, 0x03, 0x00, 0xC3, 0x50};
            if (t == 0 && sharps != 0)
                for (const uint8_t byte : {0x00, 0xFF, 0x59, 0x02, sharps, 0x00})
                    track.push_back(uint8_t(byte));
            for (const uint8_t byte : {0x00, 0x90 | t, 48 + 12 * t, 80})
                track.push_back(uint8_t(byte));
            const uint32_t ticks = measures * 4 * 480;
            varLen(held ? ticks : 480, track);
            for (const uint8_t byte : {0x80 | t, 48 + 12 * t, 0})
                track.push_back(uint8_t(byte));
            if (!held) {
                varLen(ticks - 480 - 1, track);
                for (const uint8_t byte : {0xB0 | t, 7, 100})
                    track.push_back(uint8_t(byte));
            }
            for (const uint8_t byte : {0x00, 0xFF, 0x2F, 0x00})
                track.push_back(uint8_t(byte));
            const char id[] = {'M', 'T', 'r', 'k'};
            bytes.insert(bytes.end(), id, id + 4);
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes.push_back(uint8_t(track.size() >> shift));
            bytes.insert(bytes.end(), track.begin(), track.end());
        }
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    struct Case {
        const char* name;
        int tracks;
        uint32_t measures;
        bool held;
        bool refused;
        int sharps;
    };
    // Goal of the key of nine sharps: about the time of the same file in C,
    // each key built once for the import, not for every staff measure.
    const Case cases[] = {{"one note held 16,000 measures (imported)", 1, 16000, true, false, 0},
                          {"the same in a key of nine sharps (goal: about the time in C)", 1, 16000, true, false, 9},
                          {"three notes held 16,000 measures (refused: staff measures)", 3, 16000, true, true, 0},
                          {"two staves, last event 22,510 measures on (imported)", 2, 22510, false, false, 0},
                          {"two staves, last event 32,000 measures on (imported)", 2, 32000, false, false, 0}};
    std::printf("\n| MIDI file of a few bytes | import s (median of %d) | CPU s (median) |\n", runs);
    std::printf("|---|---|---|\n");
    const std::string path = folder + "/stvbench_held.mid";
    for (const Case& c : cases) {
        write(path, c.tracks, c.measures, c.held, c.sharps);
        std::vector<double> wall;
        std::vector<double> cpu;
        for (int run = 0; run < runs; ++run) {
            double processor = 0;
            const double seconds = TimeOpen(path, &processor, c.refused);
            if (seconds < 0)
                break;
            wall.push_back(seconds);
            cpu.push_back(processor);
        }
        std::printf("| %s | %.3f | %.3f |\n", c.name, wall.size() == size_t(runs) ? Median(wall) : -1.0,
                    cpu.size() == size_t(runs) ? Median(cpu) : -1.0);
    }
    // A plug-in's MIDI data into a region: the file opened as a score, then
    // its data handed once more to the first staff's first two measures in
    // one undoable edit. The import runs on to the score's end while the
    // file has events, writing each measure's notes over the opened ones.
    // Goal: no more than the same file's open above, which makes the
    // measures as well as writing them.
    const Case regions[] = {{"its data again into a region of measures 1-2 of the first, one note held 16,000 measures",
                             1, 16000, true, false, 0},
                            {"its data again into a region of measures 1-2 of the first, two staves 22,510 measures",
                             2, 22510, false, false, 0}};
    for (const Case& c : regions) {
        write(path, c.tracks, c.measures, c.held, c.sharps);
        std::vector<double> wall;
        std::vector<double> cpu;
        for (int run = 0; run < runs; ++run) {
            double processor = 0;
            const double seconds = TimeRegionImport(path, &processor);
            if (seconds < 0)
                break;
            wall.push_back(seconds);
            cpu.push_back(processor);
        }
        std::printf("| %s | %.3f | %.3f |\n", c.name, wall.size() == size_t(runs) ? Median(wall) : -1.0,
                    cpu.size() == size_t(runs) ? Median(cpu) : -1.0);
    }
    if (!keepFiles)
        std::remove(path.c_str());
}

// A small score saved over itself in a folder that holds other files: the
// save looks for what a killed save left beside the file, and its cost
// should not grow with the folder.
void PrintSavesInFullFolders(const std::string& folder, int runs)
{
    std::printf("\n| binary save of a 1x16 score over itself, in a folder of | save ms (median of %d) "
                "| CPU ms of the save (median) |\n",
                runs);
    std::printf("|---|---|---|\n");
    constexpr int kOtherFiles[] = {0, 1000, 10000};
    const int32_t document = NewDocument();
    if (document <= 0)
        return;
    UndoRecordingState = kUndoRecordingDisabled;
    BuildScore({1, 16});
    for (const int others : kOtherFiles) {
        const std::string place = folder + "/stvbench_saves_" + std::to_string(others);
        std::error_code error;
        std::filesystem::remove_all(place, error);
        std::filesystem::create_directories(place, error);
        for (int i = 0; i < others; ++i)
            std::ofstream(place + "/take " + std::to_string(i) + ".stv") << "take";
        const std::string path = place + "/saved.stv";
        std::vector<double> saves;
        std::vector<double> cpu;
        // The first save makes the file; the timed ones replace it. The wall
        // time is mostly the wait for the disk; the CPU time is the save's
        // own work.
        bool written = WriteBinaryDocumentToPath(path.c_str(), "stvbench") == 0;
        for (int i = 0; written && i < std::max(runs, 5); ++i) {
            const double cpuStart = ProcessCpuSeconds();
            const Clock::time_point start = Clock::now();
            written = WriteBinaryDocumentToPath(path.c_str(), "stvbench") == 0;
            saves.push_back(Seconds(start) * 1000.0);
            cpu.push_back((ProcessCpuSeconds() - cpuStart) * 1000.0);
        }
        if (written)
            std::printf("| %d other files | %.2f | %.2f |\n", others, Median(saves), Median(cpu));
        else
            std::printf("| %d other files | the save failed | |\n", others);
        std::filesystem::remove_all(place, error);
    }
    CloseDocument(int16_t(document));
}

// An older single-file document (the fuzzers' seed of the old format): its
// open road is the whole upgrade to today's records, step by step, with the
// options loaded and stored between the steps. The engine's open (wall and
// CPU, median) and the whole program's print of it (`-p`).
void PrintOldFormatOpen(const std::string& folder, const std::string& self, int runs)
{
    const std::string source = std::string(STV_SOURCE_DIR) + "/tests/fuzz/corpus/old_format/old_format.stv";
    stvtest::ScratchFolder scratch("stvbench", folder);
    if (scratch.Path().empty())
        return;
    const std::filesystem::path root = scratch.Path();
    const std::string score = (root / "older.stv").string();
    std::error_code copied;
    std::filesystem::copy_file(source, score, copied);
    std::printf("\n| open of an older single-file document (%lld bytes) | engine open ms (median of %d) "
                "| CPU ms of the open (median) | whole-program print `-p` s (median of %d) |\n",
                static_cast<long long>(FileSize(source)), std::max(runs, 20), runs);
    std::printf("|---|---|---|---|\n");
    if (copied) {
        std::printf("| %s | cannot be copied: %s | | |\n", source.c_str(), copied.message().c_str());
        return;
    }
    std::vector<double> opens;
    std::vector<double> cpu;
    for (int i = 0; i < std::max(runs, 20); ++i) {
        const double cpuStart = ProcessCpuSeconds();
        const double seconds = TimeOpen(score);
        if (seconds < 0) {
            std::printf("| the upgrade | the open failed | | |\n");
            return;
        }
        opens.push_back(seconds * 1000.0);
        cpu.push_back((ProcessCpuSeconds() - cpuStart) * 1000.0);
    }
    std::vector<double> prints;
    for (int i = 0; i < runs; ++i) {
        const double seconds = TimeHeadlessPrint(self, root, root / "prints", score, 60000);
        if (seconds < 0) {
            prints.clear();
            break;
        }
        prints.push_back(seconds);
    }
    char print[32] = "the print failed";
    if (!prints.empty())
        std::snprintf(print, sizeof print, "%.2f", Median(prints));
    std::printf("| the upgrade | %.2f | %.2f | %s |\n", Median(opens), Median(cpu), print);
}

// A new document made and closed, and the small documents of the fuzzers'
// seeds opened as File > Open opens a file (a new document, the open road
// with undo recording off, the document row filled) and closed: median and
// CPU microseconds of many runs. Goal of the binary documents: at most 2.5
// times the transport file of about their size, whose reader builds the same
// records from text (it was 4.5 times while each of their file records made
// the close of its temporary file wait for the disk). Goal of the older
// single-file document, whose open is the whole upgrade to today's records:
// at most 4.5 times the transport file (4.1 once the upgrade's font and line
// rows shared the option store of the scratch staff row).
void PrintSmallOpens(int runs)
{
    constexpr double kBinaryGoalRatio = 2.5;
    constexpr double kOlderGoalRatio = 4.5;
    const int count = std::max(runs, 200);
    std::printf("\n| small document | open us (median of %d) | CPU us (median) | goal |\n", count);
    std::printf("|---|---|---|---|\n");
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int i = 0; i < count; ++i) {
        const double cpuStart = ProcessCpuSeconds();
        const Clock::time_point start = Clock::now();
        const int32_t document = NewDocument();
        if (document <= 0) {
            std::printf("| a new empty document | none could be made | | |\n");
            return;
        }
        CloseDocument(int16_t(document));
        wall.push_back(Seconds(start) * 1e6);
        cpu.push_back((ProcessCpuSeconds() - cpuStart) * 1e6);
    }
    std::printf("| a new empty document, made and closed | %.0f | %.0f | |\n", Median(wall), Median(cpu));
    const std::string corpus = std::string(STV_SOURCE_DIR) + "/tests/fuzz/corpus/document_open/";
    struct SmallOpen {
        const char* file;
        const char* label;
        double goalRatio;  // to the transport file; 0: none
        double median = -1;  // us; negative: the open failed
        double cpuMedian = 0;
    };
    SmallOpen kSmall[] = {{"binary_document.stv", "binary document", kBinaryGoalRatio},
                          {"binary_document_with_part.stv", "binary document with a part", kBinaryGoalRatio},
                          {"transport.txt", "transport file", 0},
                          {"old_format.stv", "older single-file document", kOlderGoalRatio}};
    double transport = -1;
    for (SmallOpen& small : kSmall) {
        const std::string path = corpus + small.file;
        wall.clear();
        cpu.clear();
        for (int i = 0; i < count; ++i) {
            VELMARFILE file;
            file.SetPathFrom(path.c_str());
            int16_t document = 0;
            const double cpuStart = ProcessCpuSeconds();
            const Clock::time_point start = Clock::now();
            const int32_t status = LoadDocumentFile(nullptr, file, &document, false, false, false, false, true,
                                                    nullptr, false);
            if (status != 0 || document <= 0) {
                wall.clear();
                break;
            }
            CloseDocument(document);
            wall.push_back(Seconds(start) * 1e6);
            cpu.push_back((ProcessCpuSeconds() - cpuStart) * 1e6);
        }
        if (!wall.empty()) {
            small.median = Median(wall);
            small.cpuMedian = Median(cpu);
        }
        if (std::strcmp(small.file, "transport.txt") == 0)
            transport = small.median;
    }
    for (const SmallOpen& small : kSmall) {
        const std::string path = corpus + small.file;
        if (small.median < 0) {
            std::printf("| %s (%lld bytes) | the open failed | | |\n", small.label,
                        static_cast<long long>(FileSize(path)));
            continue;
        }
        char goal[96] = "";
        if (small.goalRatio > 0 && transport > 0) {
            const double ratio = small.median / transport;
            std::snprintf(goal, sizeof goal, "%.1f times the transport file (goal: %.1f at most) %s", ratio,
                          small.goalRatio, ratio <= small.goalRatio ? "met" : "MISSED");
        }
        std::printf("| %s (%lld bytes), opened and closed | %.0f | %.0f | %s |\n", small.label,
                    static_cast<long long>(FileSize(path)), small.median, small.cpuMedian, goal);
    }
}

// The instrument list's rebuild (what the mixer and the instrument list show
// after every change of the score's staves) for 50 and 400 named staves in
// its staff list: median microseconds of a rebuild. Goal: 400 staves at most
// 12 times 50, a cost that grows with the staves (it was about 10 times
// slower at 400 while every row loaded the whole list again).
double TimeInstrumentListRebuild(int16_t staves, int runs)
{
    const int32_t document = NewDocument();
    if (document <= 0)
        return -1;
    const int32_t keptUndo = UndoRecordingState;
    UndoRecordingState = kUndoRecordingDisabled;
    IULIST list(kInstrumentListModelIUList);
    for (int16_t staff = 1; staff <= staves; ++staff) {
        INSTUSED slot;
        slot.inst = staff;
        slot.slotKind = kInstSlotStaff;
        list.AppendSlot(slot);
        StaffSpec spec(staff);
        spec.record.fullNameId = CreateStaffNameText("Violin", true);
        spec.SaveStaff(staff);
    }
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        if (!GetInstrumentListModel().Rebuild(0) || GetInstrumentListModel().GetRowCount() < staves - 1) {
            times.clear();
            break;
        }
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    UndoRecordingState = keptUndo;
    CloseDocument(int16_t(document));
    return times.empty() ? -1 : Median(times);
}

void PrintInstrumentListRebuilds(int runs)
{
    constexpr double kGoalRatio = 12;
    const int count = std::max(runs, 50);
    std::printf("\n| instrument list rebuild of | us (median of %d) | goal |\n", count);
    std::printf("|---|---|---|\n");
    const double small = TimeInstrumentListRebuild(50, count);
    const double large = TimeInstrumentListRebuild(400, count);
    std::printf("| 50 staves | %.1f | |\n", small);
    char goal[96] = "the rebuild failed";
    if (small > 0 && large > 0)
        std::snprintf(goal, sizeof goal, "%.1f times 50 staves (goal: %.0f at most) %s", large / small, kGoalRatio,
                      large / small <= kGoalRatio ? "met" : "MISSED");
    std::printf("| 400 staves | %.1f | %s |\n", large, goal);
}

// Edit > Paste of a big clip: 4 staves of 200 measures copied from a built
// score and pasted over its first measures, as one undo step; then a
// plug-in's measure record saved far past the end of a new document, which
// appends every measure up to it, each with the plug-in's record (4/4 up to
// measure 2,000; measures of 26,994 beats up to measure 38). Medians of the
// wall time.
double TimePlugInMeasureSave(uint16_t measure, int16_t beats, int16_t beatDuration)
{
    const int32_t document = NewDocument();
    if (document <= 0)
        return -1.0;
    uint8_t key[8] = {};
    std::memcpy(key, &measure, sizeof measure);
    MSPEC spec;
    spec.ResetToDefaults();
    spec.record.beats = beats;
    spec.record.divBeat = beatDuration;
    MeasSpecData record = spec.record;
    const Clock::time_point start = Clock::now();
    int16_t answer = 0;
    {
        PlugInCallScope scope(nullptr, 0);
        answer = SX_SaveEData(0x534F4D53, key, &record, sizeof record, 0x10000000);
    }
    const double seconds = Seconds(start);
    const bool made = GetMeasSpecCount() >= measure;
    CloseDocument(int16_t(document));
    return answer == 1 && made ? seconds : -1.0;
}

// A plug-in's reduction of a measure of 1,000 beats holding 400 pairs of a
// 1024th note and a long note just short of eight beats, each of which is
// split into notatable pieces (about 4,400 entries come out).
double TimePlugInReduction()
{
    const int32_t document = NewDocument();
    if (document <= 0)
        return -1.0;
    BuildScore({1, 1});
    uint8_t key[8] = {};
    const uint16_t measure = 1;
    std::memcpy(key, &measure, sizeof measure);
    MSPEC spec;
    spec.ResetToDefaults();
    spec.record.beats = 1000;
    spec.record.divBeat = 1024;
    MeasSpecData record = spec.record;
    constexpr uint32_t kVersion = 0x10000000;
    constexpr int16_t kPairs = 400;
    double seconds = -1.0;
    {
        PlugInCallScope scope(nullptr, 0);
        TGF* frame = SX_SaveEData(0x534F4D53, key, &record, sizeof record, kVersion) == 1
                         ? SX_LoadTGF(0, 1, 1, 0, 0, kVersion)
                         : nullptr;
        if (frame && SX_InsertEXENTRY(frame, 0, int16_t(2 * kPairs), kVersion) == 1) {
            auto* entries = static_cast<EXENTRY*>(LowHeapPointer(frame->pent));
            int32_t elapsed = 0;
            for (int32_t i = 0; i < 2 * kPairs; ++i) {
                EXENTRY& entry = entries[i];
                entry = EXENTRY();
                entry.dura = int16_t(i % 2 == 0 ? 1 : 8 * 1024 - 1);
                entry.actdur = entry.dura;
                entry.elldur = elapsed;
                entry.ef = kEntryValid | kEntryIsNote;
                entry.numNotes = 1;
                entry.notes[0].tcd = 4;
                entry.notes[0].noteID = 1;
                entry.notes[0].flag = 0x80000000u;
                elapsed += entry.dura;
            }
            const Clock::time_point start = Clock::now();
            SX_ReduceEntries(frame, kVersion);
            seconds = frame->numEntries > 2 * kPairs ? Seconds(start) : -1.0;
        }
        if (frame)
            SX_FreeTGF(frame, kVersion);
    }
    CloseDocument(int16_t(document));
    return seconds;
}

// A damaged clip of 2 KB (the paste harness's seed for replacing: the clip
// followed by the harness's one byte choosing the way) whose frame duration
// is longer than any measure and whose header asks for about 45,000
// measures, pasted replacing into a new score of 3 staves and 4 measures:
// it is refused before the score grows. The wall time, or -1 when the paste
// was not refused.
double TimeDamagedClipPaste()
{
    const std::string clip =
        std::string(STV_SOURCE_DIR) + "/tests/fuzz/corpus/paste_clip/frame_longer_than_any_measure.replace.clip";
    const int32_t document = NewDocument();
    if (document <= 0)
        return -1.0;
    BuildScore({3, 4});
    double seconds = -1.0;
    LIBFILE file(clip.c_str());
    int32_t length = 0;
    if (OpenLibraryFile(file, kFileKindClip) == 0 && FindDocumentBlock(file, kClipBlockType, &length) == 0) {
        LIBRUSEDFILE used;
        LIBRUSEDFILE used2;
        file.usedRecords = &used;
        file.usedRecords2 = &used2;
        ItemSelectionFlags options;
        options.SetDefaults();
        options.notes.entriesFlag = 1;
        EREGION destination;
        destination.SetIUList(0);
        destination.SetStart(1, 1, 0);
        destination.SetEnd(3, 1, kEndOfMeasure);
        bool cancelled = false;
        bool changed = false;
        const Clock::time_point start = Clock::now();
        StartUndoEdit(kUndoPasteReplace, 1, 0, nullptr, 0, nullptr);
        const int32_t answer = ReadClipIntoRegion(file, &destination, true, &cancelled, options, &changed);
        EndUndoEdit(1, 0);
        if (answer == kLibErrorClipAsksTooMuch && !changed && GetMeasureCount() == 4)
            seconds = Seconds(start);
        file.usedRecords = nullptr;
        file.usedRecords2 = nullptr;
    }
    file.Close();
    CloseDocument(int16_t(document));
    return seconds;
}

void PrintPasteAndPlugInSaves(int runs)
{
    // As the program has them at start: the paste and the plug-in calls go
    // through the application's tool and view services.
    InstallApplicationServices();
    std::printf("\n| edit | ms (median of %d) |\n", runs);
    std::printf("|---|---|\n");
    constexpr int kStaves = 4;
    constexpr int kMeasures = 200;
    std::vector<double> pastes;
    bool pasted = CreateScrapClipFiles();
    for (int i = 0; pasted && i < runs; ++i) {
        const int32_t document = NewDocument();
        if (document <= 0)
            break;
        BuildScore({kStaves, kMeasures});
        EREGION region;
        region.SetIUList(0);
        region.SetStart(1, 1, 0);
        region.SetEnd(kStaves, kMeasures, kEndOfMeasure);
        CopyRegionToScrapClip(region, false, 0, 0);
        EREGION destination = region;
        const Clock::time_point start = Clock::now();
        pasted = PasteScrapClip(destination, 1, 0, 0, 0) == 0;
        pastes.push_back(Seconds(start) * 1000.0);
        CloseDocument(int16_t(document));
    }
    DeleteScrapClipFiles();
    if (pasted && !pastes.empty())
        std::printf("| paste of %d staves x %d measures over the first measures | %.1f |\n", kStaves, kMeasures,
                    Median(pastes));
    else
        std::printf("| paste of %d staves x %d measures | the paste failed |\n", kStaves, kMeasures);
    // It once appended 32,767 measures and took 0.6 s.
    constexpr double kDamagedClipGoalMs = 5.0;
    std::vector<double> refusals;
    for (int i = 0; i < runs; ++i) {
        const double seconds = TimeDamagedClipPaste();
        if (seconds < 0.0) {
            refusals.clear();
            break;
        }
        refusals.push_back(seconds * 1000.0);
    }
    if (!refusals.empty())
        std::printf("| paste of a 2 KB damaged clip asking for 45,000 measures, refused (goal: under %.0f, %s) | %.2f |\n",
                    kDamagedClipGoalMs, Median(refusals) < kDamagedClipGoalMs ? "met" : "MISSED", Median(refusals));
    else
        std::printf("| paste of a 2 KB damaged clip asking for 45,000 measures | the clip was not refused |\n");
    struct Save {
        uint16_t measure;
        int16_t beats;
        int16_t beatDuration;
        const char* goal;
    };
    // The measures of many beats store a beat entry each (about a million
    // here), as one run per measure: their entries and undo images are
    // made without a record each.
    constexpr Save kSaves[] = {{2000, 4, 1024, ""}, {38, 26994, 700, " (goal: under 60)"}};
    for (const Save& save : kSaves) {
        std::vector<double> times;
        bool saved = true;
        for (int i = 0; saved && i < std::min(runs, 3); ++i) {
            const double seconds = TimePlugInMeasureSave(save.measure, save.beats, save.beatDuration);
            saved = seconds >= 0.0;
            times.push_back(seconds * 1000.0);
        }
        if (saved)
            std::printf("| plug-in save of measure %u (%d beats of %d) in a new score%s | %.1f |\n",
                        unsigned(save.measure), save.beats, save.beatDuration, save.goal, Median(times));
        else
            std::printf("| plug-in save of measure %u (%d beats of %d) | the save failed |\n",
                        unsigned(save.measure), save.beats, save.beatDuration);
    }
    std::vector<double> reductions;
    for (int i = 0; i < std::min(runs, 3); ++i) {
        const double seconds = TimePlugInReduction();
        if (seconds < 0.0) {
            reductions.clear();
            break;
        }
        reductions.push_back(seconds * 1000.0);
    }
    if (!reductions.empty())
        std::printf("| plug-in reduction of 800 entries split into notatable pieces in a measure of 1,000 beats | %.1f |\n",
                    Median(reductions));
    else
        std::printf("| plug-in reduction of 800 entries in a measure of 1,000 beats | the reduction failed |\n");
}

bool ParseSizes(const char* text, std::vector<ScoreSize>& sizes)
{
    sizes.clear();
    std::string list = text;
    size_t at = 0;
    while (at < list.size()) {
        size_t end = list.find(',', at);
        if (end == std::string::npos)
            end = list.size();
        int staves = 0;
        int measures = 0;
        if (std::sscanf(list.substr(at, end - at).c_str(), "%dx%d", &staves, &measures) != 2 || staves < 1 ||
            measures < 1 || staves * measures > int(kLastFrameId))
            return false;
        sizes.push_back({staves, measures});
        at = end + 1;
    }
    return !sizes.empty();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--open-peak") == 0)
        return OpenForPeakMemory(argv[2]);

    std::vector<ScoreSize> sizes(std::begin(kAllSizes), std::end(kAllSizes));
    int runs = kDefaultOpenRuns;
    bool mapOnly = false;
    bool savesOnly = false;
    bool olderOnly = false;
    bool importsOnly = false;
    bool smallOpensOnly = false;
    bool pasteOnly = false;
    std::string folder = "/tmp";
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--quick") {
            sizes.assign(std::begin(kQuickSizes), std::end(kQuickSizes));
        } else if (argument == "--sizes" && i + 1 < argc) {
            if (!ParseSizes(argv[++i], sizes)) {
                std::fprintf(stderr, "stvbench: sizes are staves x measures, as 20x1000,32x1000\n");
                return 1;
            }
        } else if (argument == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (argument == "--folder" && i + 1 < argc) {
            folder = argv[++i];
        } else if (argument == "--keep") {
            keepFiles = true;
        } else if (argument == "--map") {
            mapOnly = true;
        } else if (argument == "--saves") {
            savesOnly = true;
        } else if (argument == "--old-format") {
            olderOnly = true;
        } else if (argument == "--imports") {
            importsOnly = true;
        } else if (argument == "--small-opens") {
            smallOpensOnly = true;
        } else if (argument == "--paste") {
            pasteOnly = true;
        } else {
            std::fprintf(stderr,
                         "usage: stvbench [--quick] [--sizes 1x16,10x100,...] [--runs N] [--folder PATH] [--keep] [--map] "
                         "[--saves] [--old-format] [--imports] [--small-opens] [--paste]\n");
            return 1;
        }
    }
    if (mapOnly) {
        PrintRecordMap(runs);
        return 0;
    }
    // The folder is made when it is not there; one that cannot be made ends
    // the run with its reason rather than timing failed opens.
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made || !std::filesystem::is_directory(folder)) {
        std::fprintf(stderr, "stvbench: the folder %s cannot be used: %s\n", folder.c_str(),
                     made ? made.message().c_str() : "it is not a folder");
        return 1;
    }
    if (!LoadResourceLibrary()) {
        std::fprintf(stderr, "stvbench: the resource library does not load\n");
        return 1;
    }
    StvSetMessageBoxObserver([](const StvMessageBoxRecord*, void*) {}, nullptr);
    UseMusicFontForEveryDefaultFont(int16_t(kBenchMusicFont));
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof(self) - 1) <= 0)
        std::strncpy(self, argv[0], sizeof(self) - 1);
    // The music font's annotation, which the program reads at start-up:
    // layout measures the music by it.
    if (!AddFontAnnotationFile(Folder(self) + "/Font Annotations/Cambrel.fan"))
        std::fprintf(stderr, "stvbench: the music font's annotation does not read; layout measures without it\n");

    if (savesOnly) {
        PrintSavesInFullFolders(folder, runs);
        FreeResourceLibrary();
        return 0;
    }
    if (olderOnly) {
        PrintOldFormatOpen(folder, self, runs);
        FreeResourceLibrary();
        return 0;
    }
    if (importsOnly) {
        PrintLongMidiImports(folder, runs);
        FreeResourceLibrary();
        return 0;
    }
    if (smallOpensOnly) {
        PrintSmallOpens(runs);
        PrintInstrumentListRebuilds(runs);
        FreeResourceLibrary();
        return 0;
    }
    if (pasteOnly) {
        PrintPasteAndPlugInSaves(runs);
        FreeResourceLibrary();
        return 0;
    }
    std::vector<Row> rows;
    for (const ScoreSize& size : sizes) {
        rows.push_back(Measure(size, runs, folder, self));
        std::fprintf(stderr, "stvbench: %dx%d measured\n", size.staves, size.measures);
    }
    const double frameIds = TimeFrameIdAllocation();
    PrintTable(rows, frameIds, runs);
    PrintPageRoad(rows);
    PrintDensePages(folder);
    PrintMidiImport(folder, runs);
    PrintLongMidiImports(folder, runs);
    PrintThousandPages(folder, self);
    PrintWindowStartUp(folder, self, runs);
    PrintRecordMap(runs);
    PrintSavesInFullFolders(folder, runs);
    PrintOldFormatOpen(folder, self, runs);
    PrintSmallOpens(runs);
    PrintInstrumentListRebuilds(runs);
    PrintPasteAndPlugInSaves(runs);
    FreeResourceLibrary();
    return 0;
}
