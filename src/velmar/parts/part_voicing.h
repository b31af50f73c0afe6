// The voicing state of the current part: whether any staff of the linked
// part being shown has its part voicing switched on (bit 2 of the first word
// of its other record 289). While it is on, the note-entry tools are not
// available.
#pragma once

#include <cstdint>

// The other tag of the per-part, per-staff voicing records.
constexpr uint16_t kPartVoicingTag = 289;
constexpr uint16_t kPartVoicingOnFlag = 0x0004;

// Recomputes the state. When it changes, a current tool that is no longer
// available gives way to the selection tool (command 33000 to the main
// window), and the playback controls are refreshed. Called after undo and
// redo, when a document window is activated and after the shown part changes.
void UpdatePartVoicingState();
bool IsPartVoicingActive();
