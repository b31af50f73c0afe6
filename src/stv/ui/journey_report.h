// What the program adds to the screen's position report while one is asked
// for ($STV_JOURNEY_REPORT): the current tool, the main frame's menu bar
// titles, the current view and where each staff measure it drew lies, what
// is selected (the region, and the notes note entry selected), the undo and
// redo texts, how many menu commands the frame has handled, and
// when playback last started. Journeys click on these places.
#pragma once

#include <cstdint>
#include <vector>

#include "win32/wintypes.h"

class IMTREPORTLIST;

// A note or rest the current view drew, and where on the view (client
// pixels) its drawing lies: what a click on it aims at.
struct DrawnEntry {
    int16_t staff = 0;
    int16_t measure = 0;
    int layer = 0;
    int32_t entryNumber = 0;
    int32_t elapsed = 0;
    bool note = false;
    RECT rect{};
};

// The entries the current view drew (those of a tracker list), in the
// order of its staff measures.
std::vector<DrawnEntry> DrawnEntries();
std::vector<DrawnEntry> DrawnEntriesOf(const IMTREPORTLIST& list);

// Installs the additions when the report is asked for; nothing otherwise.
void InstallJourneyReport();

// Counts a menu or shortcut command the main frame has finished handling,
// so that a reader of the report can tell a command that opened nothing
// from one still on its way.
void NoteFrameCommandHandled(unsigned id);

// Playback has started now: the report gives the moment on the monotonic
// clock (milliseconds), so that a reader can tell how soon what it hears
// came after the program took the Play.
void NotePlaybackStarted();
