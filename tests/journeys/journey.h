// A journey: the built program started as a user starts it, on an X server
// of the journey's own (Xvfb, with or without the openbox window manager),
// with a settings folder of its own, driven with xdotool as a person drives
// it — menus by their mnemonics, clicks on places the program reports, keys
// typed — and its result read back from what it wrote. The program writes
// where its windows, buttons, menu items and staff measures are to a report
// file while $STV_JOURNEY_REPORT names one; the journey reads that file and
// never measures pixels by hand.
//
// Every wait has a time limit and is woken by what the program, xdotool or
// the server says; a step that fails keeps a screenshot of the whole screen
// in the journey's output folder (build/journeys/<suite>.<test>/).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/program_on_screen.h"
#include "support/spawned_program.h"

struct PageImage;

namespace journey {

namespace fs = std::filesystem;

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool Empty() const { return right <= left || bottom <= top; }
    int CentreX() const { return (left + right) / 2; }
    int CentreY() const { return (top + bottom) / 2; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// One line of the program's report: its kind ("top", "child", "button",
// "menubar", "menuitem", "view", "cell", "tool", "undo", "redo", "focus",
// "screen") and its fields.
struct ReportLine {
    std::string kind;
    std::map<std::string, std::string> fields;

    std::string Get(const std::string& key) const;
    int Int(const std::string& key, int otherwise = 0) const;
    Rect Place() const;  // the "rect" field
};

// The report as the program last wrote it.
class Report {
public:
    static Report Parse(const std::string& text);
    // What the accessors below answer points into the report: a report
    // that is about to go (the one CurrentReport() just answered) is kept
    // in a variable first, which the deleted forms make the compiler ask for.
    void First(const std::string&, const std::map<std::string, std::string>& = {}) const&& = delete;
    void All(const std::string&, const std::map<std::string, std::string>& = {}) const&& = delete;
    void MenuItem(const std::vector<std::string>&) const&& = delete;
    void MainWindow() const&& = delete;
    void OtherTopWindows() const&& = delete;
    void FocusTop() const&& = delete;
    void Button(int) const&& = delete;
    void Entries(int, int) const&& = delete;
    void Lines() const&& = delete;

    bool Empty() const { return lines_.empty(); }
    const std::vector<ReportLine>& Lines() const& { return lines_; }
    // The lines of a kind whose fields hold every given value.
    std::vector<const ReportLine*> All(const std::string& kind,
                                       const std::map<std::string, std::string>& where = {}) const&;
    const ReportLine* First(const std::string& kind, const std::map<std::string, std::string>& where = {}) const&;

    // The main window's top line (class "Stavio"); null when not shown.
    const ReportLine* MainWindow() const&;
    // The shown top-level windows other than the main window (dialogs,
    // message boxes, palettes that float, the splash ...).
    std::vector<const ReportLine*> OtherTopWindows() const&;
    // The window that holds the keyboard focus, as its top line (null when
    // none of the shown ones).
    const ReportLine* FocusTop() const&;
    int CurrentTool() const;
    // A staff measure on the view: its staff lines' rectangle (top line to
    // bottom line, the measure's music area), relative to the main window.
    bool CellPlace(int staff, int measure, Rect* out) const;
    // A toolbar or palette button of that command (the first shown).
    const ReportLine* Button(int command) const&;
    // A menu item by its path of plain titles ({"File", "Save As..."}):
    // mnemonic marks ("&") are ignored in the match.
    const ReportLine* MenuItem(const std::vector<std::string>& path) const&;
    // The notes and rests of layer 1 of a staff measure as the view drew
    // them, left to right ("entry" lines).
    std::vector<const ReportLine*> Entries(int staff, int measure) const&;

private:
    std::vector<ReportLine> lines_;
};

// The mnemonic letter of a menu text ("Save &As..." -> 'a'); 0 for none.
char Mnemonic(const std::string& text);
// A menu text without its mnemonic marks.
std::string PlainMenuText(const std::string& text);
// The Edit menu's undo or redo text (kind "undo" or "redo") as the report
// has it, without mnemonic and shortcut ("Undo Clef").
std::string EditStepText(const Report& report, const std::string& kind);

// The notes and rests of a staff measure as a saved score holds them.
struct SavedEntry {
    int duration = 0;              // notated, in VDU (1024 a quarter)
    bool rest = false;
    std::vector<uint16_t> pitches; // the notes' pitch words (step << 4, alteration)
    int32_t entryNumber = 0;       // what the entry's attachments name it by
    bool beamStart = false;        // a new beam group starts at the entry
};

// A score file opened through the engine, as the program would open it; the
// document is closed again when the object goes.
class SavedScore {
public:
    explicit SavedScore(const fs::path& path);
    ~SavedScore();
    SavedScore(const SavedScore&) = delete;
    SavedScore& operator=(const SavedScore&) = delete;

    bool Opened() const { return status_ == 0; }
    int Status() const { return status_; }
    int MeasureCount() const;
    std::vector<SavedEntry> Layer(int staff, int measure, int layer = 0) const;
    // The notes (not rests) of layer 1 of a staff measure.
    int NoteCount(int staff, int measure) const;
    // The 16-bit words of the staff's own record as stored (empty when the
    // staff has none), and the key in effect for the staff at a measure.
    std::vector<uint16_t> StaffRecordWords(int staff) const;
    int KeyAt(int staff, int measure) const;
    // Makes this the engine's current document, for readers of its records.
    void MakeCurrent() const;
    // The key word of a measure (0 C major; low byte the sharps, negative
    // for flats; high byte the mode) and its time signature's beats and beat
    // duration (VDU), as its measure record holds them.
    int KeyOf(int measure) const;
    int BeatsOf(int measure) const;
    int BeatDurationOf(int measure) const;
    // The kind of a measure's closing barline (1 a plain one).
    int BarlineOf(int measure) const;
    // The clef (0 treble, 3 bass ...) in force on a staff at a place of a
    // measure (VDU from its start).
    int ClefAt(int staff, int measure, int vdu) const;
    // A measure's repeat marks.
    bool HasForwardRepeat(int measure) const;
    bool HasBackwardRepeat(int measure) const;
    bool StartsEnding(int measure) const;
    // The measures in the order a performance plays them, repeats and
    // endings taken (at most `limit` of them).
    std::vector<int> PlayedMeasures(int limit = 1000) const;
    // A page's left margin and a system's top margin as stored (VVPU, 288 an
    // inch; the system's negative downwards); 0 when missing.
    int PageLeftMargin(int page) const;
    int SystemTopMargin(int system) const;
    // The staves of the score, top to bottom (staff numbers).
    std::vector<int> Staves() const;
    // The MIDI keys the notes of layer 1 of a staff measure sound, in entry
    // order (each chord's notes in its order), read in the key in effect
    // there; so a key change that keeps the pitches keeps these. With
    // `struckOnly` the notes a tie reaches are left out: what a performance
    // strikes, which rebarring keeps.
    std::vector<int> SoundingKeys(int staff, int measure, bool struckOnly = false) const;

private:
    int16_t document_ = 0;
    int status_ = -1;
};

class Journey : public ::testing::Test, protected stvtest::ProgramOnScreen {
protected:
    static constexpr int kWaitMs = 30000;

    void SetUp() override;
    void TearDown() override;

    // ---- The desktop ----
    // Starts openbox on the display and waits until it manages the screen.
    void StartWindowManager();
    bool WindowManagerRuns() const { return windowManager_.pid > 0; }

    // ---- The program ----
    // Starts the built program with the arguments and waits for its main
    // window (shown, reported, and its first paint of a score when one is
    // given). Answers false, with the reason recorded as a failure, when it
    // did not come.
    bool StartProgram(const std::vector<std::string>& args = {});
    // The program's standard output and error so far (read without waiting).
    const std::string& ProgramOutput();
    // Waits for the program to end; its exit code, -1 when it did not end.
    int WaitForProgramExit(int timeoutMs = kWaitMs);
    // Waits for the program to end: whether it did, and its exit code or the
    // signal that ended it.
    stvtest::ProcessEnding WaitForProgramEnding(int timeoutMs = kWaitMs);
    // Sends the running program a signal, as `kill` or a desktop session
    // ending does; false when it does not run.
    bool SignalProgram(int signal);
    bool ProgramRuns();

    // Waits until the X window (a report's "xid") is mapped and viewable.
    bool WaitUntilViewable(const std::string& xid);
    // Whether the X server shows the report's main window at the size the
    // report gives it: a window manager places and sizes it after it is
    // shown, and a click counts from where it stands.
    bool MainWindowPlaced(const Report& r);

    // ---- What the program reports ----
    Report CurrentReport();
    // The report once `ready` holds of it; an empty report (and a failure
    // naming `what`, with a screenshot) when it did not within the time.
    Report WaitFor(const std::string& what, const std::function<bool(const Report&)>& ready, int timeoutMs = kWaitMs);
    // As WaitFor, but an empty report without a failure when `ready` did not
    // hold within the time: for a step a person would simply do again.
    Report ReportWithin(const std::function<bool(const Report&)>& ready, int timeoutMs);
    // Waits until no top-level window other than the main window shows.
    Report WaitForNoDialog(int timeoutMs = kWaitMs);
    // Waits for a top-level window (other than the main window) whose title
    // holds `title`; its line (copied) or an empty line on failure.
    ReportLine WaitForDialog(const std::string& title, int timeoutMs = kWaitMs);

    // ---- A person's hands ----
    // Keys as xdotool names them ("ctrl+s", "Escape", "alt+f"), sent to the
    // window that has the keyboard focus.
    void Key(const std::string& keys);
    // Text typed into the focused window.
    void Type(const std::string& text);
    // Text typed where the caret stands (a chord field, a lyric being typed):
    // waits until the caret has moved on past it.
    void TypeAtCaret(const std::string& text);
    // A click (button 1 left, 3 right, 4/5 the wheel) at a place of a
    // top-level window (its report "hwnd"), with modifiers held ("shift").
    void ClickAt(const std::string& topHwnd, int x, int y, int button = 1, const std::string& modifiers = "");
    void DoubleClickAt(const std::string& topHwnd, int x, int y);
    // Moves the pointer there without clicking.
    void MoveTo(const std::string& topHwnd, int x, int y);
    // A click on a staff measure of the view at a fraction of its width and
    // a staff position: `halfSpaces` steps of half a staff space down from
    // the top line (0 the top line, 8 the bottom line of five).
    void ClickCell(int staff, int measure, double across = 0.5, int halfSpaces = 4, int button = 1,
                   const std::string& modifiers = "");
    // A click on the toolbar or palette button of the command.
    void ClickButton(int command);
    // A click on the push button labelled `text` (mnemonic marks ignored) of
    // a shown top-level window (its report "hwnd"); false when it has none.
    bool PressButton(const std::string& topHwnd, const std::string& text);
    // Chooses a menu item by its titles' mnemonics ({"File", "Save As..."}):
    // Alt and the menu bar title's letter, then each item's letter.
    void Menu(const std::vector<std::string>& path);

    // ---- Whole steps ----
    // File > Save As, the file name typed into the dialog, Enter, and a wait
    // until the file is there and the dialog gone.
    bool SaveAs(const fs::path& path);
    // Ctrl+S, and a wait until the file changes.
    bool Save(const fs::path& path);
    // File > Exit; a question about unsaved changes is answered `saveChanges`.
    // Waits for the end; the exit code.
    int Quit(bool saveChanges = false);
    // The window manager's close request on the main window (its title
    // bar's close button); waits for the end and answers the exit code.
    int CloseMainWindow(bool saveChanges = false);
    // Options > Document Options, the page in row `row` of its page list
    // (0 first, in the sheet's order) chosen with a click; the sheet's window
    // ("hwnd") once the page shows the button or box labelled `label`, or an
    // empty text (with a failure).
    std::string OpenDocumentOptionsPage(int row, const std::string& label);
    // View > Scroll View, and the report once the endless system is drawn:
    // staff 1's measure `measure` kept on no page, with the notes drawn in
    // it (an empty report, with a failure, when it is not).
    Report ShowScrollView(int measure = 1);
    // View > Page View, and the report once staff 1's measure 1 is on page 1.
    Report ShowPageView();

    // ---- Reading the result ----
    // The whole screen as a PNG in the output folder; its path.
    fs::path Screenshot(const std::string& name);
    // The journey's output folder (kept after the run).
    fs::path OutputFolder() const { return output_; }
    // The scratch folder the program runs in (removed after the run).
    fs::path WorkFolder() const { return root_; }
    // A copy of the sample score in the work folder.
    fs::path CopyOfSampleScore(const std::string& name = "sample.stv");
    // The built program's path.
    static fs::path ProgramPath();
    static fs::path SourceFolder();
    // The score printed headless by the real program (`-p`): its PDF.
    fs::path PrintHeadless(const fs::path& score);

    // ---- More of a person's hands ----
    // The left button pressed at one place of a top-level window, the
    // pointer moved to another in a few steps and the button released there;
    // with `doubleClick` the press is the second click of a double click;
    // `modifiers` ("ctrl", "shift+ctrl") are held down throughout.
    void DragAt(const std::string& topHwnd, int fromX, int fromY, int toX, int toY, bool doubleClick = false,
                const std::string& modifiers = "");
    // ---- Tools and context menus ----
    // The tool chosen by its item of the Tools menu; waits until the report
    // shows it current.
    void ChooseTool(const std::string& item, int tool);
    // Waits for a context menu (a popup shown without the menu bar's).
    Report WaitForContextMenu();
    // The item `downs` places down the open context menu (the first press
    // reaches its first item) chosen with the keys; waits until it closes.
    void ChooseContextItem(int downs);

private:
    void Fail(const std::string& what);
    int AnswerUntilEnd(bool saveChanges);
    static std::vector<std::string> PointerTo(const std::string& xid, int x, int y);
    // The X window of a shown top window; empty when it is not shown.
    std::string XidOf(const std::string& topHwnd);
    void Xdo(const std::vector<std::string>& args);

    fs::path output_;
    fs::path report_;
    stvtest::SpawnedProgram program_;
    stvtest::SpawnedProgram windowManager_;
    std::string programOutput_;
    int screenshots_ = 0;
};

// Runs a journey once without and once with a window manager:
//   class MyJourney : public journey::JourneyOnBothDesktops {};
//   TEST_P(MyJourney, ...) { ... }
//   JOURNEY_ON_BOTH_DESKTOPS(MyJourney);
class JourneyOnBothDesktops : public Journey, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        Journey::SetUp();
        if (!IsSkipped() && GetParam())
            StartWindowManager();
    }
};

