/*
 * Drives the built program on its own X screen: xdotool sends keys and clicks, and the program
 * answers through a text report of its windows, menus and score cells. Report parses one snapshot
 * of that text, and WaitFor reads it again until a condition holds, so a journey follows what the
 * program shows rather than fixed pauses. SetUp prepares the screen and the report path before
 * StartProgram, and TearDown ends the processes before it stops the screen. SavedScore opens a
 * file with the engine inside the test process, and the PDF helpers read a printed page back.
 */
#include "journeys/journey.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <system_error>

#include "screen/screen.h"
#include "support/page_ink.h"
#include "support/screen_picture_png.h"
#include "win32/winuser.h"
#include "velmar/db/document_switching.h"
#include "velmar/docload/document_open.h"
#include "velmar/records/entryrec.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tie_flags.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/playback/repeat_play_list.h"
#include "velmar/records/repeat_records.h"
#include "velmar/records/meas_spec_data.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/velmarfile.h"

namespace journey {

namespace {

using Clock = std::chrono::steady_clock;

// A file that is not there gives an empty string, not an error. CurrentReport leans on this:
// between StartProgram's removal of the old report and the program's first write, the waits simply
// see a report without lines.
std::string ReadWholeFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// "key=value key="quoted \"text\"" ..." after the kind.
ReportLine ParseLine(const std::string& line)
{
    ReportLine parsed;
    // A line without a space is all kind: find gives npos, substr takes the whole line, and the
    // loop below does not run. With `top hwnd=3 text="a b"` the kind is `top` and i starts at the
    // space before `hwnd`.
    size_t i = line.find(' ');
    parsed.kind = line.substr(0, i);
    while (i != std::string::npos && i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        const size_t equals = line.find('=', i);
        if (equals == std::string::npos)
            break;
        const std::string key = line.substr(i, equals - i);
        std::string value;
        i = equals + 1;
        if (i < line.size() && line[i] == '"') {
            // Inside quotes a backslash takes the next character with it: \n and \t become the
            // control characters, anything else stands for itself, so \" does not end the value. A
            // missing closing quote takes the rest of the line; i then lies past the end and the
            // outer loop stops.
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] == '\\' && i + 1 < line.size()) {
                    ++i;
                    value += line[i] == 'n' ? '\n' : line[i] == 't' ? '\t' : line[i];
                } else {
                    value += line[i];
                }
            }
            ++i;
        } else {
            // A bare value runs to the next space. At the last field end is npos, which becomes i
            // and ends the outer loop.
            const size_t end = line.find(' ', i);
            value = line.substr(i, end == std::string::npos ? std::string::npos : end - i);
            i = end;
        }
        // A key met twice on one line keeps its last value.
        parsed.fields[key] = value;
    }
    return parsed;
}

// Both sides are stripped, so a journey may name an item as the user reads it while the report
// carries the mnemonic marks: "&File" and "File" match.
bool SameMenuText(const std::string& a, const std::string& b)
{
    return PlainMenuText(a) == PlainMenuText(b);
}

// Waits until something in the folder is written or moved in, or the time
// passes; false when the time passed.
class FolderWatch {
public:
    // Notices queue up from the moment the watch is made. A caller that makes it before reading
    // the folder's files therefore loses no change: one that falls between the read and Wait makes
    // Wait return at once.
    explicit FolderWatch(const fs::path& folder)
    {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0)
            inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE);
    }
    ~FolderWatch()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    void Wait(int ms)
    {
        // When inotify could not be set up, fd_ is -1; poll passes over a negative descriptor, so
        // Wait becomes a plain pause of ms and the callers' loops still work, only slower.
        pollfd ready{fd_, POLLIN, 0};
        if (poll(&ready, 1, ms) > 0) {
            char buffer[4096];
            // Empties the queue, or the next poll would return at once for changes already seen.
            // The descriptor is non-blocking, so read fails and ends the loop when nothing is
            // left.
            while (read(fd_, buffer, sizeof buffer) > 0) {
            }
        }
    }

private:
    int fd_ = -1;
};

}  // namespace

// ---- Report -------------------------------------------------------------

std::string ReportLine::Get(const std::string& key) const
{
    // A missing key and a key with an empty value look the same to the caller. Comparing with ""
    // in All therefore also matches lines that lack the key.
    auto found = fields.find(key);
    return found != fields.end() ? found->second : std::string();
}

// `otherwise` stands in for a missing or empty value, not for a malformed one: strtol reads "12px"
// as 12 and "abc" as 0.
int ReportLine::Int(const std::string& key, int otherwise) const
{
    const std::string value = Get(key);
    if (value.empty())
        return otherwise;
    return int(std::strtol(value.c_str(), nullptr, 10));
}

// The field is "left,top,right,bottom". Scanning stops at the first number that does not parse,
// and the remaining sides keep the values Rect starts with, as they all do when the line has no
// rect.
Rect ReportLine::Place() const
{
    Rect r;
    std::sscanf(Get("rect").c_str(), "%d,%d,%d,%d", &r.left, &r.top, &r.right, &r.bottom);
    return r;
}

Report Report::Parse(const std::string& text)
{
    Report report;
    std::stringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        if (!line.empty())
            report.lines_.push_back(ParseLine(line));
    return report;
}

// Gives the lines of one kind whose fields equal all the pairs in `where`, in report order; an
// empty `where` takes them all. The pointers lead into this report's own lines_, so the Report
// must be kept in a variable for as long as they are used.
std::vector<const ReportLine*> Report::All(const std::string& kind,
                                           const std::map<std::string, std::string>& where) const&
{
    std::vector<const ReportLine*> found;
    for (const ReportLine& line : lines_) {
        if (line.kind != kind)
            continue;
        bool all = true;
        for (const auto& [key, value] : where)
            all = all && line.Get(key) == value;
        if (all)
            found.push_back(&line);
    }
    return found;
}

const ReportLine* Report::First(const std::string& kind, const std::map<std::string, std::string>& where) const&
{
    const std::vector<const ReportLine*> found = All(kind, where);
    return found.empty() ? nullptr : found.front();
}

const ReportLine* Report::MainWindow() const&
{
    return First("top", {{"class", "Stavio"}});
}

// Anything that is not the main window counts here: dialogs, message boxes and open popup menus
// alike. Waiting for this list to be empty thus also waits for menus to close.
std::vector<const ReportLine*> Report::OtherTopWindows() const&
{
    std::vector<const ReportLine*> others;
    for (const ReportLine* top : All("top"))
        if (top->Get("class") != "Stavio")
            others.push_back(top);
    return others;
}

// The focus line may name a top window itself or a control inside one. For a control the step goes
// over its child line, whose `top` field names the window it belongs to. Null means no focus, or a
// handle the report does not list.
const ReportLine* Report::FocusTop() const&
{
    const ReportLine* focus = First("focus");
    if (!focus)
        return nullptr;
    const std::string hwnd = focus->Get("hwnd");
    if (const ReportLine* top = First("top", {{"hwnd", hwnd}}))
        return top;
    if (const ReportLine* child = First("child", {{"hwnd", hwnd}}))
        return First("top", {{"hwnd", child->Get("top")}});
    return nullptr;
}

int Report::CurrentTool() const
{
    const ReportLine* tool = First("tool");
    return tool ? tool->Int("current", -1) : -1;
}

