// Typing lyrics under the notes: a one-line editor opens at the lyric
// tool's current entry with the current syllable, a hyphen, an underscore,
// a blank or a movement key ends the syllable, which is then stored at its
// place in the lyric text and assigned to the entry, and the editor moves on
// to the next or previous entry; a stop keeps the syllable and closes the
// editor at its entry. Also the respacing after a lyric edit.
// At most one typing session exists. UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "velmar/util/tool_key_messages.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

class EDIT_TEXT_BLOCK_SESSION;

// The undo step of a typed syllable.
constexpr int32_t kLyricTypingUndoId = IDS_LYRIC_TYPING_UNDO;
// The typed text is at most this long.
constexpr int32_t kLyricTypingMaxBytes = 128;

bool IsLyricTypingActive();
// Ends any running session with a commit, then opens the editor at the
// entry with the current syllable's text selected. False when nothing could
// be opened.
bool BeginLyricTyping(int32_t entry);
// Closes the editor; with `commit` the typed syllable is stored first
// (`textChanged` may be null). Whether the syllable was already assigned
// somewhere.
bool EndLyricTyping(uint16_t terminator, bool commit, bool* textChanged);
void FinishLyricTyping();

// The editor's keys, clicks and edit commands; false (nothing done) while
// no session exists. The minus and plus keys with Ctrl stay with the tool.
bool LyricTypingKeyDown(const TM_KEYDOWN_DATA& key);
// A click (page point) on the syllable being typed stays with the editor.
bool LyricTypingMouse(POINT page, int32_t clicks);
bool LyricTypingCut();
bool LyricTypingPaste();
bool LyricTypingSelectAll();
bool LyricTypingHasSelection();
int32_t GetLyricTypingSelStart();
int32_t GetLyricTypingSelEnd();
int32_t GetLyricTypingLength();
bool LyricTypingCanPaste();
bool LyricTypingCanUndo();
std::string GetLyricTypingText();
EDIT_TEXT_BLOCK_SESSION* GetLyricTypingBlock();

// Stores a typed syllable at the current syllable's place, ended by the
// terminator, and assigns it to the entry; an empty syllable removes the
// current syllable, its assignments and the word extension starting at the
// entry, and lowers the later syllables' numbers. True when the syllable
// was removed. `alreadyAssigned` and `textChanged` may be null.
bool CommitSyllable(const char* typed, bool* alreadyAssigned, int32_t entry, uint16_t terminator,
                    bool* textChanged);
// Commits the running session as one undo step; with `respace` the
// measure is respaced, with `updateShapes` the line's word extensions and
// hyphens follow. True when the views were redrawn.
bool CommitLyricTyping(uint16_t terminator, bool updateShapes, bool stopAtPlainStart, bool respace);
// Commits, moves one entry in the direction and begins typing there; the
// lyric tool's current entry afterwards.
int32_t AdvanceLyricEntry(uint16_t terminator, int32_t direction);
// Ends the typing where it stands: the syllable typed so far is committed
// as one undo step on the current entry, the current entry stays, the
// measure shows the syllable as the page draws it, and no editor opens at
// another note; the current syllable becomes the one after a syllable kept.
// False (nothing done) while no session exists.
bool StopLyricTyping();
// The syllable of the current lyric that the entry carries; 0 when none.
int16_t GetLyricSyllableOnEntry(int32_t entry);
// ±1: the neighbour in the stored entry chain (rests and grace notes too);
// ±2: the entry of the lyric's last (+2) or first (-2) syllable. The
// target becomes the current entry and its measure the current measure
// once the view shows it; false (nothing changed) otherwise.
bool MoveToLyricEntry(int32_t entry, int32_t direction);
// Respaces the measures when automatic music spacing is on, redrawing what
// moved; without it the answer is `redrawViews`. True when the views still
// need a redraw.
bool RespaceAfterLyricEdit(int16_t first, int16_t last, bool redrawCell, bool redrawViews);

// How the view is brought to a staff and measure before the lyric tool
// moves there (the music window's own scroll unless replaced); true when
// the measure can be shown.
using LyricViewScroller = bool (*)(int16_t staff, int16_t measure);
void SetLyricViewScroller(LyricViewScroller scroller);
