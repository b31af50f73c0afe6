/*
 * Lets the user choose the display colours and three colouring switches, working on a record that
 * the constructor copies from the program's current state. Colour choices go into the record as
 * they are made, while the switches are read from their boxes by ReadControls. OnOK then applies
 * the whole record and saves it, without going through a document edit. While the page is filled,
 * layer colouring is turned off in the program itself, so FillControls and ReadControls work as a
 * pair around that state.
 */
#include "stv/options/display_colors_page.h"

#include "stv/options/program_options.h"
#include "velmar/graphics/element_color.h"
#include "win32/winuser.h"

IMPLEMENT_DYNCREATE(SCDisplayColorsOptionsPage, SCStvOptionPropertyPage)

namespace {

// The last number of a row is its place in the colour table; 5 and 14 have no row. Row order
// matters, because the switches find their buttons by row number: 0 to 16 follow colour display,
// 22 follows the second switch, and 17 to 21 follow neither.
const DisplayColorRow kDisplayColorRows[kDisplayColorRowCount] = {
    {63061, 63062, 0},  {63063, 63064, 1},  {63065, 63066, 2},  {63067, 63068, 3},  {63057, 63058, 4},
    {63071, 63072, 6},  {63079, 63080, 7},  {63075, 63076, 8},  {63069, 63070, 9},  {63083, 63084, 10},
    {63073, 63074, 11}, {63090, 63091, 12}, {63059, 63060, 13}, {63077, 63078, 15}, {63094, 63095, 16},
    {63092, 63093, 17}, {57164, 57165, 22}, {63086, 63087, 18}, {63081, 63082, 19}, {63096, 63097, 20},
    {63088, 63089, 21}, {50045, 50046, 23}, {50042, 50043, 24},
};
// Rows 0 to 16 are the colours colour display governs.
constexpr int kColorDisplayRows = 17;
// The row the second switch governs.
constexpr int kSecondSwitchRow = 22;
// Index 14 always takes the colour chosen for index 15.
constexpr int kLinkedIndex = 15;
constexpr int kFollowingIndex = 14;

}  // namespace

const DisplayColorRow& GetDisplayColorRow(int row)
{
    // A row outside the table, such as -1 or 23, gives row 0, so the reference is always valid.
    return kDisplayColorRows[row >= 0 && row < kDisplayColorRowCount ? row : 0];
}

SCDisplayColorsOptionsPage::SCDisplayColorsOptionsPage() : SCStvOptionPropertyPage(kDisplayColorsPageTemplate, 0)
{
    m_record.colorDisplay = GetColorDisplay() ? 1 : 0;
    m_record.layerColoring = GetLayerColoring() ? 1 : 0;
    m_record.secondSwitch = GetMarkedItemColoring() ? 1 : 0;
    GetElementColorTable(m_record.colors, kDisplayColorCount);
}

SCDisplayColorsOptionsPage::~SCDisplayColorsOptionsPage()
{
    for (ColorSwatch& swatch : m_swatches)
        swatch.Detach();
}

BOOL SCDisplayColorsOptionsPage::OnInitDialog()
{
    SCStvOptionPropertyPage::OnInitDialog();
    for (int row = 0; row < kDisplayColorRowCount; ++row) {
        // Detaching first lets the same swatch object be attached again if the dialog is
        // initialised more than once.
        m_swatches[size_t(row)].Detach();
        m_swatches[size_t(row)].Attach(m_record.colors[kDisplayColorRows[row].index], m_hWnd,
                                       kDisplayColorRows[row].swatch, uint32_t(kDisplayColorRows[row].button));
    }
    return TRUE;
}

