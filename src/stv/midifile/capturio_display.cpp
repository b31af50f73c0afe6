// The screen while capturing: each note the user plays is drawn at once as
// a plain quarter-note head over the current tracker's staff, at its place
// in the measure, so the input shows before the measure is notated.
#include "stv/midifile/capturio_run.h"

#include <algorithm>
#include <cstdint>

#include "stv/entrytools/simple_entry_caret.h"
#include "stv/midifile/capturio_options.h"
#include "stv/mixer/sc_playback_controls.h"
#include "stv/ui/music_view_services.h"
#include "velmar/services/view_services.h"
#include "velmar/options/quantize_settings.h"
#include "velmar/options/transcription_record_mode.h"
#include "velmar/options/playback_transport_options.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/util/music_window.h"
#include "win32/winuser.h"

namespace {

// The prepared measure: the left device x, device pixels per VDU (16.16)
// and the staff's middle line and line distance.
struct CaptureScreenMapping {
    bool valid = false;
    int32_t trackerIndex = -1;
    int32_t left = 0;
    int32_t scale = 0;
    int32_t y = 0;
    int32_t space = 0;
};
CaptureScreenMapping g_mapping;

// The middle staff line and the line distance of a tracker, in device
// pixels.
void StaffLineOf(const IMTRACKER& tracker, int32_t* y, int32_t* space)
{
    const POINT top = TrackerPageToDevice(tracker, POINT{tracker.left, tracker.topLineY});
    const POINT bottom = TrackerPageToDevice(tracker, POINT{tracker.left, tracker.bottomLineY});
    *y = (top.y + bottom.y) / 2;
    *space = std::max<int32_t>(std::abs(bottom.y - top.y) / 4, 1);
}

void ShowPlayedNote(const CPTRRECORD& record)
{
    const int32_t index = GetCurrentTracker();
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    const IMTRACKER* tracker = list ? list->GetTracker(index) : nullptr;
    if (tracker)
        DrawCapturedNote(record, index, *tracker);
}

void PrepareCurrentMeasure(int32_t measureDuration)
{
    const int32_t index = GetCurrentTracker();
    if (index >= 0)
        PrepareCaptureNoteDrawing(index, measureDuration);
}

int32_t FindFollowedTracker(int16_t staff, int16_t measure)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    return list ? list->FindStaffTracker(staff, measure, nullptr) : -1;
}

// The staff's tracker in the measure becomes current; with `scroll` the
// music window is first scrolled (or turned to the page) to show it, and
// scrolled once more when its trackers still lack it.
void ShowMeasure(int16_t staff, int16_t measure, int32_t measureDuration, bool scroll)
{
    int32_t index = -1;
    if (scroll) {
        index = ScrollToMeasure(staff, measure, kShowMeasure, nullptr, true, false, -1);
        if (index < 0)
            index = FindFollowedTracker(staff, measure);
        if (index < 0)
            index = ScrollToMeasure(staff, measure, kShowMeasure, nullptr, true, true, -1);
    } else {
        index = FindFollowedTracker(staff, measure);
    }
    if (index < 0)
        return;
    SetCurrentTracker(index);
    PrepareCaptureNoteDrawing(index, measureDuration);
}

// Recording by channel, each armed staff's tracker of the measure is made
// current in turn, so that every staff recorded into shows the measure.
void ShowInputStaves(int16_t measure)
{
    if (GetTranscriptionRecordMode() != kCaptureModeByChannel)
        return;
    for (const INPUTMAP_INFO& entry : GetCaptureInputMap()) {
        const int32_t index = FindFollowedTracker(entry.staff, measure);
        if (index >= 0)
            SetCurrentTracker(index);
    }
}

// Each new measure of the run is brought into sight, except when playback
// drives the run's time: the playback display then follows the music.
void FollowMeasure(int16_t staff, int16_t measure, int32_t measureDuration)
{
    ShowMeasure(staff, measure, measureDuration,
                GetCaptureOptions().beatSource != kCaptureBeatsFollowPlayback);
    ShowInputStaves(measure);
}

