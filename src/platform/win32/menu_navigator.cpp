/*
 * Keeps a stack of open popups and turns keys, letters and pointer moves into changes of that
 * stack, each answered with a step for the caller to act on. Keys and letters work on the last
 * level; the pointer names its level and first closes what lies deeper. The stack is never empty,
 * since level 0 is made by the constructor and is not popped. Item states are read from the menu
 * at each call, not kept.
 */
#include "win32/menu_navigator.h"

#include "win32/menu_item_text.h"
#include "win32/winuser.h"

StvMenuNavigator::StvMenuNavigator(HMENU menu, bool barPopup, Opening opening)
    : m_levels{Level{menu, -1}}, m_barPopup(barPopup), m_opening(std::move(opening))
{
}

HMENU StvMenuNavigator::MenuAt(int level) const
{
    return level >= 0 && level < Depth() ? m_levels[size_t(level)].menu : nullptr;
}

int StvMenuNavigator::HighlightAt(int level) const
{
    return level >= 0 && level < Depth() ? m_levels[size_t(level)].highlight : -1;
}

HMENU StvMenuNavigator::SubmenuOf(HMENU menu, int item)
{
    return item >= 0 ? GetSubMenu(menu, item) : nullptr;
}

// Positions out of range are refused first, so callers may pass -1 or an old highlight.
bool StvMenuNavigator::Selectable(HMENU menu, int item)
{
    if (item < 0 || item >= GetMenuItemCount(menu))
        return false;
    const UINT state = GetMenuState(menu, UINT(item), MF_BYPOSITION);
    return state != UINT(-1) && !StvIsMenuSeparator(menu, item) && !(state & (MF_GRAYED | MF_DISABLED));
}

// The next item that can be chosen from `from` in a direction, wrapping; -1
// when there is none. From -1 forward is from the top, backward from the end.
int StvMenuNavigator::NextSelectable(int from, int direction) const
{
    const Level& level = m_levels.back();
    const int count = GetMenuItemCount(level.menu);
    if (count <= 0)
        return -1;
    int at = from;
    // Starts one step outside the list, so that the first step lands on an end item.
    if (at < 0)
        at = direction > 0 ? -1 : count;
    // Tries count positions, the last being the start itself, so a lone selectable item is found
    // again. With 5 items, 4 forward gives 0 and 0 backward gives 4; the added count keeps the
    // remainder from being negative.
    for (int step = 0; step < count; ++step) {
        at = ((at + direction) % count + count) % count;
        if (Selectable(level.menu, at))
            return at;
    }
    return -1;
}

StvMenuNavigator::Step StvMenuNavigator::Highlight(int item)
{
    Level& level = m_levels.back();
    if (level.highlight == item)
        return Step::None;
    level.highlight = item;
    return Step::Moved;
}

// Puts a submenu on the stack and marks its item in the parent. Changes nothing when the item has
// no submenu or cannot be chosen.
StvMenuNavigator::Step StvMenuNavigator::Open(int item, bool highlightFirst)
{
    HMENU parent = m_levels.back().menu;
    HMENU sub = SubmenuOf(parent, item);
    if (!sub || !Selectable(parent, item))
        return Step::None;
    m_levels.back().highlight = item;
    // Called before the new level's items are looked at, so that the first highlight is picked by
    // the states the owner has just set.
    if (m_opening)
        m_opening(sub, item);
    m_levels.push_back(Level{sub, -1});
    if (highlightFirst)
        m_levels.back().highlight = NextSelectable(-1, 1);
    return Step::Moved;
}

// Enter on an item of the deepest level.
StvMenuNavigator::Step StvMenuNavigator::Enter(int item)
{
    HMENU menu = m_levels.back().menu;
    if (!Selectable(menu, item))
        return Step::None;
    if (SubmenuOf(menu, item))
        return Open(item, true);
    m_levels.back().highlight = item;
    m_chosen = GetMenuItemID(menu, item);
    return Step::Chosen;
}

