#include "stv/shell/music_window.h"

#include "stv/tools/midi_chord_input.h"
#include "win32/winuser.h"

void SetCurrentMusicWindow(HWND frame, HWND musicView)
{
    // Listening belongs to the view whose timer reads the keys: a view that
    // closes or gives way to another takes its listening with it.
    if (musicView != GetMusicWindowItem(kMusicViewItem))
        StopChordListeningIfActive();
    SetMusicWindowItems(frame, musicView);
}