// `out` is left untouched when the measure is not on the view, so look at the result before using
// it.
bool Report::CellPlace(int staff, int measure, Rect* out) const
{
    const ReportLine* cell = First("cell", {{"staff", std::to_string(staff)}, {"measure", std::to_string(measure)}});
    if (!cell)
        return false;
    *out = cell->Place();
    return true;
}

const ReportLine* Report::Button(int command) const&
{
    return First("button", {{"command", std::to_string(command)}});
}

// Compares part by part after splitting the reported path at '/', and the number of parts must
// agree. "&File/Save &As..." answers to {"File", "Save As..."} but not to {"File"} alone.
const ReportLine* Report::MenuItem(const std::vector<std::string>& path) const&
{
    for (const ReportLine* item : All("menuitem")) {
        std::vector<std::string> parts;
        std::stringstream whole(item->Get("path"));
        std::string part;
        while (std::getline(whole, part, '/'))
            parts.push_back(part);
        if (parts.size() != path.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < parts.size(); ++i)
            same = same && SameMenuText(parts[i], path[i]);
        if (same)
            return item;
    }
    return nullptr;
}

// The letter after a single '&', in lower case so that it can be sent as a key as it is; 0 when
// there is none. A doubled '&&' is a literal ampersand and is stepped over whole: "Fish && &Chips"
// gives 'c'.
char Mnemonic(const std::string& text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return char(std::tolower(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

// Drops mnemonic marks and everything from the tab on, and turns '&&' into one '&':
// "&Save\tCtrl+S" becomes "Save" and "A && B" becomes "A & B".
std::string PlainMenuText(const std::string& text)
{
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\t')
            break;  // the shortcut text
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&')
            continue;
        if (text[i] == '&')
            ++i;
        plain += text[i];
    }
    return plain;
}

// ---- SavedScore ---------------------------------------------------------

SavedScore::SavedScore(const fs::path& path)
{
    // The resource library is loaded once per test process and shared by later SavedScores. When
    // it or a document slot cannot be had, the constructor returns early without opening anything,
    // so a test must ask Opened() before it trusts any number read here.
    if (!ResourceLibraryHandle && !LoadResourceLibrary())
        return;
    const int32_t document = NewDocument();
    if (document <= 0)
        return;
    document_ = int16_t(document);
    VELMARFILE file;
    file.SetPathFrom(path.c_str());
    int32_t kind = 0;
    // The engine's answer is kept rather than thrown, so that a test can print Status() beside a
    // failed Opened().
    status_ = int(OpenDocumentFile(nullptr, file, &kind, false, false, false));
}

// Gives the document slot back even when the file did not open, since the slot was taken before
// the open was tried. Two SavedScores alive together hold two slots, which is why the readers make
// their own document current first.
SavedScore::~SavedScore()
{
    if (document_ > 0)
        CloseDocument(document_);
}

int SavedScore::MeasureCount() const
{
    return Opened() ? int(GetMeasureCount()) : 0;
}

// An empty result has several causes: the score did not open, the layer did not load, or it holds
// no valid entry. Check Opened() first where the difference matters.
std::vector<SavedEntry> SavedScore::Layer(int staff, int measure, int layer) const
{
    std::vector<SavedEntry> entries;
    if (!Opened())
        return entries;
    SetCurrentDocument(document_);
    TGRAF frame;
    if (!frame.LoadLayer(uint16_t(staff), uint16_t(measure), int16_t(layer)))
        return entries;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY* entry = frame.GetEntry(i);
        // Entries without the valid flag are passed over, so positions in the result need not
        // match the frame's own indices; entryNumber is what identifies an entry.
        if (!entry || !(entry->flags & kEntryValid))
            continue;
        SavedEntry saved;
        saved.duration = entry->notatedDuration;
        saved.rest = !(entry->flags & kEntryIsNote);
        saved.entryNumber = entry->entryNumber;
        saved.beamStart = (entry->flags & kEntryBeamBreak) != 0;
        // A rest keeps an empty pitch list even if its entry has a note count. The pitches are the
        // stored pitch words; SoundingKeys is the reader that turns them into MIDI keys.
        for (int16_t n = 0; n < entry->noteCount && !saved.rest; ++n)
            saved.pitches.push_back(entry->notes[n].pitchWord);
        entries.push_back(saved);
    }
    return entries;
}

// Counts entries that are not rests, not note heads: a quarter rest, a chord of three notes and a
// single note count as 2.
int SavedScore::NoteCount(int staff, int measure) const
{
    int notes = 0;
    for (const SavedEntry& entry : Layer(staff, measure))
        notes += entry.rest ? 0 : 1;
    return notes;
}

// The key in the measure's own record, whereas KeyAt asks for the key that holds for one staff in
// that measure. A failed load also gives 0, the same number as a real key 0.
int SavedScore::KeyOf(int measure) const
{
    if (!Opened())
        return 0;
    SetCurrentDocument(document_);
    MeasSpecData record;
    return record.Load(measure) ? int(record.key) : 0;
}

// Goes together with BeatDurationOf: this is the number of beats, that one the length of a beat,
// both from the same measure record. 0 means the score or the record could not be read.
int SavedScore::BeatsOf(int measure) const
{
    if (!Opened())
        return 0;
    SetCurrentDocument(document_);
    MeasSpecData record;
    return record.Load(measure) ? int(record.beats) : 0;
}

int SavedScore::BeatDurationOf(int measure) const
{
    if (!Opened())
        return 0;
    SetCurrentDocument(document_);
    MeasSpecData record;
    return record.Load(measure) ? int(record.divBeat) : 0;
}

int SavedScore::BarlineOf(int measure) const
{
    if (!Opened())
        return 0;
    SetCurrentDocument(document_);
    MSPEC spec;
    return spec.Load(measure) ? int(spec.GetBarlineKind()) : 0;
}

// Answers -1 for a score that did not open, where the neighbouring readers answer 0.
int SavedScore::ClefAt(int staff, int measure, int vdu) const
{
    if (!Opened())
        return -1;
    SetCurrentDocument(document_);
    return GetClefAtPosition(int16_t(staff), int16_t(measure), vdu);
}

bool SavedScore::HasForwardRepeat(int measure) const
{
    SetCurrentDocument(document_);
    MSPEC spec;
    return Opened() && spec.Load(measure) && spec.HasForwardRepeat();
}

bool SavedScore::HasBackwardRepeat(int measure) const
{
    SetCurrentDocument(document_);
    MSPEC spec;
    return Opened() && spec.Load(measure) && spec.HasBackwardRepeat();
}

bool SavedScore::StartsEnding(int measure) const
{
    SetCurrentDocument(document_);
    RepeatEndingStart ending;
    return Opened() && ending.Load(uint16_t(measure));
}

// Lists the measures in the order in which playback meets them, so a repeated measure stands in
// the list once for each time it is played. `limit` bounds the walk when the repeats would go on
// for long: with a limit of 4 the list ends after four measures wherever it is.
std::vector<int> SavedScore::PlayedMeasures(int limit) const
{
    std::vector<int> played;
    if (!Opened() || MeasureCount() < 1)
        return played;
    SetCurrentDocument(document_);
    RepeatPlayList list;
    // The list remembers what the repeats have done so far, so one object must serve the whole
    // walk; pass and stopped are made new for each step. The walk ends when NextMeasure gives no
    // positive measure or reports a stop.
    list.Clear();
    for (int16_t measure = 1; measure > 0 && int(played.size()) < limit;) {
        played.push_back(measure);
        int16_t pass = 0;
        bool stopped = false;
        measure = list.NextMeasure(measure, 0, &pass, &stopped);
        if (stopped)
            break;
    }
    return played;
}

int SavedScore::PageLeftMargin(int page) const
{
    SetCurrentDocument(document_);
    PageSpec spec;
    return Opened() && spec.Load(int16_t(page)) ? int(spec.margLeft) : 0;
}

int SavedScore::SystemTopMargin(int system) const
{
    SetCurrentDocument(document_);
    StaffSystemSpec spec;
    return Opened() && spec.Load(int16_t(system)) ? int(spec.top) : 0;
}

// Slots count from 1 up to and including CountSlots(), and their order is kept, so two scores can
// be compared as lists, order included. Slots without a positive staff number are left out.
std::vector<int> SavedScore::Staves() const
{
    std::vector<int> staves;
    if (!Opened())
        return staves;
    SetCurrentDocument(document_);
    const IULIST score(kScoreIUList);
    for (int16_t slot = 1; slot <= score.CountSlots(); ++slot)
        if (const int16_t staff = score.GetInstFromSlot(slot, kInstSlotStaff); staff > 0)
            staves.push_back(staff);
    return staves;
}

// MIDI keys of one layer in entry order, with every note of a chord listed separately. The stored
// pitch does not say how it sounds by itself: it is turned into a displacement and an alteration,
// which are then read under the key of this staff and measure.
std::vector<int> SavedScore::SoundingKeys(int staff, int measure, bool struckOnly) const
{
    std::vector<int> keys;
    if (!Opened())
        return keys;
    SetCurrentDocument(document_);
    const KeySpec key{int16_t(staff), int16_t(measure)};
    TGRAF frame;
    if (!frame.LoadLayer(uint16_t(staff), uint16_t(measure), 0))
        return keys;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY* entry = frame.GetEntry(i);
        if (!entry || !(entry->flags & kEntryValid) || !(entry->flags & kEntryIsNote))
            continue;
        for (int16_t n = 0; n < entry->noteCount; ++n) {
            // A note that ends a tie sounds on from the note before it and is not struck again, so
            // it is left out when only the strokes are wanted.
            if (struckOnly && (entry->notes[n].noteWord & kNoteTieEnd))
                continue;
            int16_t alteration = 0;
            const int16_t displacement = PitchWordToDisplacement(entry->notes[n].pitchWord, &alteration);
            keys.push_back(DisplacementToMidiKey(displacement, alteration, &key));
        }
    }
    return keys;
}

