// The spacing widths dialog: music spacing's widths by the duration
// allotment table or by a reference rule (a reference duration, its width
// and the ratio between the widths of successive durations). It edits its
// opener's record in place; the table through the allotment dialog. UI
// thread only.
#pragma once

#include <cstdint>

#include "stv/dialogs/duration_allotment_dialog.h"
#include "stv/ui/sc_stavio_dialog.h"
#include "velmar/options/music_spacer.h"
#include "resources/resource_ids.h"

constexpr UINT kSpacingWidthsDialogTemplate = IDD_SPACING_WIDTHS;
constexpr int kSpacingRatioRefusedText = IDS_SPACING_RATIO_REFUSED_TEXT;
constexpr int32_t kSpacingWidthsUndo = IDS_SPACING_WIDTHS_UNDO;
// Bit of the spacing flags: set when the allotment switch is off.
constexpr uint16_t kSpacingAllotmentSwitchOff = 0x4000;

// Items of template 63252.
enum : int {
    kSpacingAllotmentSwitch = 63253,
    kSpacingDurationButton = 63254,
    kSpacingDurationField = 63255,
    kSpacingWidthField = 63256,
    kSpacingRatioField = 63257,
    kSpacingByTableRadio = 63258,
    kSpacingByRuleRadio = 63259,
    kSpacingAllotmentButton = 63260,
};

// The opener's record: the spacing options, then the allotment table.
struct SpacingWidthsRecord {
    MusicSpacer spacing;
    DurationAllotmentTable allotment;
};

class SCSpacingWidthsDlg : public SCStavioDialog {
public:
    SCSpacingWidthsDlg(SpacingWidthsRecord* record, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Enable();

    SpacingWidthsRecord* m_record;
    uint8_t m_lastMode = 0;
};

// Options > Spacing Widths: the dialog on a copy of the document's spacing
// options and allotment records; OK stores both as one undoable edit. True
// when it closed with OK.
bool RunSpacingWidthsDialog(HWND owner);
