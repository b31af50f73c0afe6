// Asking, between the steps of a long operation, whether the user wants to
// break off. Long engine operations run on the UI thread without a message
// loop of their own, so a waiting left click in the music view or a waiting
// Escape (or Ctrl+Break) key is their only way to hear the user. Nothing here
// dispatches a message: the queue is only looked at, and, when asked, the
// messages looked at are taken out of it.
#pragma once

// Answers true to break off.
typedef bool (*UserBreakCallbackProc)();

// Installed by operations that decide breaks themselves (playback controls,
// silent rendering, real-time transcription, a command waiting for a click)
// for their duration; null when none is installed. It is a stack of one: an
// installer that wants to chain keeps the previous pointer and calls it.
extern UserBreakCallbackProc UserBreakCallback;

// Flags of PeekUserBreak.
enum : int {
    kBreakOnMouseClick = 0x1,  // a left-button-down waiting for the music view
    kBreakOnKey = 0x4,         // the first waiting key-down is Escape or Ctrl+Break
};

// True when a break request of a kind the flags name is waiting. With
// `remove` each message looked at leaves the queue: the click that answered,
// and the first waiting key-down whatever its key (a key that is not a break
// key is dropped). Flags 0 answer false without looking at the queue; without
// a music view no click is found.
bool PeekUserBreak(int flags, bool remove);
// PeekUserBreak with `remove` set.
bool IsUserBreak(int flags);
// A waiting left click in the music view, taken out of the queue.
bool PeekMouseBreak();
// Removes every waiting left click of the music view; true when there was one.
bool FlushMouseBreaks();

// The break test of the playback engine. The running follow display updates
// first. An installed UserBreakCallback alone decides. Otherwise, outside
// real time, a waiting left click in the music view breaks (it stays in the
// queue); in real time, both playback stop switches being set. The context
// is not looked at.
bool PollUserBreak(int context, bool realTime);
