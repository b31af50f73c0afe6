// The display that follows playback in the music window: a cursor line over
// the music at the position being heard, and the window scrolling or turning
// pages to keep it in sight. There is one, PlaybackFollowDisplay; the play run
// and the real-time transcription start and close it, and the user-break poll
// lets it update between steps of long loops.
//
// The display never asks the score where playback is: it reads the engine
// position of the last packet sent (VDU from the start of the run, the
// count-off included) and walks the measures itself, adding up their
// durations. The cursor is erased by copying back a saved background.
#pragma once

#include <climits>
#include <cstdint>

#include "velmar/playback/packet_file_play.h"
#include "velmar/playback/repeat_play_list.h"
#include "velmar/records/measure_position.h"
#include "win32/wintypes.h"

class OffscreenBitmap;
struct IMTRACKER;

// Where the engine position comes from: by default the driver's position of
// the last packet sent from the playback output queue. Another source (null:
// the driver again) stands in where no driver plays.
using EnginePositionSource = int32_t (*)();
void SetEnginePositionSource(EnginePositionSource source);
int32_t ReadEnginePosition();

class TranscriptionDisplay {
public:
    TranscriptionDisplay() = default;
    ~TranscriptionDisplay();
    TranscriptionDisplay(const TranscriptionDisplay&) = delete;
    TranscriptionDisplay& operator=(const TranscriptionDisplay&) = delete;

    // Whether the cursor is shown and updated.
    bool IsRunning() const { return running != 0; }
    // Starts following from the position; nothing when the position display
    // option is off. startPass below 1 leaves the pass counters as they stand.
    void Start(const MeasPos& start, int32_t startPass, int32_t startOffset);
    // One refresh, at most every 50 ms unless forced; nothing unless running.
    void Update(bool force);
    // The music went back or started again at the engine position.
    void Restart(int32_t enginePosition);
    void Close();

    // Enters every measure whose start the engine position has reached;
    // true when at least one was entered.
    bool AdvanceMeasures(int32_t enginePosition);
    // Scrolls the music view or turns its page so that the shown measure is
    // on screen (the cursor is erased first and the background captured
    // again after a move).
    void KeepMeasureInView();
    // Places the cursor at the engine position within the shown measure; a
    // position already shown changes nothing.
    void PlaceCursor(int32_t enginePosition);
    void GetCursorExtent(const IMTRACKER& system, int32_t* top, int32_t* bottom) const;
    void EraseCursor();
    void DrawCursor();
    void CaptureBackground();

    // The music view the cursor is drawn in (the music window's view at
    // Start); null while there is none.
    HWND musicView = nullptr;

    int32_t leftMargin = 30;
    int32_t topMargin = 50;
    uint8_t enabled = 0;
    uint8_t running = 0;
    MeasPos shownMeasure;
    MeasPos nextMeasure;
    uint8_t followRepeats = 1;
    int32_t nextMeasureTime = 0;
    int32_t measureStartTime = 0;
    int32_t lastPosition = INT_MAX;
    int32_t systemLeft = 0;
    int32_t cursorX = 0;
    int32_t cursorTop = 0;
    int32_t cursorHeight = 0;
    uint8_t drawn = 0;
    MeasPos startPosition;
    int32_t viewKind = 0;  // 1 in scroll or studio view, 0 in page view
    uint8_t inRest = 0;
    int16_t restMeasures = 0;
    int32_t restOffset = 0;
    float systemHorizontalScale = 100.0f;
    int16_t systemNumber = 1;
    float viewZoom = 100.0f;
    uint8_t entryToolActive = 0;
    uint8_t anyEntryTool = 0;
    float savedScale = 100.0f;
    float savedFontScaling = 100.0f;
    uint8_t savedLayoutFlag = 0;
    OffscreenBitmap* background = nullptr;
    RepeatPlayList repeatList;
    // How often the cursor was drawn (each draw is a repaint of the window).
    int32_t drawCount = 0;

private:
    // Scale and font scaling back to the view zoom after the view moved.
    void ResetViewScales();
};

extern TranscriptionDisplay PlaybackFollowDisplay;
