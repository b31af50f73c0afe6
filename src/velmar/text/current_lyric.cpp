/*
 * Reads and changes which lyric is current: its kind, number and syllable. Each getter loads a
 * fresh record and each setter loads it, changes its fields and saves it, so no copy is cached
 * here between calls. Setters save before they call the one registered listener, which therefore
 * finds the new values already stored. The number flags and number mode live in the entry
 * attachment options instead, and changing them does not call the listener.
 */
#include "velmar/text/current_lyric.h"

#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/undo_edit.h"
#include "velmar/options/document_options.h"
#include "velmar/options/entry_attachment_options.h"
#include "velmar/text/lyric_assign.h"
#include "resources/resource_ids.h"

namespace {

// Not owned. Null means no notifications; a listener must be replaced or cleared here before it is
// destroyed, since the setters call through this pointer.
CurrentLyricListener* g_currentLyricListener = nullptr;

constexpr int32_t kLyricNumberFlagsUndoText = IDS_LYRIC_NUMBER_FLAGS_UNDO_TEXT;

bool IsLyricKindTag(uint16_t tag)
{
    return tag == kLyricAssignVerseTag || tag == kLyricAssignChorusTag || tag == kLyricAssignSectionTag;
}

ActiveLyric LoadCurrent()
{
    ActiveLyric record;
    LoadActiveLyric(&record);
    return record;
}

void Renew()
{
    if (g_currentLyricListener)
        g_currentLyricListener->RenewTextSnapshot();
}

void Reload()
{
    if (g_currentLyricListener)
        g_currentLyricListener->ReloadLyric();
}

// With save, SaveDocumentOptions runs on both sides of the assignment, inside one undo edit, so it
// meets the old value first and then the new one. Without save only the field is assigned.
void SetNumberFlag(bool EntryAttachmentOptions::*field, bool value, bool save)
{
    if (save) {
        StartUndoEdit(kLyricNumberFlagsUndoText, 0, 0, nullptr, 0, nullptr);
        SaveDocumentOptions();
    }
    GetEntryAttachmentOptions().*field = value;
    if (save) {
        SaveDocumentOptions();
        EndUndoEdit(0, 0);
    }
}

}  // namespace

uint16_t GetCurrentLyricKind()
{
    // Chorus and section are current kinds like the verse: every lyric
    // operation makes them current, so a read keeps them. Only a value that
    // is no lyric kind at all falls back to verse 1.
    ActiveLyric record = LoadCurrent();
    // The reset changes only the local copy; the stored record keeps its value.
    if (!IsLyricKindTag(record.kind))
        record.ResetToVerse();
    return record.kind;
}

uint16_t GetCurrentLyricTextTag()
{
    return LyricTextTag(GetCurrentLyricKind());
}

int16_t GetCurrentLyricNumber()
{
    return LoadCurrent().number;
}

int16_t GetCurrentSyllable()
{
    return LoadCurrent().syllable;
}

void SetCurrentLyricKind(uint16_t tag, bool notify)
{
    ActiveLyric record = LoadCurrent();
    record.kind = tag;
    // A syllable position belongs to one lyric, so switching starts again at the first; the number
    // is kept.
    record.syllable = 1;
    SaveActiveLyric(record);
    if (notify)
        Renew();
}

void SetCurrentLyricNumber(int16_t number, bool reload)
{
    ActiveLyric record = LoadCurrent();
    record.number = number;
    record.syllable = 1;
    SaveActiveLyric(record);
    if (reload)
        Reload();
    else
        Renew();
}

void SetCurrentLyric(int16_t number, uint16_t tag)
{
    // The kind is set silently so that the listener gets a single reload, after both kind and
    // number are stored.
    SetCurrentLyricKind(tag, false);
    SetCurrentLyricNumber(number, true);
}

void SetCurrentSyllable(int16_t index, bool reload)
{
    ActiveLyric record = LoadCurrent();
    record.syllable = index;
    SaveActiveLyric(record);
    // Without reload the listener hears nothing, not even the snapshot renewal that a number
    // change sends.
    if (reload)
        Reload();
}

void SetCurrentLyricListener(CurrentLyricListener* listener)
{
    g_currentLyricListener = listener;
}

int32_t GetLyricFontIndex()
{
    switch (GetCurrentLyricKind()) {
    case kLyricAssignChorusTag:
        return 10;
    case kLyricAssignSectionTag:
        return 11;
    // Only the verse gets here, because GetCurrentLyricKind has already turned unknown kinds into
    // it.
    default:
        return 9;
    }
}

bool HasLyricAssignments(uint16_t tag)
{
    int32_t entry = 0;
    int16_t n = -1;
    return FindLyricAssign(tag, entry, n);
}

int32_t GetLyricNumberLimit()
{
    return kLyricNumberLimit;
}

bool GetVerseNumberFlag()
{
    return GetEntryAttachmentOptions().showVerseNumbers;
}

bool GetChorusNumberFlag()
{
    return GetEntryAttachmentOptions().showChorusNumbers;
}

bool GetSectionNumberFlag()
{
    return GetEntryAttachmentOptions().showSectionNumbers;
}

void SetVerseNumberFlag(bool value, bool save)
{
    SetNumberFlag(&EntryAttachmentOptions::showVerseNumbers, value, save);
}

void SetChorusNumberFlag(bool value, bool save)
{
    SetNumberFlag(&EntryAttachmentOptions::showChorusNumbers, value, save);
}

void SetSectionNumberFlag(bool value, bool save)
{
    SetNumberFlag(&EntryAttachmentOptions::showSectionNumbers, value, save);
}

int32_t GetLyricNumberOption()
{
    return GetEntryAttachmentOptions().verseNumberMode;
}

void SetLyricNumberOption(int32_t value)
{
    // Only values from -32768 to 32767 survive the cast; 65537 would be stored as 1.
    GetEntryAttachmentOptions().verseNumberMode = int16_t(value);
}
