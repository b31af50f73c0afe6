/*
 * Keeps one set of accidental and lyric drawing values for the current document, which callers
 * reach by reference. A reset restores the defaults, then a load lays single words from several
 * option records over them. The load does no reset itself, so without one first, a missing record
 * would leave the previous document's value in place.
 */
#include "velmar/options/entry_attachment_options.h"

#include "velmar/options/document_options.h"
#include "velmar/db/record_access.h"

namespace {

EntryAttachmentOptions currentEntryAttachmentOptions;

// Equals the initial acciNoteSpace and acciAcciSpace, so a stored 0 and a missing record give the
// same spacing.
constexpr int16_t kAttachmentDefaultAcciSpace = 8;

bool LoadEntryAttachmentOptionRecord(uint16_t option, int16_t incidence, int16_t* words)
{
    return LoadOtherRecord(option, kOptionRecordCmper, incidence, words, nullptr);
}

int16_t AttachmentSpaceOrDefault(int16_t stored)
{
    return stored == 0 ? kAttachmentDefaultAcciSpace : stored;
}

}  // namespace

EntryAttachmentOptions& GetEntryAttachmentOptions()
{
    return currentEntryAttachmentOptions;
}

void ResetEntryAttachmentOptions()
{
    currentEntryAttachmentOptions = EntryAttachmentOptions{};
}

void LoadEntryAttachmentOptions()
{
    EntryAttachmentOptions& o = currentEntryAttachmentOptions;
    // Not initialised, so a word may be read only after the load into it has succeeded.
    int16_t w[6];
    if (LoadEntryAttachmentOptionRecord(35, 0, w))
        o.acciColumnClearance = w[3];
    if (LoadEntryAttachmentOptionRecord(36, 0, w))
        o.crossLayerAccidentals = w[0] != 0;
    if (LoadEntryAttachmentOptionRecord(73, 0, w)) {
        o.acciNoteSpace = AttachmentSpaceOrDefault(w[3]);
        o.acciAcciSpace = AttachmentSpaceOrDefault(w[4]);
    }
    if (LoadEntryAttachmentOptionRecord(72, 1, w)) {
        o.showVerseNumbers = w[0] != 0;
        o.showChorusNumbers = w[1] != 0;
        o.showSectionNumbers = w[2] != 0;
        o.verseNumberMode = w[3];
    }
    if (LoadEntryAttachmentOptionRecord(48, 0, w))
        o.smartWordExtensions = w[5] != 0;
    if (LoadEntryAttachmentOptionRecord(49, 0, w))
        o.smartHyphens = w[5] != 0;
    if (LoadEntryAttachmentOptionRecord(44, 0, w))
        o.wordExtAdjustX = w[5];
    if (LoadEntryAttachmentOptionRecord(43, 0, w))
        o.wordExtAdjustY = w[5];
    if (LoadEntryAttachmentOptionRecord(81, 0, w))
        o.wordExtLineWidth = w[5];
    // High word first: 0 and 144 give 144, 1 and 0 give 65536. The unsigned casts keep a negative
    // low word from overwriting the high half.
    if (LoadEntryAttachmentOptionRecord(29, 0, w))
        o.maxHyphenGap = int32_t((uint32_t(uint16_t(w[0])) << 16) | uint16_t(w[1]));
    // Stored inverted: 0 turns the flag on, any other value turns it off.
    if (LoadEntryAttachmentOptionRecord(71, 0, w))
        o.textMeasureFlag = w[4] == 0;
}