// ---- Journey ------------------------------------------------------------

fs::path Journey::ProgramPath()
{
    return fs::path(STV_PROGRAM_DIR) / "StavioVistel";
}

fs::path Journey::SourceFolder()
{
    return fs::path(STV_SOURCE_DIR);
}

void Journey::SetUp()
{
    // Without a virtual screen or xdotool no step could run, so the test is skipped rather than
    // failed, and before anything is created.
    if (!ScreenToolsFound())
        GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/deps installs them)";
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    // The names of parameterised tests contain '/', which would make nested folders:
    // "X/FileJourney" and "Test/UnderOpenbox" become the one folder
    // "X-FileJourney.Test-UnderOpenbox".
    std::replace(name.begin(), name.end(), '/', '-');
    output_ = fs::path(STV_JOURNEY_OUTPUT_DIR) / name;
    std::error_code ignored;
    // Screenshots of an earlier run would mix with the new ones, whose numbers start again, so the
    // folder is emptied first. A folder that does not exist yet is no error here.
    fs::remove_all(output_, ignored);
    fs::create_directories(output_, ignored);
    const std::string failed = StartProgramScreen("stv-journey", "1600x1000x24");
    ASSERT_TRUE(failed.empty()) << failed;
    // The path the program is told to write its report to, and the one every wait reads. It has a
    // folder of its own so that the watch on that folder is woken by the report and not by scores
    // or prints saved under root_.
    report_ = root_ / "report" / "screen.txt";
    fs::create_directories(report_.parent_path());
    extraEnvironment_.push_back("STV_JOURNEY_REPORT=" + report_.string());
    // What the program prints goes to the work folder, never the source tree.
    extraEnvironment_.push_back("STV_PRINT_DIR=" + (root_ / "prints").string());
}

void Journey::TearDown()
{
    // Taken first, while the program and the screen still stand; after the lines below there would
    // be nothing left to photograph.
    if (HasFailure() && !root_.empty())
        Screenshot("at-the-end");
    if (program_.pid > 0) {
        const std::string said = ProgramOutput();
        if (HasFailure() && !said.empty()) {
            std::ofstream(output_ / "program-output.txt") << said;
        }
    }
    // The programs are ended before the screen they draw on. After a normal Quit the program's pid
    // is already -1, set when its exit code was collected.
    stvtest::EndSpawnedProgram(program_);
    stvtest::EndSpawnedProgram(windowManager_);
    StopProgramScreen();
}

// Records a failure without ending the test function, because ADD_FAILURE is not fatal. Each
// helper that calls this must itself return, and tell its caller by an empty Report, false or -1.
void Journey::Fail(const std::string& what)
{
    const fs::path shot = Screenshot("failed");
    ADD_FAILURE() << what << " (screenshot " << shot.string() << ")";
}

void Journey::StartWindowManager()
{
    windowManager_ = stvtest::SpawnProgram("openbox", {"--sm-disable"}, Environment(), root_);
    if (windowManager_.pid <= 0) {
        ADD_FAILURE() << "openbox did not start (scripts/deps installs it)";
        return;
    }
    // openbox answers the desktops' question once it manages the screen. One
    // that gave up at start (a busy server can refuse its first requests) is
    // started once more; a failure says what it printed.
    const auto deadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    // Used as a pause that can end early: whatever is written in root_ wakes it, and otherwise it
    // returns after the time given to Wait.
    FolderWatch watch(root_);
    bool restarted = false;
    std::string said;
    while (Clock::now() < deadline) {
        const std::vector<std::string> answer = Xdotool({"get_num_desktops"});
        if (!answer.empty() && std::isdigit(static_cast<unsigned char>(answer[0][0])))
            return;
        int status = 0;
        // WNOHANG asks without blocking, and a match means the process has ended and has now been
        // reaped. Its pid is set to -1 before EndSpawnedProgram, as the number no longer belongs
        // to it; what it printed is read before that, while the output is still open.
        if (waitpid(windowManager_.pid, &status, WNOHANG) == windowManager_.pid) {
            said += stvtest::ReadWhatIsThere(windowManager_.output);
            windowManager_.pid = -1;
            stvtest::EndSpawnedProgram(windowManager_);
            // One restart only: a second end leaves the loop at once with both outputs gathered in
            // `said`, instead of using up the whole deadline.
            if (restarted)
                break;
            restarted = true;
            windowManager_ = stvtest::SpawnProgram("openbox", {"--sm-disable"}, Environment(), root_);
            if (windowManager_.pid <= 0)
                break;
        }
        watch.Wait(50);
    }
    if (windowManager_.pid > 0)
        said += stvtest::ReadWhatIsThere(windowManager_.output);
    ADD_FAILURE() << "openbox did not take the screen"
                  << (windowManager_.pid > 0 ? " (it still runs)" : " (it ended)")
                  << (said.empty() ? "" : "; it said: " + said);
}

