// Sounding the notes of an entry at once on the MIDI output, with the
// channel, patch, key and percussion map that playback would use for its
// staff and layer. One program-wide state holds, for one measure of one
// staff list, an item per staff and shown layer with that layer's frame,
// so that an entry can be sounded and silenced again quickly. The playback
// control bar clears the state. UI thread only; the notes go to the
// driver's immediate queue.
#pragma once

#include <cstdint>

#include "velmar/entry/tgraf.h"
#include "velmar/reports/staff_tracker.h"

class TENTRY;

// The sounding keys one item keeps: an entry with more notes sounds its
// first twelve.
constexpr int32_t kAuditionKeyCount = 12;
// An item slot that holds no staff.
constexpr int16_t kAuditionUnusedStaff = 0x7FFF;

// What a prepared state was prepared for.
struct AuditionKey {
    uint16_t listId = 65400;
    int16_t staff = 0;    // 0: every staff of the list
    int16_t measure = 0;  // the measure whose frames are loaded
    bool operator==(const AuditionKey&) const = default;
};

class AuditionItem {
public:
    int16_t staff = kAuditionUnusedStaff;
    int16_t measure = 0;
    int16_t layer = 0;
    const TENTRY* entry = nullptr;  // the entry sounding now
    int16_t channel = -1;           // virtual MIDI channel 0..127, -1 none
    bool percussion = false;
    int32_t percussionMap = -1;
    int16_t keyCount = 0;
    int16_t keys[kAuditionKeyCount] = {};
    TGRAF frame;
    IMTRACKER tracker;
    uint16_t keyCode = 0;

    // Silences what sounds, then sounds every note of a note entry that is
    // not the continuation of a tie (nothing for a rest or a silent entry).
    // Nothing at all without a loaded driver.
    void Sound(const TENTRY& entry, uint16_t keyCode);
    // Note-offs for the sounding keys, last first, then waits until the
    // driver has sent them.
    void Silence();
};

class EntryAudition {
public:
    ~EntryAudition();
    // Silences every item, stops the driver when this state started it and
    // lets the items go (the current tool hears of it when there were any).
    void Clear();
    // Prepares the items for the measure and staff list under audition: the
    // current selection's list and first measure. A different region clears
    // the state first; prepared items are kept.
    void Prepare();
    // Starts the driver unless this state already did; whether it runs.
    bool EnsureMidiStarted();
    void StopMidi();

    int32_t GetItemCount() const { return itemCount; }
    AuditionItem* GetItem(int32_t index) { return index >= 0 && index < itemCount ? &items[index] : nullptr; }
    const AuditionKey& GetKey() const { return key; }
    bool IsMidiStarted() const { return midiStarted; }

private:
    bool midiStarted = false;
    AuditionItem* items = nullptr;
    int32_t itemCount = 0;
    AuditionKey key;
};

EntryAudition& GetEntryAudition();

// The region under audition: the current selection's staff list and its
// first measure, for every staff of the list. False without a selection.
bool FindAuditionRegion(AuditionKey* out);
