// The order in which playback visits the measures. Backward repeats send it
// back, endings are entered or skipped by pass and text repeats jump to a
// marked measure or to the end. The list holds every repeat item of the
// document, sorted, each with its pass counter and visit count, and a pass
// map (how often each measure has been entered); NextMeasure answers which
// measure plays after a given one. A visit limit per item ends a performance
// that would otherwise loop for ever.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "velmar/records/repeat_records.h"
#include "velmar/records/measure_position.h"

// Item kinds: the record tags they come from (176 forward repeats, 177 the
// pass-dependent markings counted by generation).
enum : int16_t {
    kRepeatItemForward = 176,
    kRepeatItemMarking = 177,
    kRepeatItemBackward = 203,
    kRepeatItemEnding = 204,
    kRepeatItemText = 243,
};

// What stepping an item answers once its visit limit is reached.
constexpr int16_t kRepeatVisitLimitReached = -1;

struct RepeatItem {
    int16_t kind = 0;
    int16_t measure = 0;
    int32_t key1 = 0;  // the assignment index of a text repeat or marking
    int32_t key2 = 0;
    int16_t passCounter = 0;  // since the last reset
    int16_t visitCount = 0;   // since the list was built; never reset
    bool forward = false;
    bool hasEnding = false;
    bool hasBack = false;
    bool hasText = false;
    RepeatEndingStart ending;
    RepeatBack back;
    TextRepeatAssign text;
    std::vector<int16_t> passList;

    bool IsPassInList(int16_t pass) const;
};

class RepeatPlayList {
public:
    // Rebuilds the items from the document, fills in automatic targets and
    // empties the pass map.
    void Clear();
    // The measure that plays after `measure` (0: the performance ends), its
    // pass in `pass`; `stopped` is set when a visit limit ended it.
    int16_t NextMeasure(int16_t measure, int32_t position, int16_t* pass, bool* stopped);
    // Walks from measure 1 until `measure` has been entered `pass` times,
    // leaving the counters as they stand then; with `undoLast` that last
    // entry is taken back, so that generation counts it again.
    void AdvanceToPass(int16_t measure, int16_t pass, bool undoLast);

    // The pass map.
    int16_t CountPass(int16_t measure, int16_t* pass = nullptr);
    int16_t UncountPass(int16_t measure, int16_t* pass = nullptr);
    int16_t GetPasses(int16_t measure) const;
    bool PassMapEmpty() const { return !anyPass; }

    // The measure of the first text repeat whose assignment carries the
    // repeat id; 0 when none.
    int16_t FindTextRepeatMeasure(int16_t repeatId) const;

    // Items by key (binary search); with `insert` a missing one is made
    // empty where it belongs. Null when missing and not inserted.
    RepeatItem* FindOrInsertItem(int16_t kind, int16_t measure, int32_t key1, int32_t key2, bool insert);
    int16_t GetItemPass(int16_t kind, int16_t measure, int32_t key1, int32_t key2);
    void SetItemPass(int16_t kind, int16_t measure, int32_t key1, int32_t key2, int16_t value);
    void ResetItemPass(int16_t kind, int16_t measure, int32_t key1, int32_t key2);
    // The new pass counter, or kRepeatVisitLimitReached.
    int16_t StepItemPass(int16_t kind, int16_t measure, int32_t key1, int32_t key2);

    const std::vector<RepeatItem>& GetItems() const { return items; }

    // Whether the walk applies triggers and pass counters, and the visit
    // limit (0: none); taken from the document options when the list is
    // built.
    bool repeatLogic = true;
    int16_t visitLimit = 20;

private:
    int16_t StepItem(RepeatItem& item) const;
    void FillAutomaticTargets();

    std::vector<RepeatItem> items;
    std::vector<int16_t> passMap;  // index: measure
    bool anyPass = false;
};

// The list of the play run.
RepeatPlayList& GetRunRepeatPlayList();

// How many times a position is played in the whole performance.
int GetPlayCount(const MeasPos& position);
// Forgets the play counts; playback data changes call it.
void InvalidatePlayCounts();
// Counts a pass of the measure in the play-count list when it is built;
// false (pass untouched) otherwise.
bool GetRepeatPlayPass(int16_t measure, int16_t* pass);

// The performance order as text: runs of consecutive measures in displayed
// numbers, a note at the end when a visit limit stopped it.
std::string BuildRepeatPlaybackOrderText();
// Shows that text to the user.
void ShowRepeatPlaybackOrder();