bool Journey::StartProgram(const std::vector<std::string>& args)
{
    // A program started again must not be taken for ready by the report
    // the one before it left.
    std::error_code ignored;
    fs::remove(report_, ignored);
    program_ = Start(ProgramPath().string(), args);
    if (program_.pid <= 0)
        return false;
    bool score = false;
    // An argument that does not begin with '-' is taken for a score, and then ready means that a
    // measure is drawn, not just that the window is there. An empty score draws no measure and
    // would wait in vain, so such a document is better opened through File > Open.
    for (const std::string& arg : args)
        score = score || (!arg.empty() && arg[0] != '-');
    const Report ready = WaitFor("the main window", [score](const Report& r) {
        return r.MainWindow() && (!score || r.First("cell"));
    });
    if (ready.Empty())
        return false;
    // The report may run ahead of the X server. Keys or clicks sent before the window is mapped
    // would miss it, so success also needs the server to list it as visible.
    return WaitUntilViewable(ready.MainWindow()->Get("xid"));
}

bool Journey::WaitUntilViewable(const std::string& xid)
{
    // The program has shown the window; the server (and a window manager)
    // map it a moment later.
    const auto deadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    // There is no pause in this loop because each turn runs xdotool and so takes a while by
    // itself. The ids are compared as text, so xid must be in the decimal form that xdotool
    // prints.
    while (Clock::now() < deadline) {
        for (const std::string& id : Xdotool({"search", "--onlyvisible", "--class", "StavioVistel"}))
            if (id == xid)
                return true;
    }
    Fail("the window " + xid + " did not show on the screen");
    return false;
}

// Compares sizes, not positions: the X server's idea of the window against the program's. From "
// Geometry: 800x600" the part two characters after the colon is taken, "800x600". False can simply
// mean that a resize has not settled, so this suits a wait condition.
bool Journey::MainWindowPlaced(const Report& r)
{
    const ReportLine* main = r.MainWindow();
    if (!main)
        return false;
    std::string size;
    for (const std::string& line : Xdotool({"getwindowgeometry", main->Get("xid")}))
        if (line.find("Geometry:") != std::string::npos)
            size = line.substr(line.find(':') + 2);
    const Rect place = main->Place();
    return size == std::to_string(place.Width()) + "x" + std::to_string(place.Height());
}

// Adds what the program has printed since the last call to what was kept before, so a caller sees
// the earlier text too, and still sees it after the program has ended.
const std::string& Journey::ProgramOutput()
{
    programOutput_ += stvtest::ReadWhatIsThere(program_.output);
    return programOutput_;
}

int Journey::WaitForProgramExit(int timeoutMs)
{
    if (program_.pid <= 0)
        return -1;
    const int code = stvtest::WaitForExit(program_.pid, timeoutMs);
    // A code of -1 alone does not tell a timeout from an ending without an exit code, so
    // ProgramRuns decides. While the program still runs, pid stays as it is and the caller may
    // wait again; once it has ended, the last output is read and pid becomes -1 so that nobody
    // signals or waits for it any more.
    if (code != -1 || !ProgramRuns()) {
        ProgramOutput();
        program_.pid = -1;
    }
    return code;
}

// For journeys that need to know how the program ended, not just its code. It keeps the same rule
// as WaitForProgramExit: pid is cleared once the ending has been collected, and not after a
// timeout.
stvtest::ProcessEnding Journey::WaitForProgramEnding(int timeoutMs)
{
    if (program_.pid <= 0)
        return {};
    const stvtest::ProcessEnding ending = stvtest::WaitForEnding(program_.pid, timeoutMs);
    if (ending.ended) {
        ProgramOutput();
        program_.pid = -1;
    }
    return ending;
}

bool Journey::SignalProgram(int signal)
{
    return program_.pid > 0 && kill(program_.pid, signal) == 0;
}