// The live layer colouring state is saved here and put back by ReadControls. A second fill without
// a read between them would save the state already turned off.
void SCDisplayColorsOptionsPage::FillControls()
{
    // Layer colours would hide the element colours being chosen.
    m_savedLayerColoring = GetLayerColoring() ? 1 : 0;
    SetLayerColoring(false);
    SetItemCheck(kColorsDisplayCheck, m_record.colorDisplay != 0);
    SetItemCheck(kColorsLayerCheck, m_record.layerColoring != 0);
    SetItemCheck(kColorsSecondSwitchCheck, m_record.secondSwitch != 0);
    // The click handlers take their state from the boxes, so they run after the boxes are set, to
    // enable or disable the matching buttons.
    ColorDisplayClicked();
    SecondSwitchClicked();
}

void SCDisplayColorsOptionsPage::ReadControls()
{
    m_record.colorDisplay = IsItemChecked(kColorsDisplayCheck) ? 1 : 0;
    m_record.layerColoring = IsItemChecked(kColorsLayerCheck) ? 1 : 0;
    m_record.secondSwitch = IsItemChecked(kColorsSecondSwitchCheck) ? 1 : 0;
    SetLayerColoring(m_savedLayerColoring != 0);
}

// Works from the record alone, so the switches must have been read from the boxes before.
// SaveDisplayColors takes no values, so it follows the calls that set them. The last call names
// SCStvPropertyPage and so passes over any OnOK of the option page class.
void SCDisplayColorsOptionsPage::OnOK()
{
    // Colour display as the box says, then the colours; kept in the
    // settings file at once.
    SetPostScriptColorMode(m_record.colorDisplay != 0, true);
    SetLayerColoring(m_record.layerColoring != 0);
    SetElementColorTable(m_record.colors, kDisplayColorCount);
    SaveDisplayColors();
    m_changed = 0;
    SetModified(FALSE);
    SCStvPropertyPage::OnOK();
}

void SCDisplayColorsOptionsPage::ColorDisplayClicked()
{
    const bool on = IsItemChecked(kColorsDisplayCheck);
    EnableItem(kColorsLayerCheck, on);
    for (int row = 0; row < kColorDisplayRows; ++row)
        EnableItem(kDisplayColorRows[row].button, on);
    MarkChanged();
}

void SCDisplayColorsOptionsPage::SecondSwitchClicked()
{
    EnableItem(kDisplayColorRows[kSecondSwitchRow].button, IsItemChecked(kColorsSecondSwitchCheck));
    MarkChanged();
}

// A button that belongs to no row does nothing.
void SCDisplayColorsOptionsPage::ChooseRowColor(int button)
{
    for (int row = 0; row < kDisplayColorRowCount; ++row) {
        if (kDisplayColorRows[row].button != button)
            continue;
        ColorSwatch& swatch = m_swatches[size_t(row)];
        swatch.Choose();
        const int index = kDisplayColorRows[row].index;
        // A choice that leaves the colour as it was does not mark the page as changed.
        if (swatch.GetColor() == m_record.colors[index])
            return;
        m_record.colors[index] = swatch.GetColor();
        // Choosing a colour for index 15 writes it to index 14 as well, which has no button of its
        // own.
        if (index == kLinkedIndex)
            m_record.colors[kFollowingIndex] = swatch.GetColor();
        MarkChanged();
        return;
    }
}

LRESULT SCDisplayColorsOptionsPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A menu command also has 0 in the high word, the value of BN_CLICKED. Only a control sends
    // its window handle in lParam, which tells the two apart.
    if (message == WM_COMMAND && lParam != 0 && HIWORD(wParam) == BN_CLICKED) {
        const int item = LOWORD(wParam);
        // Clicks on the two switches still go on to the base class below, while a colour button's
        // click ends here.
        if (item == kColorsDisplayCheck) {
            ColorDisplayClicked();
        } else if (item == kColorsSecondSwitchCheck) {
            SecondSwitchClicked();
        } else {
            for (const DisplayColorRow& row : kDisplayColorRows)
                if (row.button == item) {
                    ChooseRowColor(item);
                    return 0;
                }
        }
    }
    return SCStvOptionPropertyPage::WindowProc(message, wParam, lParam);
}
