// The program's menu object: an interface of menu operations, its form over
// a platform menu handle, and the concrete menu every popup built in code
// is. Beside it, a per-item data store keyed through the items' and menus'
// data words, and a walk over a menu tree used to check an item together
// with the popup items on the path to it. UI thread only.
#pragma once

#include <cstdint>

#include <unicode/unistr.h>

#include "mfc/cmenu.h"
#include "velmar/util/tutorix/char_string.h"

struct SCMenuDrawItem {
    LPDRAWITEMSTRUCT platform;
    int32_t rect[4];
};

struct SCMenuMeasureItem {
    LPMEASUREITEMSTRUCT platform;
};

class SCMenuInterface {
public:
    virtual ~SCMenuInterface() = default;
    virtual bool CreatePopup() = 0;
    virtual HMENU GetHandle() const = 0;
    virtual BOOL AppendItemW(UINT id, const icu::UnicodeString& text) = 0;
    virtual BOOL AppendItemCharString(UINT id, const Tutorix::CharString& text) = 0;
    virtual BOOL AppendItem(UINT id, const char* text) = 0;
    virtual BOOL AppendPopupW(HMENU submenu, const icu::UnicodeString& text) = 0;
    virtual BOOL AppendPopup(HMENU submenu, const char* text) = 0;
    virtual BOOL AppendSeparator() = 0;
    virtual DWORD CheckItem(UINT id, bool on) = 0;
    virtual Tutorix::CharString GetItemText(UINT id) const = 0;
    virtual Tutorix::CharString GetItemTextAt(int position) const = 0;
    virtual BOOL ModifyItemTextW(UINT id, const icu::UnicodeString& text) = 0;
    virtual BOOL ModifyItemText(UINT id, const Tutorix::CharString& text) = 0;
    virtual BOOL ModifyItemTextWAt(int position, const icu::UnicodeString& text) = 0;
    virtual BOOL ModifyItemTextAt(int position, const Tutorix::CharString& text) = 0;
    virtual void ReleaseOwnership() = 0;
    virtual void CheckItemAndParents(UINT id, bool on) = 0;
    virtual int GetItemCount() const = 0;
    virtual void OnDrawItem(SCMenuDrawItem& item) = 0;
    virtual void OnMeasureItem(SCMenuMeasureItem& item) = 0;
    virtual int GetItemHeightForKind(int kind) const = 0;
};

class SCWinMenu : public CMenu, public SCMenuInterface {
public:
    SCWinMenu(bool ownerDraw, int32_t columns, bool autoColumns);
    // Wraps a menu another object owns.
    explicit SCWinMenu(HMENU existing);
    ~SCWinMenu() override;

    bool CreatePopup() override;
    HMENU GetHandle() const override { return m_hMenu; }
    BOOL AppendItemW(UINT id, const icu::UnicodeString& text) override;
    BOOL AppendItemCharString(UINT id, const Tutorix::CharString& text) override;
    BOOL AppendItem(UINT id, const char* text) override;
    BOOL AppendPopupW(HMENU submenu, const icu::UnicodeString& text) override;
    BOOL AppendPopup(HMENU submenu, const char* text) override;
    BOOL AppendSeparator() override;
    DWORD CheckItem(UINT id, bool on) override;
    Tutorix::CharString GetItemText(UINT id) const override;
    Tutorix::CharString GetItemTextAt(int position) const override;
    BOOL ModifyItemTextW(UINT id, const icu::UnicodeString& text) override;
    BOOL ModifyItemText(UINT id, const Tutorix::CharString& text) override;
    BOOL ModifyItemTextWAt(int position, const icu::UnicodeString& text) override;
    BOOL ModifyItemTextAt(int position, const Tutorix::CharString& text) override;
    void ReleaseOwnership() override { m_owns = false; }
    void CheckItemAndParents(UINT id, bool on) override;
    int GetItemCount() const override;
    void OnDrawItem(SCMenuDrawItem&) override {}
    void OnMeasureItem(SCMenuMeasureItem&) override {}
    int GetItemHeightForKind(int kind) const override;

    void DrawItem(LPDRAWITEMSTRUCT item) override;
    void MeasureItem(LPMEASUREITEMSTRUCT item) override;

private:
    // One column while a menu with automatic columns is small.
    int32_t EffectiveColumns() const;
    void LayOutColumns();
    void SwitchToOwnerDraw(UINT id);

    bool m_owns = true;
    bool m_ownerDraw = false;
    int32_t m_columns = 1;
    bool m_autoColumns = false;
};

class SCMenu : public SCWinMenu {
public:
    SCMenu(bool ownerDraw = false, int32_t columns = 1, bool autoColumns = false)
        : SCWinMenu(ownerDraw, columns, autoColumns)
    {
    }
    explicit SCMenu(HMENU existing) : SCWinMenu(existing) {}
    ~SCMenu() override = default;
};

// The item data store: a block of bytes for a menu item (by command id, or
// by 1-based position with `byPosition`, where item 0 is the menu itself).
// Records live until the program ends.
void StoreMenuItemData(HMENU menu, UINT item, bool byPosition, int32_t kind, int32_t size, const void* data);
// Copies at most `bufferSize` bytes; an item without data copies nothing and
// zero-fills the buffer.
void LoadMenuItemData(HMENU menu, UINT item, bool byPosition, int32_t bufferSize, int32_t* copied, void* buffer);
ULONG_PTR GetMenuItemDataWord(HMENU menu, UINT item, bool byPosition);
void SetMenuItemDataWord(HMENU menu, UINT item, bool byPosition, ULONG_PTR value);
ULONG_PTR GetMenuDataWord(HMENU menu);
void SetMenuDataWord(HMENU menu, ULONG_PTR value);

// Visits the menu (position 0) and its items 1..count, descending into
// popups when asked, in pre- or post-order.
using MenuVisitor = void (*)(SCWinMenu& menu, int position, HMENU submenu, void* context);
void WalkMenu(SCWinMenu& menu, MenuVisitor visitor, void* context, bool recurse, bool postOrder);