bool Journey::ProgramRuns()
{
    if (program_.pid <= 0)
        return false;
    // Asked without reaping, so that the exit code stays to be read.
    siginfo_t info{};
    // With WNOHANG, waitid succeeds for a running child and leaves si_pid at 0, which is why info
    // starts zeroed. An ended child puts its pid there, and WNOWAIT leaves it to be reaped by the
    // waits above. A child already reaped makes the call fail, which also counts as not running.
    return waitid(P_PID, id_t(program_.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

// Reads the file anew on each call. The result is a snapshot that does not follow the screen, so
// places must be taken from a fresh report after anything has moved.
Report Journey::CurrentReport()
{
    return Report::Parse(ReadWholeFile(report_));
}

Report Journey::WaitFor(const std::string& what, const std::function<bool(const Report&)>& ready, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Made before the report is first read, so that a report written between the read and the wait
    // below still wakes it.
    FolderWatch watch(report_.parent_path());
    for (;;) {
        Report report = CurrentReport();
        // The condition is asked before the program is checked, so a program that reached the
        // wanted state and then ended still counts as success. Conditions may also look outside
        // the report, at a saved file or at the program's output; these are asked again at the
        // latest after the short wait below.
        if (!report.Empty() && ready(report))
            return report;
        if (!ProgramRuns()) {
            Fail("waiting for " + what + ": the program ended; it said: " + ProgramOutput());
            return Report();
        }
        const int left = stvtest::MillisecondsLeft(deadline);
        if (left <= 0) {
            Fail("waiting for " + what + ": not within " + std::to_string(timeoutMs / 1000) + " s");
            return Report();
        }
        // The program writes the report whenever the screen changes; the
        // short bound only guards against a missed notice.
        watch.Wait(std::min(left, 250));
    }
}

// WaitFor for a state that need not come: on timeout, or when the program ends, it gives an empty
// Report and records no failure. Use it where the journey can go on either way.
Report Journey::ReportWithin(const std::function<bool(const Report&)>& ready, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    FolderWatch watch(report_.parent_path());
    for (;;) {
        Report report = CurrentReport();
        if (!report.Empty() && ready(report))
            return report;
        const int left = stvtest::MillisecondsLeft(deadline);
        if (left <= 0 || !ProgramRuns())
            return Report();
        watch.Wait(std::min(left, 250));
    }
}

Report Journey::WaitForNoDialog(int timeoutMs)
{
    const Report gone = WaitFor("no window besides the main window",
                                [](const Report& r) { return r.MainWindow() && r.OtherTopWindows().empty(); }, timeoutMs);
    if (gone.Empty())
        return gone;
    // A window manager gives the keyboard back to the main window a moment
    // after the dialog went; keys pressed before that go nowhere. A main
    // window that does not take it is left as it is.
    const Report back = ReportWithin([](const Report& r) {
        const ReportLine* focus = r.First("focus");
        return r.MainWindow() && r.OtherTopWindows().empty() && focus &&
               focus->Get("active") == r.MainWindow()->Get("hwnd");
    }, 5000);
    // When the keyboard did not come back in time, the earlier report is returned. That is no
    // failure, since the dialog is gone, which is what was asked for.
    return back.Empty() ? gone : back;
}

// The title is looked for inside the window's text, so "Save" also finds "Save As". When the wait
// fails, the returned line has an empty kind, which callers test before they use its hwnd.
ReportLine Journey::WaitForDialog(const std::string& title, int timeoutMs)
{
    ReportLine found;
    // Shown is not enough: keys typed before the window has the keyboard
    // go to the window under it, so it must be the active one too.
    WaitFor("a window titled \"" + title + "\" with the keyboard", [&](const Report& r) {
        const ReportLine* focus = r.First("focus");
        for (const ReportLine* top : r.OtherTopWindows()) {
            if (top->Get("text").find(title) != std::string::npos && focus &&
                focus->Get("active") == top->Get("hwnd")) {
                // Copied, not pointed to: the report that this line belongs to does not outlive
                // the wait.
                found = *top;
                return true;
            }
        }
        return false;
    }, timeoutMs);
    return found;
}

void Journey::Xdo(const std::vector<std::string>& args)
{
    Xdotool(args);
}

// Takes xdotool's key names, joined with '+', such as "ctrl+s" or "Return". Nothing is waited for:
// the key has been sent, not necessarily acted upon, so the caller follows it with a wait.
void Journey::Key(const std::string& keys)
{
    Xdo({"key", "--clearmodifiers", keys});
}

void Journey::Type(const std::string& text)
{
    Xdo({"type", "--clearmodifiers", "--delay", "20", text});
}

void Journey::TypeAtCaret(const std::string& text)
{
    const auto caretX = [](const Report& r) {
        const ReportLine* caret = r.First("caret");
        return caret ? caret->Place().left : -1;
    };
    // Read before typing, as the wait needs a place to compare with. The text must leave the caret
    // further right than it was; text that is empty or wraps back to the line's start would time
    // out. No caret counts as -1, so one that first appears at 0 or beyond passes.
    const int before = caretX(CurrentReport());
    Type(text);
    WaitFor("the caret after \"" + text + "\"", [&](const Report& r) { return caretX(r) > before; });
}

// Gives arguments instead of running them, so that the caller can append a click or a drag and
// have it all done by one xdotool process. For (10, 20) the pointer goes to (11, 20), then to (10,
// 20).
std::vector<std::string> Journey::PointerTo(const std::string& xid, int x, int y)
{
    // The pointer goes a pixel aside first, so that the move that waits for
    // its arrival (--sync) always is a move, even when the pointer rests on
    // the place already; without the wait a click may come before the window
    // under the pointer has been told.
    return {"mousemove", "--window", xid, std::to_string(x + 1), std::to_string(y),
            "mousemove", "--sync", "--window", xid, std::to_string(x), std::to_string(y)};
}

// The journeys name windows by the program's handle, while xdotool needs the X id; the top line of
// the current report holds both. Empty when the window is no longer there.
std::string Journey::XidOf(const std::string& topHwnd)
{
    const Report report = CurrentReport();
    const ReportLine* top = report.First("top", {{"hwnd", topHwnd}});
    return top ? top->Get("xid") : std::string();
}

void Journey::ClickAt(const std::string& topHwnd, int x, int y, int button, const std::string& modifiers)
{
    const std::string xid = XidOf(topHwnd);
    if (xid.empty()) {
        Fail("no window " + topHwnd + " to click in");
        return;
    }
    // x and y count from the window's own corner. The modifier goes down after the pointer has
    // arrived and comes up in the same xdotool run, so it is not left held for the next step.
    std::vector<std::string> args = PointerTo(xid, x, y);
    if (!modifiers.empty())
        args.insert(args.end(), {"keydown", modifiers});
    args.insert(args.end(), {"click", std::to_string(button)});
    if (!modifiers.empty())
        args.insert(args.end(), {"keyup", modifiers});
    Xdo(args);
}

void Journey::DoubleClickAt(const std::string& topHwnd, int x, int y)
{
    const std::string xid = XidOf(topHwnd);
    if (xid.empty()) {
        Fail("no window " + topHwnd + " to double-click in");
        return;
    }
    std::vector<std::string> args = PointerTo(xid, x, y);
    args.insert(args.end(), {"click", "--repeat", "2", "--delay", "80", "1"});
    Xdo(args);
}

// Does nothing when the window is gone, where ClickAt would record a failure.
void Journey::MoveTo(const std::string& topHwnd, int x, int y)
{
    const std::string xid = XidOf(topHwnd);
    if (!xid.empty())
        Xdo(PointerTo(xid, x, y));
}

// `across` is a fraction of the measure's width, 0 at its left edge and 1 at its right.
// `halfSpaces` counts down from the cell's top, 8 of them to its height, as a staff of five lines
// has four spaces.
void Journey::ClickCell(int staff, int measure, double across, int halfSpaces, int button,
                        const std::string& modifiers)
{
    const Report report = CurrentReport();
    Rect cell;
    const ReportLine* main = report.MainWindow();
    if (!main || !report.CellPlace(staff, measure, &cell)) {
        Fail("staff " + std::to_string(staff) + " measure " + std::to_string(measure) + " is not on the view");
        return;
    }
    const int x = cell.left + int(across * cell.Width());
    // Adding 4 before dividing by 8 rounds to the nearest pixel: with a cell 33 high, half space 4
    // lies 16.5 down, and (4 * 33 + 4) / 8 gives 17.
    const int y = cell.top + (halfSpaces * cell.Height() + 4) / 8;
    ClickAt(main->Get("hwnd"), x, y, button, modifiers);
}

void Journey::ClickButton(int command)
{
    const Report report = CurrentReport();
    const ReportLine* button = report.Button(command);
    if (!button) {
        Fail("no button of command " + std::to_string(command) + " is shown");
        return;
    }
    const Rect r = button->Place();
    ClickAt(button->Get("top"), r.CentreX(), r.CentreY());
}

// `text` is given without mnemonic marks. Check boxes are of the class BUTTON too, so this also
// ticks options in a dialog. True means that the button was found and clicked, not that the click
// has taken effect: wait for its result.
bool Journey::PressButton(const std::string& topHwnd, const std::string& text)
{
    const Report report = CurrentReport();
    for (const ReportLine* button : report.All("child", {{"top", topHwnd}, {"class", "BUTTON"}})) {
        if (PlainMenuText(button->Get("text")) != text)
            continue;
        const Rect r = button->Place();
        ClickAt(topHwnd, r.CentreX(), r.CentreY());
        return true;
    }
    Fail("no button \"" + text + "\" in window " + topHwnd);
    return false;
}

namespace {

// The popup menus shown now (each open level is one).
size_t OpenPopupCount(const Report& report)
{
    return report.All("top", {{"class", "StvScreenPopupMenu"}}).size();
}

// The items of the popup at `parent` ("&Edit", "&Window/&Palettes") in their
// order: their last path parts, with whether each can be chosen.
std::vector<std::pair<std::string, bool>> PopupItems(const Report& report, const std::string& parent)
{
    std::vector<std::pair<std::string, bool>> items;
    for (const ReportLine* line : report.All("menuitem")) {
        // `parent` must be the raw reported path, marks included. For "&Window", the path
        // "&Window/&Palettes" gives "&Palettes", while a path one level deeper still holds a '/'
        // after the cut and belongs to the submenu. The added '/' keeps a title that merely begins
        // with the same letters from matching.
        const std::string path = line->Get("path");
        if (path.size() <= parent.size() + 1 || path.compare(0, parent.size() + 1, parent + "/") != 0)
            continue;
        const std::string rest = path.substr(parent.size() + 1);
        if (rest.find('/') == std::string::npos)
            items.emplace_back(rest, line->Int("grayed") == 0);
    }
    return items;
}

}  // namespace

void Journey::Menu(const std::vector<std::string>& path)
{
    const Report report = CurrentReport();
    if (path.empty())
        return;
    const ReportLine* title = nullptr;
    for (const ReportLine* line : report.All("menubar"))
        if (SameMenuText(line->Get("text"), path[0]))
            title = line;
    if (!title || !Mnemonic(title->Get("text"))) {
        Fail("no menu \"" + path[0] + "\" with a mnemonic on the menu bar");
        return;
    }
    // Popups are counted relative to this number, so one that was open already is not taken for
    // the menu about to open.
    const size_t popupsBefore = OpenPopupCount(report);
    Key(std::string("alt+") + Mnemonic(title->Get("text")));
    std::vector<std::string> sofar{path[0]};
    std::string parent = title->Get("text");
    bool opensSubmenu = false;
    // Part i of the path stands in the i-th popup, so at least i more popups than before must be
    // open before it can be looked up or chosen.
    for (size_t i = 1; i < path.size(); ++i) {
        // Once the popup shows, its owner has set its items' states.
        const Report open = WaitFor("the menu \"" + sofar.back() + "\" open",
                                    [&](const Report& r) { return OpenPopupCount(r) >= popupsBefore + i; });
        if (open.Empty())
            return;
        sofar.push_back(path[i]);
        const ReportLine* item = open.MenuItem(sofar);
        if (!item) {
            Fail("no menu item \"" + path[i] + "\" in \"" + sofar[0] + "\"");
            Key("Escape");
            return;
        }
        const std::string whole = item->Get("path");
        const std::string text = whole.substr(whole.rfind('/') + 1);
        const char letter = Mnemonic(text);
        // A letter pressed for a greyed item, or without a mnemonic, would do nothing and the next
        // wait would time out. Failing here names the real cause, and Escape is sent to the open
        // menu.
        if (!letter || item->Int("grayed") != 0) {
            Fail("the menu item \"" + path[i] + (letter ? "\" is greyed" : "\" has no mnemonic"));
            Key("Escape");
            return;
        }
        // Items of one popup that share a letter: each press highlights the
        // next of those that can be chosen after the highlighted item (a
        // popup opened by a key starts on its first such item), and Enter
        // chooses.
        std::vector<std::string> marked;
        std::string first;
        for (const auto& [name, enabled] : PopupItems(open, parent)) {
            if (!enabled)
                continue;
            if (first.empty())
                first = name;
            if (Mnemonic(name) == letter)
                marked.push_back(name);
        }
        int presses = 1;
        if (marked.size() > 1) {
            const int n = int(marked.size());
            const int target = int(std::find(marked.begin(), marked.end(), text) - marked.begin());
            const int start = int(std::find(marked.begin(), marked.end(), first) - marked.begin());
            // With three items sharing the letter and the first of them highlighted already (start
            // 0), the third needs 2 presses and the first none, only Enter. If the popup's first
            // item has another letter, find gives start == n and the first press lands on the
            // first sharer, so item `target` needs target + 1.
            presses = start < n ? ((target - start) % n + n) % n : target + 1;
        }
        for (int press = 0; press < presses; ++press)
            Key(std::string(1, letter));
        // A letter that belongs to one item chooses it at once; Enter is needed when the presses
        // merely moved the highlight.
        if (marked.size() > 1)
            Key("Return");
        // The raw path, marks included, because PopupItems compares prefixes literally at the next
        // level.
        parent = whole;
        opensSubmenu = item->Get("submenu") == "1";
    }
    // A command chosen closes the menu before it runs; what the journey
    // looks at next is the window without the popup over it.
    // (A command may also end the program: File > Exit.)
    if (path.size() < 2 || opensSubmenu)
        return;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    FolderWatch watch(report_.parent_path());
    while (ProgramRuns() && OpenPopupCount(CurrentReport()) > popupsBefore) {
        const int left = stvtest::MillisecondsLeft(deadline);
        if (left <= 0) {
            Fail("the menu \"" + path[0] + "\" did not close");
            return;
        }
        watch.Wait(std::min(left, 250));
    }
}

// The view's paints so far, from its report line (0 before the first).
static int ViewPaints(const Report& report)
{
    const ReportLine* view = report.First("view");
    return view ? view->Int("paints", 0) : 0;
}

Report Journey::ShowScrollView(int measure)
{
    // Read before the menu command, or a quick repaint could be counted among the old ones and the
    // wait would look for one more. The measure waited for must hold entries: an empty one never
    // satisfies the condition below.
    const int paintsBefore = ViewPaints(CurrentReport());
    Menu({"View", "Scroll View"});
    const std::string wanted = std::to_string(measure);
    // Done once a paint of the endless system has reached the screen (a
    // measuring pass places the measures before the paint draws them).
    return WaitFor("the score in scroll view", [&wanted, paintsBefore](const Report& r) {
        const ReportLine* view = r.First("view");
        const ReportLine* cell = r.First("cell", {{"staff", "1"}, {"measure", wanted}});
        return view && view->Int("mode", -1) == 1 && view->Int("painted", -1) == 1 &&
               ViewPaints(r) > paintsBefore && cell && cell->Get("page") == "0" && cell->Int("entries") > 0;
    });
}

// The counterpart of ShowScrollView: both the mode and the last painted mode must be 0, a new
// paint must have come, and measure 1 must stand on page 1 instead of page 0.
Report Journey::ShowPageView()
{
    const int paintsBefore = ViewPaints(CurrentReport());
    Menu({"View", "Page View"});
    return WaitFor("the score in page view", [paintsBefore](const Report& r) {
        const ReportLine* view = r.First("view");
        const ReportLine* cell = r.First("cell", {{"staff", "1"}, {"measure", "1"}});
        return view && view->Int("mode", -1) == 0 && view->Int("painted", -1) == 0 &&
               ViewPaints(r) > paintsBefore && cell && cell->Get("page") == "1";
    });
}

// `row` counts from 0 in a list that is not scrolled. `label` must be a button's text exactly as
// reported, marks included, and one the page shown at first does not have, or the wait would end
// before the page has changed. Gives the dialog's hwnd for the steps that follow, or "" on
// failure.
std::string Journey::OpenDocumentOptionsPage(int row, const std::string& label)
{
    Menu({"Options", "Document Options..."});
    const ReportLine dialog = WaitForDialog("Document Options");
    if (dialog.kind.empty() || !WaitUntilViewable(dialog.Get("xid")))
        return "";
    const std::string hwnd = dialog.Get("hwnd");
    const Report open = CurrentReport();
    const ReportLine* list = open.First("child", {{"top", hwnd}, {"class", "LISTBOX"}});
    if (!list) {
        Fail("no page list in the Document Options");
        return "";
    }
    const Rect place = list->Place();
    // Aims at the middle of the row: if an item were 16 high, row 2 of a list at 40 would be
    // clicked at 40 + 32 + 8 + 1 = 81.
    ClickAt(hwnd, place.CentreX(), place.top + row * STV_LISTBOX_ITEM_HEIGHT + STV_LISTBOX_ITEM_HEIGHT / 2 + 1);
    const Report shown = WaitFor("the page of \"" + label + "\"", [&](const Report& report) {
        for (const ReportLine* line : report.All("child", {{"top", hwnd}, {"class", "BUTTON"}}))
            if (line->Get("text") == label)
                return true;
        return false;
    });
    return shown.Empty() ? "" : hwnd;
}

bool Journey::SaveAs(const fs::path& path)
{
    Menu({"File", "Save As..."});
    const ReportLine dialog = WaitForDialog("Save");
    if (dialog.kind.empty())
        return false;
    // The name box holds the document's name, selected: the path typed
    // replaces it.
    Type(path.string());
    Key("Return");
    // Two conditions, as the file can be there before the dialog is gone, and the dialog gone
    // before the file is there. Give a path that does not exist yet; with an old file in its place
    // the first condition holds from the start and proves nothing.
    const Report done = WaitFor("the saved file " + path.string(), [&](const Report& r) {
        return fs::exists(path) && r.OtherTopWindows().empty();
    });
    return !done.Empty();
}

bool Journey::Save(const fs::path& path)
{
    std::error_code error;
    // Taken before the key is pressed. A file that does not exist yet gets the clock's zero time,
    // so its first appearance counts as a change. `path` must be the file the open document is
    // saved to, or no change will be seen.
    const auto before = fs::exists(path) ? fs::last_write_time(path, error) : fs::file_time_type{};
    Key("ctrl+s");
    const Report done = WaitFor("the file saved again", [&](const Report&) {
        std::error_code e;
        return fs::exists(path) && fs::last_write_time(path, e) != before;
    });
    return !done.Empty();
}

// Gives the program's exit code, or -1 when there is none to give, so a test that expects 0 also
// covers a program that did not end properly.
int Journey::Quit(bool saveChanges)
{
    Menu({"File", "Exit"});
    return AnswerUntilEnd(saveChanges);
}

int Journey::CloseMainWindow(bool saveChanges)
{
    // The main window as the screen shows it (its X window made).
    const Report shown = WaitFor("the main window on the screen", [](const Report& r) {
        // An xid of 0 means that the X window has not been made yet, and a close request needs a
        // real window to go to.
        return r.MainWindow() && std::strtoul(r.MainWindow()->Get("xid").c_str(), nullptr, 10) != 0;
    });
    const ReportLine* main = shown.MainWindow();
    if (!main || !StvRequestXWindowClose(display_.c_str(), std::strtoul(main->Get("xid").c_str(), nullptr, 10))) {
        Fail("no main window to close");
        return -1;
    }
    return AnswerUntilEnd(saveChanges);
}

// Both ways of leaving end here. A question may come for a changed document, or none, or one after
// another, so the loop answers whatever stands open until the program has ended or the time has
// run out.
int Journey::AnswerUntilEnd(bool saveChanges)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    FolderWatch watch(report_.parent_path());
    while (ProgramRuns() && Clock::now() < deadline) {
        const Report report = CurrentReport();
        for (const ReportLine* top : report.OtherTopWindows()) {
            // The question about the changed document: its Yes or No button.
            for (const ReportLine* button : report.All("child", {{"top", top->Get("hwnd")}, {"class", "BUTTON"}})) {
                // `saveChanges` picks Yes or No. Windows without such a button are left alone, and
                // would then hold the program until the deadline.
                if (PlainMenuText(button->Get("text")) == (saveChanges ? "Yes" : "No"))
                    PressButton(top->Get("hwnd"), saveChanges ? "Yes" : "No");
            }
        }
        watch.Wait(250);
    }
    const int code = WaitForProgramExit(stvtest::MillisecondsLeft(deadline));
    // WaitForProgramExit clears pid once the program has ended, so a pid still above 0 means that
    // it runs on. An ending without an exit code is not reported here; the caller sees the -1.
    if (code == -1 && program_.pid > 0)
        Fail("the program did not end when asked to");
    return code;
}

// The running number puts the pictures in the order in which they were taken, as in
// "1-started.png". It goes up even when no picture comes about. An empty path means there was no
// screen, or the file could not be written and read back.
fs::path Journey::Screenshot(const std::string& name)
{
    StvScreenImage picture;
    const fs::path path = output_ / (std::to_string(++screenshots_) + "-" + name + ".png");
    if (display_.empty() || !StvCaptureXWindow(display_.c_str(), 0, &picture))
        return fs::path();
    StvScreenImage back;
    return stvtest::WritePngAndReadBack(picture, path, &back) ? path : fs::path();
}

// Journeys write to their scores, so they get a copy and the sample in the source tree stays
// unchanged. An existing copy of that name is replaced, which makes a second call start from the
// sample again. A failed copy shows later, when the score is opened.
fs::path Journey::CopyOfSampleScore(const std::string& name)
{
    const fs::path copy = root_ / name;
    std::error_code ignored;
    fs::copy_file(SourceFolder() / "testdata" / "scores" / "sample.stv", copy, fs::copy_options::overwrite_existing,
                  ignored);
    return copy;
}

fs::path Journey::PrintHeadless(const fs::path& score)
{
    // The old settings are taken out before new ones are added, so no name stands in the list
    // twice. DISPLAY and the report path are not given back: this second process must not draw on
    // the journey's screen, nor overwrite the report that the waits read.
    std::vector<std::string> env = stvtest::EnvironmentWithout(
        {"STV_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "DISPLAY=", "STV_PRINT_DIR=", "STV_JOURNEY_REPORT="});
    env.push_back("STV_CONFIG_HOME=" + (root_ / "print-config").string());
    env.push_back("XDG_RUNTIME_DIR=" + (root_ / "print-runtime").string());
    env.push_back("STV_HEADLESS=1");
    std::error_code ignored;
    fs::create_directories(root_ / "print-runtime", ignored);
    stvtest::PrepareProgramSettings(root_ / "print-config");
    const stvtest::HeadlessPrint run =
        stvtest::PrintHeadless(ProgramPath(), {"-p", score.string()}, env, output_ / "printed", root_);
    // A failure is recorded but the test goes on with an empty path, which the PDF readers below
    // accept and answer with an empty list.
    if (run.exitCode != 0 || run.pdf.empty())
        ADD_FAILURE() << "printing " << score << " failed (" << run.exitCode << "): " << run.output;
    return run.pdf;
}

// GoogleTest takes letters, digits and underscores in these names and wants them distinct. They
// also become part of the output folder's name in SetUp.
std::string DesktopName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "UnderOpenbox" : "WithoutWindowManager";
}

// Gives the record as 16-bit words, so a field at byte offset 10 is word 5. Comparing all the
// words before and after an edit also shows changes in fields the test does not name. Empty when
// the staff has no record.
std::vector<uint16_t> SavedScore::StaffRecordWords(int staff) const
{
    std::vector<uint16_t> words;
    if (!Opened())
        return words;
    SetCurrentDocument(document_);
    StaffRecord record;
    if (!record.Load(int16_t(staff)))
        return words;
    words.resize(sizeof record / 2);
    std::memcpy(words.data(), &record, sizeof record);
    return words;
}

// The key in force for this staff, which may differ from the measure's own key that KeyOf reads. 0
// also stands for a score that did not open.
int SavedScore::KeyAt(int staff, int measure) const
{
    if (!Opened())
        return 0;
    SetCurrentDocument(document_);
    return GetKeyAtStaffMeas(int16_t(staff), int16_t(measure));
}

}  // namespace journey

namespace journey {

// The entries of layer 0 by the time at which they begin. The sort is stable, so entries that
// begin together keep the report's order. As with All, the pointers need this report to stay
// alive.
std::vector<const ReportLine*> Report::Entries(int staff, int measure) const&
{
    std::vector<const ReportLine*> entries =
        All("entry", {{"staff", std::to_string(staff)}, {"measure", std::to_string(measure)}, {"layer", "0"}});
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ReportLine* a, const ReportLine* b) { return a->Int("elapsed") < b->Int("elapsed"); });
    return entries;
}

// For tests that call the engine's own functions, which take no document and work on the current
// one. Call it again after another SavedScore has been made or read, since that changes which
// document is current.
void SavedScore::MakeCurrent() const
{
    if (document_ > 0)
        SetCurrentDocument(document_);
}

void Journey::DragAt(const std::string& topHwnd, int fromX, int fromY, int toX, int toY, bool doubleClick,
                     const std::string& modifiers)
{
    const std::string xid = XidOf(topHwnd);
    if (xid.empty()) {
        Fail("no window " + topHwnd + " to drag in");
        return;
    }
    std::vector<std::string> args = PointerTo(xid, fromX, fromY);
    if (!modifiers.empty())
        args.insert(args.end(), {"keydown", modifiers});
    // A full click directly before the button goes down makes that press the second of a double
    // click, and it is then held through the drag.
    if (doubleClick)
        args.insert(args.end(), {"click", "1"});
    args.insert(args.end(), {"mousedown", "1"});
    constexpr int kSteps = 5;
    // The way is cut into steps so that the window sees movement with the button held, not one
    // jump. The last step lands exactly on the goal: from 100 to 112 the stops are 102, 104, 107,
    // 109 and 112.
    for (int step = 1; step <= kSteps; ++step) {
        const int x = fromX + (toX - fromX) * step / kSteps;
        const int y = fromY + (toY - fromY) * step / kSteps;
        args.insert(args.end(), {"mousemove", "--sync", "--window", xid, std::to_string(x), std::to_string(y)});
    }
    args.insert(args.end(), {"mouseup", "1"});
    if (!modifiers.empty())
        args.insert(args.end(), {"keyup", modifiers});
    Xdo(args);
}

// ---- Tools and context menus ----------------------------------------------

namespace {

// The popups of the menu bar have this class too, so a menu left open would be taken for a context
// menu.
constexpr const char kContextMenuClass[] = "StvScreenPopupMenu";

}  // namespace

std::string EditStepText(const Report& report, const std::string& kind)
{
    const ReportLine* line = report.First(kind);
    return line ? PlainMenuText(line->Get("text")) : std::string();
}

// The menu closes before its command has run, so the report is watched until it names the new
// tool; a click sent earlier could still go to the old one.
void Journey::ChooseTool(const std::string& item, int tool)
{
    Menu({"Tools", item});
    WaitFor(item + " tool", [tool](const Report& r) { return r.CurrentTool() == tool; });
}

Report Journey::WaitForContextMenu()
{
    return WaitFor("a context menu", [](const Report& r) { return r.First("top", {{"class", kContextMenuClass}}); });
}

// Expects a context menu to be open already. `downs` is the number of presses of Down, not an
// item's index. The wait covers the closing of the menu, not what the chosen command does
// afterwards.
void Journey::ChooseContextItem(int downs)
{
    for (int i = 0; i < downs; ++i)
        Key("Down");
    Key("Return");
    WaitFor("the context menu closed",
            [](const Report& r) { return r.First("top", {{"class", kContextMenuClass}}) == nullptr; });
}

// Relies on pdftotext, whose -bbox output gives each word with its box. A missing tool, an
// unreadable file and a page without music all give an empty list, so a test should first see that
// the list is not empty.
std::vector<PrintedGlyph> PrintedMusicGlyphs(const fs::path& pdf)
{
    std::vector<PrintedGlyph> glyphs;
    const fs::path boxes = pdf.string() + ".boxes.html";
    const std::string command = "pdftotext -bbox '" + pdf.string() + "' '" + boxes.string() + "' 2>/dev/null";
    if (pdf.empty() || std::system(command.c_str()) != 0)
        return glyphs;
    std::ifstream in(boxes);
    std::stringstream text;
    text << in.rdbuf();
    const std::string page = text.str();
    const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), word); it != std::sregex_iterator(); ++it) {
        const std::string chars = (*it)[5];
        // The middle of the word's box. Characters that pdftotext joined into one word therefore
        // share the same x and y.
        const double x = (std::stod((*it)[1]) + std::stod((*it)[3])) / 2;
        const double y = (std::stod((*it)[2]) + std::stod((*it)[4])) / 2;
        // Each private-use character is three bytes of UTF-8, EF then two
        // continuation bytes.
        for (size_t at = 0; at + 2 < chars.size() && uint8_t(chars[at]) == 0xEF; at += 3) {
            // EF stands for U+F000 to U+FFFF: the rest is the code.
            const int code = ((uint8_t(chars[at + 1]) & 0x3F) << 6) | (uint8_t(chars[at + 2]) & 0x3F);
            // Keeps U+F000 to U+F0FF, where the low byte is the character's code in the font. EF
            // 83 8F gives (3 << 6) | 15 = 0xCF and is kept; the ligature U+FB01 gives 0xB01 and is
            // dropped. A word that does not begin with EF never enters the loop.
            if (code < 0x100)
                glyphs.push_back(PrintedGlyph{code, x, y});
        }
    }
    return glyphs;
}

