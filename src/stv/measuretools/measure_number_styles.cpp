// The numbering dialogs of a measure-number region and the MIDI thru toggle.
#include "stv/measuretools/measure_number_styles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "stv/dialogs/symbol_select.h"
#include "stv/ui/dlg_combo.h"
#include "velmar/playback/midi_thru.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/records/fontspec.h"
#include "velmar/records/enclosure.h"
#include "velmar/graphics/context_font_state.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/graphics/st_draw_context.h"
#include "win32/winuser.h"

namespace {

constexpr uint16_t kNsStylePlain = 0x0080;
constexpr uint16_t kNsStyleCounted = 0x0040;
constexpr uint16_t kNsStyleRepeated = 0x0020;
// The thru mode a toggle turns on.
constexpr int32_t kNsToggledThruMode = 3;

// Works on the region passed as user data and changes it only on OK; Cancel leaves it as it was.
// Messages without a region go unhandled.
INT_PTR NsNumberingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* region = static_cast<MeasNumbRegion*>(userData);
    if (!region)
        return FALSE;
    if (message == WM_INITDIALOG) {
        // The 16-bit base is shown unsigned: a stored -25536 appears as 40000.
        SetDlgItemInt(dialog, kNumberingBaseItem, UINT(uint16_t(region->base)), FALSE);
        // A startChar of 0 would make an empty string, so '0' is shown in its place.
        const char symbol[2] = {region->startChar ? char(region->startChar) : '0', 0};
        SetDlgItemTextA(dialog, kNumberingSymbolItem, symbol);
        CheckDlgButton(dialog, kNumberingPlainBox, (region->flag & kNsStylePlain) ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, kNumberingCountedBox, (region->flag & kNsStyleCounted) ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, kNumberingRepeatedBox, (region->flag & kNsStyleRepeated) ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK: {
        BOOL translated = FALSE;
        const UINT base = GetDlgItemInt(dialog, kNumberingBaseItem, &translated, FALSE);
        // A base of 0 or 1 cannot number: the dialog stays with the base.
        if (!translated || base < UINT(kMinimumNumberingBase) || base > 0xFFFF) {
            SetFocus(GetDlgItem(dialog, kNumberingBaseItem));
            return TRUE;
        }
        char symbol[4] = {};
        GetDlgItemTextA(dialog, kNumberingSymbolItem, symbol, sizeof symbol);
        region->base = int16_t(uint16_t(base));
        // Through uint8_t a character above 127 is stored as 128-255, not as a negative number. An
        // empty item stores 0.
        region->startChar = int16_t(uint8_t(symbol[0]));
        // Clears just the three style bits, so the other bits of flag survive; each box then sets
        // its own bit independently.
        uint16_t flag = uint16_t(region->flag & ~(kNsStylePlain | kNsStyleCounted | kNsStyleRepeated));
        if (IsDlgButtonChecked(dialog, kNumberingPlainBox) == BST_CHECKED)
            flag |= kNsStylePlain;
        if (IsDlgButtonChecked(dialog, kNumberingCountedBox) == BST_CHECKED)
            flag |= kNsStyleCounted;
        if (IsDlgButtonChecked(dialog, kNumberingRepeatedBox) == BST_CHECKED)
            flag |= kNsStyleRepeated;
        region->flag = flag;
        EndDialogBool(dialog, 1);
        return TRUE;
    }
    case kNumberingSymbolButton: {
        // The symbol picker in the font the numbers are drawn in.
        char text[4] = {};
        GetDlgItemTextA(dialog, kNumberingSymbolItem, text, sizeof text);
        uint32_t symbol = uint8_t(text[0]);
        const FONTSPEC& font = region->GetActiveData().startFont;
        const uint32_t was = symbol;
        // The item changes only when the picker is accepted with a different symbol that fits one
        // non-zero byte, as the text is a single char and a terminator.
        if (DoSymbolSelectDialogFont(dialog, &symbol, font.fontId, font.size, font.effects) && symbol != was &&
            symbol > 0 && symbol < 256) {
            const char chosen[2] = {char(symbol), 0};
            SetDlgItemTextA(dialog, kNumberingSymbolItem, chosen);
        }
        return TRUE;
    }
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR NsTimeFormatProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* region = static_cast<MeasNumbRegion*>(userData);
    if (!region)
        return FALSE;
    if (message == WM_INITDIALOG) {
        DlgCombo combo;
        combo.Attach(dialog, kTimeFormatCombo, kTimeFormatList);
        bool extra = false;
        // Row 0 stands for format -1, row 1 for format 0 and so on; OK subtracts the 1 again, so
        // both places must change together.
        combo.SetSel(region->GetTimeNumberFormat(&extra) + 1);
        CheckDlgButton(dialog, kTimeFormatExtraBox, extra ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    if (LOWORD(wParam) == IDOK) {
        DlgCombo combo;
        // No list is passed this time: the combo was filled at WM_INITDIALOG, and here only its
        // selection is read.
        combo.Attach(dialog, kTimeFormatCombo);
        region->SetTimeNumberFormat(combo.GetSel() - 1, IsDlgButtonChecked(dialog, kTimeFormatExtraBox) == BST_CHECKED);
        EndDialogBool(dialog, 1);
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialogBool(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

bool RunNumberingStyleDialog(HWND parent, MeasNumbRegion& region)
{
    return RunDialogBoxBool(kNumberingStyleDialog, NsNumberingProc, parent, &region, nullptr);
}

bool RunTimeNumberFormatDialog(HWND parent, MeasNumbRegion& region)
{
    return RunDialogBoxBool(kTimeNumberFormatDialog, NsTimeFormatProc, parent, &region, nullptr);
}

// Font n occupies the three words from (n - 1) * 3: id, size, effects. Font 2 is read from words
// 3, 4 and 5. The result is cleared first, so a null block or another number yields zeros.
void GetRegionNumberFont(const int16_t* fontBlock, int32_t which, FONTSPEC* out)
{
    *out = FONTSPEC{0, 0, 0};
    if (!fontBlock || which < 1 || which > 3)
        return;
    const int16_t* words = fontBlock + (which - 1) * 3;
    out->fontId = words[0];
    out->size = words[1];
    out->effects = uint16_t(words[2]);
}

void GetRegionEnclosure(const MeasNumbRegion& region, bool scoreHalf, int32_t which, Enclosure* out)
{
    // The caller picks the half; which one is in effect plays no part here.
    const MeasNumbRegionHalf& half = scoreHalf ? region.scoreData : region.partData;
    if (which == 1)
        *out = half.startEnclosure;
    else if (which == 2)
        *out = half.multipleEnclosure;
    else
        std::memset(static_cast<void*>(out), 0, sizeof *out);
}

namespace {

constexpr int32_t kEnclosureNoShape = 1;
constexpr int32_t kEnclosureKeepShape = 11;
constexpr int32_t kEnclosureFixedSizeShape = 5;
constexpr int32_t kEnclosureSizedDigits = 3;

// The line height of the font and the width of the sized digits, in VVPU
// at 100 percent on the screen context.
void MeasureEnclosureDigits(const FONTSPEC& font, int32_t* height, int32_t* width)
{
    *height = 0;
    *width = 0;
    // Declared before the scale changes, so that it holds the earlier scales while both are forced
    // to 100 percent for measuring.
    StGStateScales kept;
    GlobalGState.SetScale(100.0f, false, true);
    GlobalGState.SetFontScaling(100.0f, false);
    StDrawContext device;
    // Without a context both results stay 0, and the caller's margins come out as 0.
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return;
    // The font has to be selected before the context is asked for its metrics and digit width.
    SetDrawFont(font);
    if (const REALISEDFONTMETRICS* metrics = context->GetRealizedFont())
        *height = metrics->lineHeight;
    *width = int32_t(std::lround(context->GetCharWidth('3'))) * kEnclosureSizedDigits;
}

}  // namespace

// Measures first, then rebuilds the enclosure: the old shape is noted, the style flags are
// cleared, the margins are set and the wanted shape goes in last. Numbers other than 1 and 2
// change nothing.
void SetRegionEnclosureShape(MeasNumbRegion& region, int32_t which, int32_t shape, bool scoreHalf)
{
    if (which != 1 && which != 2)
        return;
    MeasNumbRegionHalf& half = scoreHalf ? region.scoreData : region.partData;
    FONTSPEC font{0, 0, 0};
    // Reads the half's fonts as one block of words from startFont, so the FONTSPECs must stay
    // adjacent and in order, three 16-bit words each.
    GetRegionNumberFont(reinterpret_cast<const int16_t*>(&half.startFont), which, &font);
    int32_t h = 0;
    int32_t w = 0;
    MeasureEnclosureDigits(font, &h, &w);
    // With h = 300 and w = 240 this is (300 + 80) / 2 = 190; with w = 360 it is (360 + 120) / 2 =
    // 240.
    const int16_t size = int16_t((std::max(h, w) + w / 3) / 2);

    Enclosure& enclosure = which == 1 ? half.startEnclosure : half.multipleEnclosure;
    // Must be read before Init and the reset below, since code 11 puts this kind back at the end.
    const int32_t kept = enclosure.GetShapeKind();
    if (kept == kEnclosureNoShape)
        enclosure.Init();
    enclosure.SetShapeKind(kEnclosureNoShape);
    enclosure.flag = uint16_t(enclosure.flag & ~(kEnclosureShapeMask | kEnclosureFixedSize |
                                                 kEnclosureWidthAtLeastHeight | kEnclosureEqualSides));
    enclosure.xMargin = size;
    enclosure.yMargin = size;
    if (shape == kEnclosureFixedSizeShape)
        enclosure.flag = uint16_t(enclosure.flag | kEnclosureFixedSize);
    enclosure.SetShapeKind(shape == kEnclosureKeepShape ? kept : shape);
}

void ToggleMidiThru()
{
    SetThruChannelMode(IsThruChannelModeOn() ? kThruOff : kNsToggledThruMode);
    // Asked again after the change, so the driver gets the new state and not the one tested above.
    StvMidiBinding::StvEchoMIDI(IsThruChannelModeOn());
}
