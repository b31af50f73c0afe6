// Moving through an open popup menu and its submenus by keys and by the
// pointer, as a desktop user expects, apart from any screen (the screen's
// popups show what it holds; tests drive it alone).
//
// The open popups are levels: level 0 is the popup shown first, each deeper
// level a submenu opened from the highlighted item of the level above. Keys
// act on the deepest level: Up and Down move the highlight over the items
// that can be chosen (separators and greyed items are passed over, the ends
// wrap), Home and End go to the first and last; Enter or Right open the
// highlighted submenu with its first item highlighted, Enter chooses a
// highlighted command; Left and Escape close the deepest submenu. At level 0
// of a menu bar's popup, Left and Right hand over to the neighbouring popup
// of the bar, and Escape closes the popup. A mnemonic letter acts as Enter
// on the one item it marks that can be chosen, or moves the highlight from
// one to the next of those items when several share it.
#pragma once

#include <functional>
#include <vector>

#include "win32/wintypes.h"

class STVPLATFORM_API StvMenuNavigator {
public:
    enum class Step {
        None,    // nothing changed
        Moved,   // a highlight moved, or a submenu opened or closed
        Chosen,  // a command was chosen (Chosen())
        Closed,  // Escape at level 0: the popup closes
        Left,    // at level 0 of a bar's popup: the bar's popup to the left
        Right,   // ... and to the right
    };
    // `opening` hears each submenu just before it opens, with the position of
    // its item in its parent (where the owner's WM_INITMENUPOPUP goes), so
    // that the states the navigator reads are current.
    using Opening = std::function<void(HMENU submenu, int position)>;
    StvMenuNavigator(HMENU menu, bool barPopup, Opening opening = {});

    int Depth() const { return int(m_levels.size()); }
    HMENU MenuAt(int level) const;
    // The highlighted item of a level, -1 for none.
    int HighlightAt(int level) const;
    // The command chosen (Step::Chosen).
    UINT Chosen() const { return m_chosen; }

    // A key: VK_UP, VK_DOWN, VK_HOME, VK_END, VK_LEFT, VK_RIGHT, VK_RETURN,
    // VK_ESCAPE; others change nothing.
    Step Key(UINT virtualKey);
    // A typed character, as a mnemonic of the deepest level.
    Step Mnemonic(char16_t c);
    // The pointer rests on an item of a level (-1: on no item of it): the
    // item is highlighted, a submenu item opens its submenu, deeper popups
    // than the item's own close.
    Step Point(int level, int item);
    // A click on an item: a command that can be chosen is chosen; a submenu
    // opens.
    Step Click(int level, int item);
    // Opened by a key: the first item of level 0 that can be chosen is
    // highlighted.
    Step HighlightFirst();

    // Whether an item can be highlighted and chosen (no separator, not
    // greyed), and whether it opens a submenu.
    static bool Selectable(HMENU menu, int item);
    static HMENU SubmenuOf(HMENU menu, int item);

private:
    struct Level {
        HMENU menu;
        int highlight;
    };
    Step Highlight(int item);
    Step Open(int item, bool highlightFirst);
    Step Enter(int item);
    int NextSelectable(int from, int direction) const;

    std::vector<Level> m_levels;
    bool m_barPopup;
    Opening m_opening;
    UINT m_chosen = 0;
};