// Sorted down the page, with glyphs at equal height left in the order they came in. The y of each
// page starts afresh, so glyphs of several pages come out interleaved.
std::vector<PrintedGlyph> PrintedGlyphsOf(const std::vector<PrintedGlyph>& glyphs, int code)
{
    std::vector<PrintedGlyph> found;
    for (const PrintedGlyph& glyph : glyphs)
        if (glyph.code == code)
            found.push_back(glyph);
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.y < b.y; });
    return found;
}

std::vector<PrintedWord> PrintedWords(const fs::path& pdf)
{
    std::vector<PrintedWord> words;
    // A file name of its own, so that the boxes file PrintedMusicGlyphs leaves beside the same PDF
    // is not overwritten.
    const fs::path boxes = pdf.string() + ".words.html";
    const std::string command = "pdftotext -bbox '" + pdf.string() + "' '" + boxes.string() + "' 2>/dev/null";
    if (pdf.empty() || std::system(command.c_str()) != 0)
        return words;
    std::ifstream in(boxes);
    std::stringstream text;
    text << in.rdbuf();
    const std::string page = text.str();
    const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    // The text is taken as it stands in the HTML, with no entities decoded: a printed "&" comes
    // back as "&amp;".
    for (auto it = std::sregex_iterator(page.begin(), page.end(), word); it != std::sregex_iterator(); ++it)
        words.push_back(PrintedWord{(*it)[5], (std::stod((*it)[1]) + std::stod((*it)[3])) / 2,
                                    (std::stod((*it)[2]) + std::stod((*it)[4])) / 2});
    return words;
}

