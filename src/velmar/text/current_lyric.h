// The current lyric of the document (kind, number, syllable), read and
// changed through its record, and the lyric facts that follow from it: the
// text kind and font of the current kind, whether a kind has assignments,
// the number limit and the lyric-number options.
#pragma once

#include <cstdint>

// The assignment tag of the current kind (1108 verse, 1106 chorus, 1107
// section; a stored chorus or section is kept as it is).
uint16_t GetCurrentLyricKind();
// 2001 for 1108, 2002 for 1106, 2003 for 1107, 0 otherwise.
uint16_t GetCurrentLyricTextTag();
int16_t GetCurrentLyricNumber();
int16_t GetCurrentSyllable();
// Changing the kind or the number resets the syllable to 1; `notify` and
// `reload` reach the lyric window, when there is one.
void SetCurrentLyricKind(uint16_t tag, bool notify);
void SetCurrentLyricNumber(int16_t number, bool reload);
void SetCurrentLyric(int16_t number, uint16_t tag);
void SetCurrentSyllable(int16_t index, bool reload);

// What the lyric window does when the current lyric changes (installed by
// the window while it exists).
struct CurrentLyricListener {
    virtual ~CurrentLyricListener() = default;
    virtual void RenewTextSnapshot() = 0;
    virtual void ReloadLyric() = 0;
};
void SetCurrentLyricListener(CurrentLyricListener* listener);

// 10 for a current chorus, 11 for a section, else 9.
int32_t GetLyricFontIndex();
// Whether the document holds an assignment of the tag.
bool HasLyricAssignments(uint16_t tag);
constexpr int32_t kLyricNumberLimit = 4095;
int32_t GetLyricNumberLimit();

// The document's verse, chorus and section number flags; with `save` the
// change is one undoable edit (undo text 62520).
bool GetVerseNumberFlag();
bool GetChorusNumberFlag();
bool GetSectionNumberFlag();
void SetVerseNumberFlag(bool value, bool save);
void SetChorusNumberFlag(bool value, bool save);
void SetSectionNumberFlag(bool value, bool save);
int32_t GetLyricNumberOption();
void SetLyricNumberOption(int32_t value);
