// The document-option page of grace notes: their size, the size of grace
// notes in their own percentage, the distance before the main note, the
// width of the slash and whether grace notes are slashed, and a duration
// (typed, or chosen among the note values).
// Applying the page is one undoable edit of the document options.
#pragma once

#include <cstdint>

#include "stv/options/sc_stv_option_property_page.h"
#include "resources/resource_ids.h"

constexpr UINT kGraceNotePageTemplate = IDD_GRACE_NOTE_PAGE;
constexpr int32_t kGraceNotePageName = IDS_GRACE_NOTE_PAGE_NAME;
constexpr int32_t kGraceNotePageUndo = IDS_GRACE_NOTE_PAGE_UNDO;

// Items of template 63145.
enum : int {
    kGraceNoteDurationField = 63146,
    kGraceNoteDurationButton = 63147,
    kGraceNoteSizeField = 63148,
    kGraceNoteSlashCheck = 63149,
    kGraceNoteSlashWidthField = 63150,
    kGraceNoteDistanceField = 63151,
    kGraceNotePercentField = 63152,
};

class SCGraceNoteOptionsPage : public SCStvOptionPropertyPage {
    DECLARE_DYNCREATE(SCGraceNoteOptionsPage)
public:
    SCGraceNoteOptionsPage();

    void LoadFromOptions() override;
    int32_t GetListNameStringID() const override { return kGraceNotePageName; }

    struct Block {
        int16_t size = 0;        // percent
        int16_t percent = 0;
        int16_t distance = 0;    // VVPU
        int16_t slashWidth = 0;  // 1/64 VVPU
        uint8_t slashed = 0;
        int16_t duration = 0;    // VDU
    };
    Block m_block;

protected:
    void FillControls() override;
    void ReadControls() override;
    void StoreToOptions() override;
    int32_t GetUndoStringID() const override { return kGraceNotePageUndo; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The duration chosen as a note value, in place of the typed one.
    void ChooseDuration();
};
