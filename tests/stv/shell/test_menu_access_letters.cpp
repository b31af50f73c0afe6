// Every item of the program's menus is reached with its own access letter
// where its text allows: two items of one popup share a letter only when
// the later one has no letter left that the popup does not use already
// (the Tools menu names more tools than the alphabet has letters; a press
// of a shared letter then steps through the items that share it).
#include <gtest/gtest.h>

#include <cwctype>
#include <set>
#include <string>
#include <vector>

#include "velmar/util/app_globals.h"
#include "win32/menu_item_text.h"
#include "win32/winuser.h"

namespace menu_access_letters_test {
namespace {

// The popup's items with a letter that another item before them has,
// though a letter of their own text is free; each named with its path.
void SharedLettersWithAFreeOne(HMENU menu, const std::string& path, std::vector<std::string>* found)
{
    std::set<char16_t> used;
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
        if (!StvIsMenuSeparator(menu, i) && StvMenuItemTextAt(menu, i).mnemonic != 0)
            used.insert(StvMenuItemTextAt(menu, i).mnemonic);
    std::set<char16_t> seen;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (StvIsMenuSeparator(menu, i))
            continue;
        const StvMenuItemText item = StvMenuItemTextAt(menu, i);
        const std::string label(item.label.begin(), item.label.end());
        if (HMENU sub = GetSubMenu(menu, i))
            SharedLettersWithAFreeOne(sub, path + " > " + label, found);
        if (item.mnemonic == 0)
            continue;
        if (!seen.insert(item.mnemonic).second) {
            for (char16_t c : item.label) {
                if (std::iswalnum(wint_t(c)) && !used.count(StvMnemonicFold(c))) {
                    found->push_back(path + " > " + label);
                    break;
                }
            }
        }
    }
}

TEST(MenuAccessLetters, NoTwoItemsOfAPopupShareALetterWhileTheLaterHasAFreeOne)
{
    ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
    // The score window's menu, the one without a score, and the menus the
    // tools bring (lyrics, page layout, text, ...).
    for (const int id : {128, 129, 1538, 18500, 19000, 29100, 29600}) {
        SCOPED_TRACE(id);
        HMENU menu = LoadMenuA(ResourceLibraryHandle, MAKEINTRESOURCEA(id));
        ASSERT_NE(menu, nullptr);
        std::vector<std::string> found;
        SharedLettersWithAFreeOne(menu, "menu " + std::to_string(id), &found);
        EXPECT_TRUE(found.empty()) << found.front() << (found.size() > 1 ? " and others" : "");
        DestroyMenu(menu);
    }
}

}  // namespace
}  // namespace menu_access_letters_test