StvMenuNavigator::Step StvMenuNavigator::Key(UINT virtualKey)
{
    const int highlight = m_levels.back().highlight;
    switch (virtualKey) {
    case VK_DOWN:
        return Highlight(NextSelectable(highlight, 1));
    case VK_UP:
        return Highlight(NextSelectable(highlight, -1));
    case VK_HOME:
        return Highlight(NextSelectable(-1, 1));
    case VK_END:
        return Highlight(NextSelectable(-1, -1));
    case VK_RIGHT:
        if (SubmenuOf(m_levels.back().menu, highlight) && Selectable(m_levels.back().menu, highlight))
            return Open(highlight, true);
        // On an item without a submenu this hands over from any depth of a bar's popup, not just
        // level 0.
        return m_barPopup ? Step::Right : Step::None;
    case VK_LEFT:
        if (Depth() > 1) {
            m_levels.pop_back();
            return Step::Moved;
        }
        return m_barPopup ? Step::Left : Step::None;
    case VK_ESCAPE:
        if (Depth() > 1) {
            m_levels.pop_back();
            return Step::Moved;
        }
        return Step::Closed;
    case VK_RETURN:
        return Enter(highlight);
    default:
        return Step::None;
    }
}

// Fires or highlights by letter, comparing both sides in folded form. A character of 0 is refused,
// as it would match every item without a mnemonic.
StvMenuNavigator::Step StvMenuNavigator::Mnemonic(char16_t c)
{
    const char16_t wanted = StvMnemonicFold(c);
    if (!wanted)
        return Step::None;
    HMENU menu = m_levels.back().menu;
    const int count = GetMenuItemCount(menu);
    // Greyed items cannot be chosen: the letter counts only the others.
    std::vector<int> marked;
    for (int i = 0; i < count; ++i)
        if (StvMenuItemTextAt(menu, i).mnemonic == wanted && Selectable(menu, i))
            marked.push_back(i);
    if (marked.size() == 1)
        return Enter(marked.front());
    // Several items share the letter: each press goes on to the next of them.
    const int highlight = m_levels.back().highlight;
    // The first pass takes a marked item below the highlight, the second wraps to the first one.
    // With 1 and 4 marked, a highlight at 1 goes to 4, and at 4 back to 1.
    for (int pass = 0; pass < 2; ++pass)
        for (const int item : marked)
            if (pass == 1 || item > highlight)
                return Highlight(item);
    return Step::None;
}

StvMenuNavigator::Step StvMenuNavigator::Point(int level, int item)
{
    if (level < 0 || level >= Depth())
        return Step::None;
    if (item < 0) {
        // Off the items: the deepest popup loses its highlight; an open
        // submenu keeps its parent's.
        if (level != Depth() - 1)
            return Step::None;
        return Highlight(-1);
    }
    HMENU menu = m_levels[size_t(level)].menu;
    // Already open from this very item: the submenu stays as it is.
    if (level + 1 < Depth() && m_levels[size_t(level)].highlight == item &&
        m_levels[size_t(level) + 1].menu == SubmenuOf(menu, item))
        return Step::None;
    // Closing deeper popups counts as a change even if the highlight then stays where it was.
    bool changed = Depth() > level + 1;
    m_levels.resize(size_t(level) + 1);
    if (SubmenuOf(menu, item) && Selectable(menu, item))
        return Open(item, false);
    // Pointing at a separator or a greyed item clears the highlight.
    changed = Highlight(Selectable(menu, item) ? item : -1) == Step::Moved || changed;
    return changed ? Step::Moved : Step::None;
}

StvMenuNavigator::Step StvMenuNavigator::Click(int level, int item)
{
    // Pointing first closes deeper popups and opens a submenu item, so what is left here is to
    // choose a command.
    const Step pointed = Point(level, item);
    if (level < 0 || level >= Depth() || item < 0)
        return pointed;
    HMENU menu = m_levels[size_t(level)].menu;
    if (SubmenuOf(menu, item) || !Selectable(menu, item) || level != Depth() - 1)
        return pointed;
    m_chosen = GetMenuItemID(menu, item);
    return Step::Chosen;
}

StvMenuNavigator::Step StvMenuNavigator::HighlightFirst()
{
    // Submenus close first, since the highlight is set on the last level.
    m_levels.resize(1);
    return Highlight(NextSelectable(-1, 1));
}
