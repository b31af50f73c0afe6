// A display option that labels every drawn note with its MIDI key number in
// parentheses, e.g. "(60)", beside its chord: the labels of a chord's lower
// notes are stacked below it, those of its upper notes above it, one text
// line each. The labels are drawn after a staff measure's layers and take no
// part in its drawn bounds. UI thread only.
#pragma once

#include <cstdint>

class EntryDrawCtx;
class IMTREPORTLIST;
class KeySpec;
class TENTRY;

// The label switch (off by default). With `raw` the switch itself (what the
// menu shows); otherwise the switch and flag 0x0001 of the graphics state's
// flag word (the flag that also lets hidden items be drawn).
bool AreMidiKeyLabelsShown(bool raw);
void SetMidiKeyLabelsShown(bool on);
// The document font number the labels are drawn in (at 9 points); 0 by
// default.
int16_t GetMidiKeyLabelFont();
void SetMidiKeyLabelFont(int16_t font);

// One labelled note. Keys are ordered by elapsed position, then vertical
// position, then layer, then note index (lower first); the entry index
// takes no part.
struct MidiLabelKey {
    int32_t elapsed = 0;  // VDU
    int16_t y = 0;        // the note's vertical position (VVPU)
    int16_t layer = 0;
    int16_t entry = 0;
    int16_t note = 0;
    const TENTRY* source = nullptr;  // the entry the note belongs to

    static bool Less(const MidiLabelKey& a, const MidiLabelKey& b);
    bool operator<(const MidiLabelKey& other) const { return Less(*this, other); }
    // The note lies at or below the middle of its entry's vertical extent
    // (the midpoint of its highest and lowest note, whole VVPU).
    bool IsLowerNote() const;
};

// The vertical position (whole VVPU) of note `index` of the entry.
int16_t MidiLabelNoteY(const TENTRY& entry, int16_t index);

// Labels the notes of the four prepared and drawn layer frames of the
// context (percussion note entries; each needs its stored report in the
// tracker list to be placed). Nothing without a list or a note to label.
void DrawNoteMidiKeyLabels(EntryDrawCtx& context, int16_t staff, int16_t measure, const KeySpec& keySpec,
                           const IMTREPORTLIST* trackers);
