// A person's path through two nested dialogs of the program's dialog layer,
// with posted keys on the headless screen: a measurement typed, a unit
// picked, Control+Enter closing both with OK, and a picture of the inner
// dialog written as PNG and read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "stv/ui/dlg_value_combo.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/format_measurement.h"
#include "win32/windows.h"

namespace dialog_end_to_end_test {

constexpr int kOuterDialog = 61950;
constexpr int kInnerDialog = 61951;
constexpr int kLengthField = 10;
constexpr int kUnitCombo = 11;
constexpr int kStaffList = 12;
constexpr int kUnitList = 1004;  // the measurement units, entry n is unit n

const char kOuterText[] =
    "DIALOG 0 0 420 260 Outer\n"
    "1 BUTTON 0x50010001 10 220 80 26 OK\n";
const char kInnerText[] =
    "DIALOG 0 0 300 220 \"Staff height\"\n"
    "-1 STATIC 0x50000000 10 12 80 20 Height:\n"
    "10 EDIT 0x50810080 90 10 120 24 \"\"\n"
    "11 COMBOBOX 0x50210003 90 44 120 160 \"\"\n"
    "12 LISTBOX 0x50800001 90 78 120 84 \"\"\n"
    "1 BUTTON 0x50010001 90 176 80 26 OK\n"
    "2 BUTTON 0x50010000 180 176 80 26 Cancel\n";

struct InnerState {
    DlgValueCombo units;
    int32_t length = 0;
    int32_t unit = 0;
    bool painted = false;
    std::string pngPath;
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    RECT editRect{}, comboRect{}, listRect{};
};

RECT ItemRect(HWND dialog, int item)
{
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, item), &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void TakePicture(HWND dialog, InnerState& state)
{
    RECT client{};
    GetClientRect(dialog, &client);
    HDC windowDc = GetDC(dialog);
    HDC dc = CreateCompatibleDC(windowDc);
    HBITMAP bitmap = CreateCompatibleBitmap(windowDc, client.right, client.bottom);
    HGDIOBJ old = SelectObject(dc, bitmap);
    state.painted = StvPaintWindowPicture(dialog, dc) != FALSE;
    StvGdiWritePng(dc, state.pngPath.c_str());
    int stride = 0;
    const BYTE* pixels = StvGdiGetSurfacePixels(dc, &state.width, &state.height, &stride);
    for (int y = 0; pixels && y < state.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(pixels + size_t(y) * size_t(stride));
        state.pixels.insert(state.pixels.end(), row, row + state.width);
    }
    state.editRect = ItemRect(dialog, kLengthField);
    state.comboRect = ItemRect(dialog, kUnitCombo);
    state.listRect = ItemRect(dialog, kStaffList);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(dialog, windowDc);
}

INT_PTR InnerCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* state = static_cast<InnerState*>(userData);
    if (message == WM_INITDIALOG) {
        state->units.Attach(dialog, kUnitCombo, kUnitList);
        for (int position = 1; position <= state->units.GetCount(); ++position)
            state->units.SetItemValue(position, position);
        state->units.SelectValue(kUnitInches);
        for (const char* staff : {"Flute", "Oboe", "Clarinet"})
            SendDlgItemMessageA(dialog, kStaffList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(staff));
        SendDlgItemMessageA(dialog, kStaffList, LB_SETCURSEL, 1, 0);
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        state->unit = state->units.GetSelValue();
        state->length = GetDlgItemMeasurementLong(dialog, kLengthField, state->unit);
        TakePicture(dialog, *state);
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

INT_PTR OuterCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

struct PersonRun {
    InnerState inner;
    int innerResult = -1;
};
PersonRun* g_run = nullptr;

void Driver(HWND dialog, int templateId, void*)
{
    if (templateId == kOuterDialog) {
        g_run->innerResult = RunDialogBox(kInnerDialog, InnerCallback, dialog, &g_run->inner, ResourceLibraryHandle);
        return;
    }
    // The person: types into the length field, steps the unit combo down
    // three entries (inches to picas) and presses Control+Enter.
    HWND edit = GetDlgItem(dialog, kLengthField);
    HWND combo = GetDlgItem(dialog, kUnitCombo);
    SetFocus(edit);
    for (char c : std::string("6p3"))
        PostMessageA(edit, WM_CHAR, WPARAM(c), 1);
    for (int i = 0; i < 3; ++i)
        PostMessageA(combo, WM_KEYDOWN, VK_DOWN, 1);
    PostMessageA(edit, WM_KEYDOWN, VK_CONTROL, 1);
    PostMessageA(edit, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageA(edit, WM_KEYUP, VK_CONTROL, 1);
}

// Pixels of the rectangle darker than mid grey: the ink of text.
int InkIn(const InnerState& s, const RECT& r)
{
    int ink = 0;
    for (int y = std::max(0, int(r.top) + 2); y < std::min(s.height, int(r.bottom) - 2); ++y)
        for (int x = std::max(0, int(r.left) + 2); x < std::min(s.width, int(r.right) - 2); ++x) {
            const uint32_t p = s.pixels[size_t(y) * size_t(s.width) + size_t(x)];
            if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 0x60)
                ++ink;
        }
    return ink;
}

TEST(DialogEndToEnd, ALengthTypedInPicasAndControlEnterCloseBothDialogsWithOk)
{
    ASSERT_TRUE(LoadResourceLibrary());
    StvRegisterDialogTemplate(ResourceLibraryHandle, kOuterDialog, kOuterText);
    StvRegisterDialogTemplate(ResourceLibraryHandle, kInnerDialog, kInnerText);
    const MeasurementUnit keptUnit = GetMeasurementUnit();
    SetMeasurementUnit(kUnitInches);
    PersonRun run;
    run.inner.pngPath = "end_to_end_inner_dialog.png";
    std::remove(run.inner.pngPath.c_str());
    g_run = &run;
    BYTE keptKeys[256] = {};
    GetKeyboardState(keptKeys);
    const bool controlWasDown = GetAsyncKeyState(VK_CONTROL) < 0;
    StvSetModalDialogDriver(Driver, nullptr);

    const int outerResult = RunDialogBox(kOuterDialog, OuterCallback, nullptr, nullptr, ResourceLibraryHandle);

    StvSetModalDialogDriver(nullptr, nullptr);
    // Control+Enter closed both dialogs before the release of Control that
    // the person posted was read, so Control would stay down for the tests
    // after: the keys go back as they were found.
    SetKeyboardState(keptKeys);
    StvSetAsyncKeyState(VK_CONTROL, controlWasDown);
    g_run = nullptr;
    SetMeasurementUnit(keptUnit);
    EXPECT_EQ(run.innerResult, IDOK);
    EXPECT_EQ(outerResult, IDOK) << "Control+Enter closes the outer dialog with OK as well";
    EXPECT_EQ(run.inner.length, 300);
    EXPECT_EQ(run.inner.unit, kUnitPicas);
    EXPECT_EQ(GetModalDialogCount(), 0);

    // The picture: each control shows ink (the typed text, the chosen unit,
    // the list rows), and the file is a PNG of the dialog's size.
    ASSERT_TRUE(run.inner.painted);
    EXPECT_GT(InkIn(run.inner, run.inner.editRect), 20);
    EXPECT_GT(InkIn(run.inner, run.inner.comboRect), 20);
    EXPECT_GT(InkIn(run.inner, run.inner.listRect), 40);
    std::ifstream png(run.inner.pngPath, std::ios::binary);
    ASSERT_TRUE(png.good());
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
    const auto be32 = [&](size_t at) {
        return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) | (uint32_t(bytes[at + 2]) << 8) |
               bytes[at + 3];
    };
    EXPECT_EQ(int(be32(16)), run.inner.width);
    EXPECT_EQ(int(be32(20)), run.inner.height);

    StvRegisterDialogTemplate(ResourceLibraryHandle, kOuterDialog, nullptr);
    StvRegisterDialogTemplate(ResourceLibraryHandle, kInnerDialog, nullptr);
    FreeResourceLibrary();
}

}  // namespace dialog_end_to_end_test