std::string DesktopName(const ::testing::TestParamInfo<bool>& info);

// A character of the music font on a printed page: its code in the font
// (the PDF's text holds it as U+F000 plus the code) and the middle of its
// box, in points from the page's top left corner.
struct PrintedGlyph {
    int code = 0;
    double x = 0;
    double y = 0;
};
// The music font's characters of a PDF's pages (pdftotext -bbox), in the
// order the text layer holds them.
std::vector<PrintedGlyph> PrintedMusicGlyphs(const fs::path& pdf);
// The music font's treble clef.
constexpr int kPrintedTrebleClef = 38;
// The glyphs of one code among them, top of the page first.
std::vector<PrintedGlyph> PrintedGlyphsOf(const std::vector<PrintedGlyph>& glyphs, int code);
// A word of a PDF's text layer and the middle of its box, in points from
// the page's top left corner; every word of the pages, in the layer's order.
struct PrintedWord {
    std::string text;
    double x = 0;
    double y = 0;
};
std::vector<PrintedWord> PrintedWords(const fs::path& pdf);

// The dark pixels of a screenshot in an area given in main-window
// coordinates (as the report's cells are), `window` being the main window's
// place on the screen; the parts outside the picture count nothing.
int ScreenInk(const PageImage& screen, const Rect& window, const Rect& area);

// A MIDI file of a tempo, a meter, a piano's sound and its volume but no
// note: what a sequencer saves of a song whose notes were never played in.
void WriteSilentMidiFile(const fs::path& path);

}  // namespace journey

#define JOURNEY_ON_BOTH_DESKTOPS(suite) \
    INSTANTIATE_TEST_SUITE_P(Desktops, suite, ::testing::Bool(), ::journey::DesktopName)
