// The technique editor's item lists: each combo's stored codes shown as
// items and chosen items stored as codes, the technique list of every
// family, and the lists' strings holding one item per code.
#include <gtest/gtest.h>

#include "kinetica/settings/technique_lists.h"
#include "kinetica/toolkit/controls.h"
#include "win32/winuser.h"

namespace test_technique_lists {

namespace kn = kinetica;

TEST(TechniqueLists, CodesShowAsTheirPositionAndUnlistedCodesAsTheirNumber)
{
    const struct {
        int32_t control;
        int16_t instrumentClass;
        int16_t code;
        int32_t item;
    } cases[] = {
        {kn::kInstrumentCombo, 0, 2, 1},     // "Any"
        {kn::kInstrumentCombo, 0, 19, 8},    // "Winds"
        {kn::kInstrumentCombo, 0, 31, 30},   // "Accordion"
        {kn::kFilterCombo, 0, 13, 12},       // "Multiple filter :"
        {kn::kFilterCombo, 0, 10, 3},
        {kn::kAction1Combo, 0, 20, 20},      // "Base volume"
        {kn::kAction1Combo, 0, 4, 9},        // "Channel change"
        {kn::kAction2Combo, 0, 12, 9},       // "Add pitch (1/2 tones)"
        {kn::kAction3Combo, 0, 18, 6},
        {kn::kTechniqueCombo, 5, 26, 11},    // violin: "Tremolo (triggered)"
        {kn::kTechniqueCombo, 5, 25, 29},    // violin: "Custom text"
        {kn::kTechniqueCombo, 14, 16, 4},    // trumpet: "Marcato"
        {kn::kTechniqueCombo, 26, 8, 11},    // piccolo: "Custom text"
        {kn::kTechniqueCombo, 3, 7, 9},      // any sustaining: "Custom text"
        {kn::kTechniqueCombo, 17, 6, 5},     // harp: "Bisbigliando (triggered)"
        {kn::kTechniqueCombo, 29, 3, 2},     // organ: "Custom text"
        {kn::kTechniqueCombo, 22, 3, 3},     // percussion lists its codes in order
        {kn::kTechniqueCombo, 2, 1, 1},
        {kn::kAction3Combo, 0, 40, 40},      // a code the list lacks shows its number
        {kn::kTechniqueCombo, 5, 0, 0},      // code 0 shows no item
        {4711, 0, 7, 7},                     // a combo without a list
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kn::TechniqueListItem(c.control, c.instrumentClass, c.code), c.item)
            << c.control << " class " << c.instrumentClass << " code " << c.code;
        if (c.item != 0 && c.code != 40) {
            EXPECT_EQ(kn::TechniqueListCode(c.control, c.instrumentClass, c.item), c.code)
                << c.control << " class " << c.instrumentClass << " item " << c.item;
        }
    }
    EXPECT_EQ(kn::TechniqueListCode(kn::kAction3Combo, 0, 0), 0) << "no item stores nothing";
    EXPECT_EQ(kn::TechniqueListCode(kn::kAction3Combo, 0, 7), 0) << "past the list";
}

TEST(TechniqueLists, EveryListsStringHoldsOneItemPerCode)
{
    const struct {
        int32_t stringId;
        int32_t control;
        int16_t instrumentClass;
        int16_t items;
    } lists[] = {
        {304, kn::kInstrumentCombo, 0, 30}, {312, kn::kFilterCombo, 0, 12}, {305, kn::kAction1Combo, 0, 20},
        {306, kn::kAction2Combo, 0, 12},    {307, kn::kAction3Combo, 0, 6},  {318, kn::kTechniqueCombo, 3, 9},
        {314, kn::kTechniqueCombo, 4, 29},  {316, kn::kTechniqueCombo, 9, 11}, {313, kn::kTechniqueCombo, 13, 18},
        {315, kn::kTechniqueCombo, 17, 6},  {319, kn::kTechniqueCombo, 18, 4}, {320, kn::kTechniqueCombo, 25, 4},
        {321, kn::kTechniqueCombo, 31, 2},  {317, kn::kTechniqueCombo, 30, 1},
    };
    for (const auto& l : lists) {
        EXPECT_EQ(kn::CountStringParts(l.stringId, nullptr), l.items) << l.stringId;
        if (l.control == kn::kTechniqueCombo) {
            EXPECT_EQ(kn::TechniqueListString(l.instrumentClass), l.stringId) << l.instrumentClass;
        }
        // The last item's code comes back from the last position.
        EXPECT_NE(kn::TechniqueListCode(l.control, l.instrumentClass, l.items), 0) << l.stringId;
    }
    EXPECT_EQ(kn::CountStringParts(311, nullptr), 20) << "an abbreviation per action kind";
    EXPECT_STREQ(kn::LoadStringPart(322, 3, nullptr).CStr(), "Filter");
    EXPECT_STREQ(kn::LoadStringPart(314, 5, nullptr).CStr(), "Martel\xe9");
    EXPECT_EQ(kn::TechniqueListString(0), 0) << "no class, no list";
}

TEST(TechniqueLists, TheControlShowsTheItemOfTheStoredCode)
{
    HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    HWND combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 200, 100, dialog,
                                 reinterpret_cast<HMENU>(intptr_t(kn::kTechniqueCombo)), nullptr, nullptr);
    ASSERT_NE(combo, nullptr);
    kn::FillComboFromStringParts(kn::kTechniqueCombo, 314, dialog, nullptr);
    kn::SetTechniqueListControl(dialog, 26, kn::kTechniqueCombo, 6);
    EXPECT_EQ(kn::GetItemValue(kn::kTechniqueCombo, dialog), 11.0f);
    char shown[64] = "";
    SendMessageA(combo, CB_GETLBTEXT, WPARAM(SendMessageA(combo, CB_GETCURSEL, 0, 0)), LPARAM(shown));
    EXPECT_STREQ(shown, "Tremolo (triggered)");
    kn::SetTechniqueListControl(dialog, 0, kn::kTechniqueCombo, 6);
    EXPECT_EQ(kn::GetItemValue(kn::kTechniqueCombo, dialog), 0.0f) << "code 0 shows no item";
    kn::SetTechniqueListControl(dialog, 3, 999, 6);
    DestroyWindow(dialog);
}

}  // namespace test_technique_lists
