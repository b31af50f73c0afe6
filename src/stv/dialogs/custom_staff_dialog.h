// The custom staff dialog: the line layout of one staff on a working copy of
// its record. A standard staff of N lines or a custom staff whose lines are
// chosen one by one from 27 positions; the line spacing, the barline
// extents, the rest and repeat-dot positions and the reference line. A
// preview draws a short staff with the working settings and a handle for
// each line position; clicking a handle switches its line on or off. UI
// thread only.
#pragma once

#include <cstdint>
#include <span>

#include "stv/dialogs/staff_flag_box.h"
#include "velmar/records/staff_spec.h"
#include "velmar/view/selection_list.h"
#include "win32/wintypes.h"

constexpr int32_t kCustomStaffDialogTemplate = 6746;
constexpr int kCustomStaffUnitList = 1004;
constexpr int kCustomStaffPresetList = 1063;

// Items of the dialog.
enum : int {
    kCustomStaffCustomRadio = 5,
    kCustomStaffStandardRadio = 6,
    kCustomStaffLineCountField = 7,
    kCustomStaffPreviewItem = 8,
    kCustomStaffSpacingField = 9,
    kCustomStaffTopBarlineField = 10,
    kCustomStaffBottomBarlineField = 11,
    kCustomStaffUnitCombo = 12,
    kCustomStaffBreveRestField = 13,
    kCustomStaffWholeRestField = 14,
    kCustomStaffHalfRestField = 15,
    kCustomStaffQuarterRestField = 16,
    kCustomStaffRefLineField = 17,
    kCustomStaffUpperDotCheck = 18,
    kCustomStaffUpperDotField = 19,
    kCustomStaffLowerDotCheck = 20,
    kCustomStaffLowerDotField = 21,
    kCustomStaffPresetCombo = 22,
};

// The two repeat-dot boxes: each shows its dot, checked while the dot's
// hidden flag of word A is clear.
std::span<const StaffAttrFlagBox> CustomStaffDotBoxes();

// The line positions a handle stands for, and the marker after them.
constexpr int32_t kCustomStaffLinePositions = 27;
constexpr int32_t kCustomStaffHandleCount = 28;
// The mask of a standard five-line staff: positions 11 to 15.
constexpr uint32_t kCustomStaffStandardMask = 0xF800;
constexpr int16_t kCustomStaffMostLines = 100;

class CustomStaffDialog {
public:
    CustomStaffDialog(const StaffSpec& spec, int32_t unit);

    // Takes the dialog's window: reads the line set-up, fills the unit and
    // preset combos, puts the preview in place of item 8, shows the fields.
    void Init(HWND dialog);
    void ShowFields();
    // Reads one field into the working spec and shows the value as stored;
    // redraws the preview when asked and the value changed.
    void FieldChanged(int item, bool redraw);
    // Every field, without redrawing; the two dot check boxes.
    void ReadAll();
    // The unit the lengths are shown in; the fields are read in the old one
    // first.
    void SetUnit(int32_t unit);

    // Draws the preview into the current graphics context over a client
    // area of width x height pixels, and lays out the line handles.
    void DrawPreview(int32_t width, int32_t height);
    // A press at the pixel: a line handle hit switches its line.
    bool ClickPreview(POINT point);
    static INT_PTR PreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* data);
    static INT_PTR DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* data);

    // Radio 5 makes the staff custom with the lines it shows; radio 6
    // standard with the count of field 7.
    void SetCustom(bool custom);
    // Preset n of combo 22 (1-based): the lines, spacing and barlines.
    void ApplyPreset(int32_t preset);

    const StaffSpec& GetSpec() const { return m_spec; }
    StaffSpec& GetSpec() { return m_spec; }
    HWND GetPreview() const { return m_preview; }
    uint32_t GetLineMask() const { return m_lineMask; }
    bool IsCustom() const { return m_custom != 0; }
    SelectionList& GetHandles() { return m_handles; }

private:
    void Paint(HWND window, HDC target);
    void Redraw();
    int32_t ReadClampedByte(int item);

    HWND m_dialog = nullptr;
    StaffSpec m_spec;
    HWND m_preview = nullptr;
    int32_t m_originX = 0;
    int32_t m_originY = 0;
    int32_t m_width = 0;
    float m_scale = 100.0f;
    uint8_t m_custom = 0;
    int16_t m_lineCount = 5;
    uint32_t m_lineMask = kCustomStaffStandardMask;
    int32_t m_unit = 0;
    SelectionList m_handles;
};

// Runs the dialog over a copy of the spec; on OK the spec takes the edited
// line set-up. True on OK.
bool EditCustomStaff(HWND parent, StaffSpec& spec, int32_t unit);
