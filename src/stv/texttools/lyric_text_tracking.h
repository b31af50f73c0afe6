// Keeping the syllables on their notes when the whole text of the current
// lyric is edited: a snapshot of the text as last seen, and after an edit
// that changed the number of syllables the assignments of the removed
// syllables deleted and the later ones renumbered, or the later ones moved
// on past inserted syllables, as the two lyric-window settings say.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "velmar/settings/settings_access.h"

// The lyric window's settings (section "LyricWindow").
constexpr uint16_t kSettingsSectionLyricWindow = 15;
constexpr SettingID kSettingLyricWindowPos = MakeSettingID(kSettingsSectionLyricWindow, 300);
constexpr SettingID kSettingShiftLyricsOnDelete = MakeSettingID(kSettingsSectionLyricWindow, 303);
constexpr SettingID kSettingShiftLyricsOnInsert = MakeSettingID(kSettingsSectionLyricWindow, 304);

// On: syllables removed from the text leave the assignments alone, so later
// lyrics move back onto earlier notes (default off).
bool GetShiftLyricsOnDelete();
void SetShiftLyricsOnDelete(bool on);
// On: inserted syllables leave the assignments alone, so later lyrics move
// on to later notes (default on).
bool GetShiftLyricsOnInsert();
void SetShiftLyricsOnInsert(bool on);

// The syllables of a text in order, each with its trailing separators and
// without blanks around it.
std::vector<std::string> SplitLyricSyllables(const char* text);

// Reads the stored current lyric; unless only the snapshot is to be
// renewed, a change of its syllable count renumbers the assignments; the
// snapshot then holds the text.
void TrackLyricTextChange(bool snapshotOnly);
// The snapshot as last taken (text and syllable count).
const std::string& GetLyricTextSnapshot();
int32_t GetLyricTextSnapshotCount();
// Compares the two texts syllable by syllable and renumbers the current
// lyric's assignments for what was removed or inserted.
void ShiftAssignmentsForEdit(const std::string& oldText, const std::string& newText, int32_t oldCount);
// Over the current lyric's assignments with syllable >= first: a run of
// `run` syllables ending before first + run (or, for run 0, the syllable
// first itself) is deleted with `remove`; later syllables move by delta.
void RenumberAssignments(int16_t first, int32_t run, int32_t delta, bool remove);
