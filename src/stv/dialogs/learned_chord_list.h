// The learned-chord list editor: a working list of learned chords held in a
// dialog, to which a chord played on a MIDI keyboard is added, or with which
// a listed chord is replaced or found. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/chords/learned_chord.h"
#include "velmar/records/key_spec.h"
#include "velmar/util/stvlist.h"
#include "win32/wintypes.h"

STV_LIST_RELOCATABLE(LEARNEDCHORD);

constexpr int32_t kLearnedChordListMaxRows = 256;
// The listening dialogs: finding a chord (asks before adding) and learning
// one (adds or replaces).
constexpr int kLearnedChordFindTemplate = 184;
constexpr int kLearnedChordLearnTemplate = 187;
constexpr int kLearnedChordAddMessage = 7805;
constexpr int kLearnedChordReplaceMessage = 7806;

// Items of the hosting dialog.
enum : int {
    kLearnedChordUpButton = 10,
    kLearnedChordDownButton = 20,
    kLearnedChordDeleteButton = 30,
    kLearnedChordLearnButton = 50,
    kLearnedChordFindButton = 60,
    kLearnedChordEditButton = 70,
    kLearnedChordListItem = 80,
};

class LearnedChordListEditor {
public:
    explicit LearnedChordListEditor(const KeySpec& keySpec = KeySpec()) : key(keySpec) {}

    // Listens for a chord and names it by chord analysis. Button 50 adds it,
    // or replaces the listed one of the same chord after asking; button 60
    // selects the listed one, or adds it after asking. A full list takes
    // nothing.
    void LearnFromKeyboard(HWND dialog, int button);
    // The index of the new last row; -1 when the list cannot grow.
    int32_t Append(const LEARNEDCHORD& chord);
    bool GetRow(int32_t index, LEARNEDCHORD* chord) const;
    bool SetRow(int32_t index, const LEARNEDCHORD& chord);
    void UpdateButtons(HWND dialog) const;

    int32_t GetCount() const { return rows.GetCount(); }
    int32_t GetSelected() const { return selected; }
    void SetSelected(int32_t row) { selected = row; }

private:
    STVLIST<LEARNEDCHORD> rows;
    int32_t selected = -1;
    KeySpec key;
};

// The same chord: equal cmp1, cmp2 and match value (word 3).
bool LearnedChordsMatch(const LEARNEDCHORD& a, const LEARNEDCHORD& b);