// `area` counts from the window's corner and its right and bottom edges are not included: with the
// window at 100, an area from 10 to 20 covers columns 110 to 119. Whatever lies off the screen is
// cut away, so an area wholly outside gives 0.
int ScreenInk(const PageImage& screen, const Rect& window, const Rect& area)
{
    int dark = 0;
    for (int y = std::max(0, window.top + area.top); y < std::min(screen.height, window.top + area.bottom); ++y)
        for (int x = std::max(0, window.left + area.left); x < std::min(screen.width, window.left + area.right); ++x)
            dark += screen.Dark(x, y) ? 1 : 0;
    return dark;
}

void WriteSilentMidiFile(const fs::path& path)
{
    const std::vector<uint8_t> bytes = {
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0x01, 0xE0,
        // The conductor: a quarter at 120, 4/4.
        'M', 'T', 'r', 'k', 0, 0, 0, 19, 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x58, 0x04, 4, 2,
        24, 8, 0x00, 0xFF, 0x2F, 0x00,
        // A piano's sound and, a measure later, its volume: no note.
        'M', 'T', 'r', 'k', 0, 0, 0, 11, 0x00, 0xC0, 0x00, 0x8F, 0x00, 0xB0, 0x07, 0x64, 0x00, 0xFF, 0x2F, 0x00};
    // Written in binary mode so that no byte is changed on the way. A failure to write is not
    // reported here; it shows when the file is read.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace journey