void BeginRunScreen(bool follow, int16_t staff, int16_t measure, int32_t measureDuration)
{
    g_mapping = CaptureScreenMapping{};
    if (follow) {
        ShowMeasure(staff, measure, measureDuration, true);
        ShowInputStaves(measure);
    } else {
        SetCurrentTracker(-1);
    }
}

void StartPlaybackDisplay(int16_t staff, int16_t measure, int16_t pass)
{
    ScrollToMeasure(staff, measure, kShowMeasure, nullptr, true, false, -1);
    StartPlaybackFollow(measure, pass);
}

void UpdatePlaybackDisplay()
{
    UpdatePlaybackFollow();
}

void ClosePlaybackDisplay()
{
    ClosePlaybackFollow();
}

void EndRunScreen(int16_t staff, int16_t measure)
{
    g_mapping = CaptureScreenMapping{};
    ScrollToMeasure(staff, measure, kShowMeasure, nullptr, false, false, -1);
    UpdateDocumentViews(0);
    // The playback bar's display shows the start the run moved it to.
    if (SCPlaybackControls* bar = GetPlaybackControls())
        bar->SetPosition(PlaybackStartPosition, PlaybackStartPass, true, false);
}

const bool g_screenInstalled = [] {
    CaptureScreen& screen = GetCaptureScreen();
    screen.endRun = &EndRunScreen;
    screen.startPlaybackDisplay = &StartPlaybackDisplay;
    screen.updatePlaybackDisplay = &UpdatePlaybackDisplay;
    screen.closePlaybackDisplay = &ClosePlaybackDisplay;
    screen.showNote = &ShowPlayedNote;
    screen.followMeasure = &FollowMeasure;
    screen.prepareMeasure = &PrepareCurrentMeasure;
    screen.beginRun = &BeginRunScreen;
    screen.showInputStaves = &ShowInputStaves;
    return true;
}();

}  // namespace

bool PrepareCaptureNoteDrawing(int32_t trackerIndex, int32_t measureDuration)
{
    g_mapping = CaptureScreenMapping{};
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    const IMTRACKER* tracker = list ? list->GetTracker(trackerIndex) : nullptr;
    if (!tracker || measureDuration <= 0)
        return false;
    const POINT left = TrackerPageToDevice(*tracker, POINT{tracker->left, tracker->topLineY});
    const POINT right = TrackerPageToDevice(*tracker, POINT{tracker->left + tracker->width, tracker->topLineY});
    g_mapping.valid = true;
    g_mapping.trackerIndex = trackerIndex;
    g_mapping.left = left.x;
    g_mapping.scale = int32_t(int64_t(right.x - left.x) * 65536 / measureDuration);
    StaffLineOf(*tracker, &g_mapping.y, &g_mapping.space);
    return true;
}

void DrawCapturedNote(const CPTRRECORD& record, int32_t trackerIndex, const IMTRACKER& tracker)
{
    if (!g_mapping.valid || g_mapping.trackerIndex != trackerIndex)
        return;
    HWND view = GetMusicWindowItem(kMusicViewItem);
    if (!view)
        return;
    int32_t y = g_mapping.y;
    int32_t space = g_mapping.space;
    const CapturioRun& run = GetCapturioRun();
    if (GetTranscriptionRecordMode() == kCaptureModeFixedSplit && run.secondStaff > 0 &&
        record.playedKey < GetQuantizeSettings().splitKeyNumber) {
        IMTRACKER second;
        const IMTREPORTLIST* list = GetCurrentTrackerList();
        if (list && list->FindStaffTracker(run.secondStaff, tracker.measure, &second) >= 0)
            StaffLineOf(second, &y, &space);
    }
    const int32_t x = g_mapping.left + int32_t(int64_t(std::max(record.start, 0)) * g_mapping.scale / 65536);
    HDC dc = GetDC(view);
    if (!dc)
        return;
    DrawSimpleGhostGlyph(dc, SimpleGhostGlyph(false, 1024), POINT{x, y}, space);
    ReleaseDC(view, dc);
}
