// The chord suffix editor: a dialog that edits a suffix's element list one
// element at a time, with a live preview in which the current element can be
// dragged, and the dialog of the suffix's playback keys (the chord tones
// played for the suffix), typed or played on a MIDI keyboard through two
// small listening dialogs. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/chords/chord_suffix.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int kChordSuffixEditorTemplate = IDD_CHORD_SUFFIX_EDITOR;
constexpr int kSuffixPlaybackKeysTemplate = IDD_SUFFIX_PLAYBACK_KEYS;
constexpr int kSuffixRootListenTemplate = IDD_SUFFIX_ROOT_LISTEN;
constexpr int kSuffixChordListenTemplate = IDD_SUFFIX_CHORD_LISTEN;
constexpr int32_t kSuffixPlaybackKeysUndoId = IDS_DEFINE_CHORD_SUFFIX_UNDO;
constexpr int32_t kSuffixPlaybackKeyCount = 64;

// Items of the suffix editor.
enum : int {
    kSuffixPreviewItem = 10,
    kSuffixCharButton = 20,
    kSuffixSymbolField = 30,
    kSuffixNumberCheck = 40,
    kSuffixPrefixCheck = 50,
    kSuffixSharpRadio = 60,
    kSuffixFlatRadio = 70,
    kSuffixPlusRadio = 80,
    kSuffixMinusRadio = 90,
    kSuffixXField = 100,
    kSuffixXRefresh = 105,
    kSuffixYField = 110,
    kSuffixYRefresh = 115,
    kSuffixPreviousButton = 120,
    kSuffixNextButton = 130,
    kSuffixHandleStyleCheck = 140,
    kSuffixLiveDragCheck = 150,
    kSuffixKeysButton = 160,
    kSuffixFontButton = 170,
    kSuffixFontText = 180,
};

// Items of the playback keys dialog.
enum : int {
    kSuffixKeysClear = 3,
    kSuffixKeysFirstField = 4,  // 4 to 7
    kSuffixKeysScrollUp = 8,
    kSuffixKeysScrollDown = 9,
    kSuffixKeysListen = 11,
    kSuffixKeysFirstNumber = 12,  // 12 to 15
};
constexpr int32_t kSuffixKeysVisible = 4;

// One open suffix editor. The editor works on its own copy of the caller's
// elements; OK copies them back, Cancel leaves the caller's array as it was.
struct ChordSuffixEditor {
    uint16_t suffixId = 0;
    CHSUFFIX* elements = nullptr;  // the working copy
    int32_t count = 0;
    HWND preview = nullptr;
    int16_t current = 0;
    int16_t prefixRadio = 0;  // the remembered prefix radio, 0 = none
    uint8_t initialising = 0;
    // The one handle of the preview: the current element's place in device
    // units of the preview, and its style (0 or 1).
    POINT handle{0, 0};
    int16_t handleStyle = 0;
    // A drag of the handle under way: the last pointer position.
    uint8_t dragging = 0;
    POINT dragStart{0, 0};
    POINT dragLast{0, 0};

    // The element in the controls (initialising throughout).
    void LoadElement(HWND dialog);
    // Stores the controls, repaints the preview, selects the symbol text and
    // shows the font.
    void Refresh(HWND dialog);
    // Steps to the previous (false) or next (true) element.
    void Step(HWND dialog, bool next);
    CHSUFFIX& Current() { return elements[current]; }
};

// The controls into an element; with `clearEmpty` an element whose symbol
// is 0 is zeroed whole.
void StoreSuffixElement(HWND dialog, CHSUFFIX& element, bool clearEmpty);

// Runs the editor on the suffix's elements; true for OK (the array then
// holds the edits), false for Cancel (the array untouched). The graphics
// state's displacement and device vertical base are kept around the run.
bool EditChordSuffix(HWND parent, uint16_t suffixId, CHSUFFIX* elements, int32_t count);
// The playback keys dialog on `keys` (`count` words, steps above the root
// ended by the first 0); true for OK.
bool EditSuffixPlaybackKeys(HWND parent, int16_t* keys, int32_t count);
// Loads the suffix's playback keys, runs the keys dialog and on OK stores the
// keys before the first 0 as the suffix's playback record in one undoable
// edit, deleting what lay beyond. True for OK.
bool EditChordSuffixPlaybackKeys(HWND parent, uint16_t suffixId);

// Reads waiting packets into the collected-key buffer as steps above
// `baseKey` (the base key itself is skipped; a step already held or a full
// buffer takes nothing); true when the chord is complete: `keyCount` steps,
// a controller or pitch bend, or more than the driver's time resolution
// since the first step.
bool ReadSuffixKeys(int16_t baseKey, int32_t keyCount);

// The preview window's procedure and its origin (a quarter of the client
// width from the left, the vertical middle).
INT_PTR SuffixPreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void*);
POINT SuffixPreviewOrigin(HWND window);
