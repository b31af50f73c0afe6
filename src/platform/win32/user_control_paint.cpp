// A picture of a window and its standard controls in a device context: the
// face of the window, then each visible child as its class looks (edits,
// combo boxes and list boxes as white framed boxes with their texts, a
// dropped-down combo box's list over everything below it, buttons
// as framed faces with their captions or their pictures (a pushed
// one its pressed picture, when it has one), check boxes with their mark, labels
// as text, an up-down control as its two arrow buttons). The controls keep no pixels of their own; this is how a dialog's
// surface is seen without a screen.
#include "win32/user_internal.h"

#include "win32/commctrl.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using stvuser::Text;

// The face of a push-like button held down by its check.
constexpr COLORREF kHeldButtonFace = RGB(0xB8, 0xB8, 0xB8);

enum class Kind { Edit, Combo, List, Button, Check, Group, Static, Table, Tree, Trackbar, Header, Spin, Other };

struct ControlPicture {
    Kind kind = Kind::Other;
    RECT rect{};  // in the painted window's client coordinates
    Text text;
    std::vector<Text> rows;
    int selected = -1;
    bool checked = false;
    bool radio = false;  // a check drawn as a round radio button
    bool enabled = true;
    HWND window = nullptr;
    HANDLE image = nullptr;  // a button's icon or bitmap, shown instead of its caption
    WPARAM imageType = 0;
    bool centred = false;  // a picture static's image centred rather than at its corner
    HFONT font = nullptr;  // an edit's own font (WM_SETFONT); null for the dialog's
    int trackMin = 0, trackMax = 0, trackPos = 0;  // a trackbar's range and position
    // A header's column widths and its left edge inside the window carrying it.
    std::vector<int> widths;
    int offset = 0;
    // A dropped-down combo box's list and the item its first row shows.
    bool dropped = false;
    RECT list{};
    int firstRow = 0;
};

bool SameClass(const Text& name, const char* ascii)
{
    size_t i = 0;
    for (; ascii[i]; ++i) {
        if (i >= name.size())
            return false;
        char16_t c = name[i];
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
        if (c != char16_t(ascii[i]))
            return false;
    }
    return i == name.size();
}

std::vector<ControlPicture> Snapshot(HWND window)
{
    std::vector<ControlPicture> pictures;
    stvuser::Guard guard(stvuser::Lock());
    auto w = stvuser::Find(window);
    if (!w)
        return pictures;
    // Children are kept top first; painting goes bottom first.
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
        auto c = stvuser::Find(*it);
        if (!c || !(c->style & WS_VISIBLE) || !c->cls)
            continue;
        ControlPicture p;
        p.rect = c->rect;
        p.text = c->text;
        p.enabled = !(c->style & WS_DISABLED);
        p.window = *it;
        const Text& name = c->cls->name;
        if (SameClass(name, "EDIT")) {
            p.kind = Kind::Edit;
            p.font = c->font;
        } else if (SameClass(name, "LISTBOX") && (c->style & LBS_OWNERDRAWFIXED)) {
            // Its parent draws the rows into the list's own surface.
            p.kind = Kind::Other;
        } else if (SameClass(name, "COMBOBOX") || SameClass(name, "LISTBOX")) {
            p.kind = SameClass(name, "COMBOBOX") ? Kind::Combo : Kind::List;
            const size_t first = p.kind == Kind::List ? size_t(std::max(0, c->topIndex)) : 0;
            for (size_t i = first; i < c->items.size(); ++i)
                p.rows.push_back(c->items[i].text);
            p.selected = c->curSel < 0 ? -1 : c->curSel - int(first);
            if (p.kind == Kind::Combo && c->curSel >= 0 && size_t(c->curSel) < c->items.size())
                p.text = c->items[size_t(c->curSel)].text;
            if (p.kind == Kind::Combo && c->dropped && (c->style & 3) != CBS_SIMPLE) {
                const RECT list = stvuser::DroppedListRect(*c);
                p.dropped = true;
                p.list = RECT{p.rect.left + list.left, p.rect.top + list.top, p.rect.left + list.right,
                              p.rect.top + list.bottom};
                p.firstRow = std::max(0, c->topIndex);
            }
        } else if (SameClass(name, "BUTTON")) {
            const DWORD type = c->style & 0x0F;
            p.kind = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                             type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE
                         ? Kind::Check
                     : type == BS_GROUPBOX ? Kind::Group
                                           : Kind::Button;
            p.checked = c->check == BST_CHECKED;
            p.radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
            // A push-like check box or radio button looks like a push button
            // (with its picture), held down while it is checked.
            if (p.kind == Kind::Check && (c->style & BS_PUSHLIKE))
                p.kind = Kind::Button;
            p.image = c->image;
            p.imageType = c->imageType;
            if (c->pushed && c->pressedImage && p.kind == Kind::Button) {
                p.image = c->pressedImage;
                p.imageType = IMAGE_BITMAP;
            }
        } else if (SameClass(name, "STATIC")) {
            p.kind = Kind::Static;
            // A picture static shows the bitmap or icon it was given.
            const DWORD type = c->style & SS_TYPEMASK;
            if ((type == SS_BITMAP && c->imageType == IMAGE_BITMAP) || (type == SS_ICON && c->imageType == IMAGE_ICON)) {
                p.image = c->image;
                p.imageType = c->imageType;
                p.centred = (c->style & SS_CENTERIMAGE) != 0;
            }
            // A static window carrying a column header shows the header.
            for (HWND inner : c->children) {
                auto h = stvuser::Find(inner);
                if (!h || !h->cls || !(h->style & WS_VISIBLE) || !SameClass(h->cls->name, "SYSHEADER32"))
                    continue;
                p.kind = Kind::Header;
                p.offset = h->rect.left;
                for (const stvuser::ListItem& column : h->items) {
                    p.rows.push_back(column.text);
                    p.widths.push_back(int(column.data));
                }
                break;
            }
        } else if (SameClass(name, "SYSLISTVIEW32")) {
            p.kind = Kind::Table;
        } else if (SameClass(name, "SYSTREEVIEW32")) {
            p.kind = Kind::Tree;
        } else if (SameClass(name, "MSCTLS_UPDOWN32")) {
            p.kind = Kind::Spin;
        } else if (SameClass(name, "MSCTLS_TRACKBAR32") && !(c->style & TBS_VERT)) {
            p.kind = Kind::Trackbar;
            p.trackMin = c->trackMin;
            p.trackMax = c->trackMax;
            p.trackPos = c->trackPos;
        }
        pictures.push_back(std::move(p));
    }
    return pictures;
}

// A box (or the circle inside it) outlined in grey and filled.
void Outline(HDC dc, const RECT& r, COLORREF fill, bool round)
{
    HBRUSH brush = CreateSolidBrush(fill);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0x60, 0x60, 0x60));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    if (round)
        Ellipse(dc, r.left, r.top, r.right, r.bottom);
    else
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

void Frame(HDC dc, const RECT& r, COLORREF fill)
{
    Outline(dc, r, fill, false);
}

// A button's picture centred on its face, inside its frame; false without
// one (the caption is written instead).
bool PaintButtonImage(HDC dc, const ControlPicture& p)
{
    if (!p.image)
        return false;
    SIZE size{0, 0};
    const bool icon = p.imageType == IMAGE_ICON;
    if (icon) {
        if (!StvGetIconSize(static_cast<HICON>(p.image), &size))
            return false;
    } else {
        BITMAP bitmap{};
        if (!GetObjectA(p.image, sizeof bitmap, &bitmap))
            return false;
        size = SIZE{bitmap.bmWidth, bitmap.bmHeight};
    }
    const RECT inside{p.rect.left + 1, p.rect.top + 1, p.rect.right - 1, p.rect.bottom - 1};
    const int width = std::min<int>(size.cx, inside.right - inside.left);
    const int height = std::min<int>(size.cy, inside.bottom - inside.top);
    if (width <= 0 || height <= 0)
        return true;
    const int x = (inside.left + inside.right - width) / 2;
    const int y = (inside.top + inside.bottom - height) / 2;
    if (icon)
        return DrawIconEx(dc, x, y, static_cast<HICON>(p.image), width, height, 0, nullptr, DI_NORMAL) != FALSE;
    HDC from = CreateCompatibleDC(dc);
    HGDIOBJ kept = SelectObject(from, p.image);
    BitBlt(dc, x, y, width, height, from, (size.cx - width) / 2, (size.cy - height) / 2, SRCCOPY);
    SelectObject(from, kept);
    DeleteDC(from);
    return true;
}

// A picture static's bitmap or icon at its top left corner (centred with
// SS_CENTERIMAGE), cut at its edges; false when the image cannot be read.
bool PaintStaticImage(HDC dc, const ControlPicture& p)
{
    SIZE size{0, 0};
    const bool icon = p.imageType == IMAGE_ICON;
    if (icon) {
        if (!StvGetIconSize(static_cast<HICON>(p.image), &size))
            return false;
    } else {
        BITMAP bitmap{};
        if (!GetObjectA(p.image, sizeof bitmap, &bitmap))
            return false;
        size = SIZE{bitmap.bmWidth, bitmap.bmHeight};
    }
    const int width = std::min<int>(size.cx, p.rect.right - p.rect.left);
    const int height = std::min<int>(size.cy, p.rect.bottom - p.rect.top);
    if (width <= 0 || height <= 0)
        return true;
    const int x = p.centred ? (p.rect.left + p.rect.right - width) / 2 : p.rect.left;
    const int y = p.centred ? (p.rect.top + p.rect.bottom - height) / 2 : p.rect.top;
    if (icon)
        return DrawIconEx(dc, x, y, static_cast<HICON>(p.image), width, height, 0, nullptr, DI_NORMAL) != FALSE;
    HDC from = CreateCompatibleDC(dc);
    HGDIOBJ kept = SelectObject(from, p.image);
    BitBlt(dc, x, y, width, height, from, p.centred ? (size.cx - width) / 2 : 0,
           p.centred ? (size.cy - height) / 2 : 0, SRCCOPY);
    SelectObject(from, kept);
    DeleteDC(from);
    return true;
}

void Write(HDC dc, const Text& text, RECT r, UINT format)
{
    if (!text.empty())
        DrawTextW(dc, text.c_str(), int(text.size()), &r, format | DT_SINGLELINE | DT_NOPREFIX);
}

// Button captions mark their access key with "&", shown underlined.
void WriteCaption(HDC dc, const Text& text, RECT r, UINT format)
{
    if (!text.empty())
        DrawTextW(dc, text.c_str(), int(text.size()), &r, format | DT_SINGLELINE);
}

// A check box of the list and tree pictures: state image 2 is on.
void CheckMark(HDC dc, int left, int top, int side, bool on)
{
    RECT box{left, top, left + side, top + side};
    Frame(dc, box, RGB(0xFF, 0xFF, 0xFF));
    if (on) {
        MoveToEx(dc, box.left + 3, box.top + side / 2, nullptr);
        LineTo(dc, box.left + side / 2, box.bottom - 3);
        LineTo(dc, box.right - 3, box.top + 3);
    }
}

// The list view's rows, read after the window lock is given up (the list
// view keeps its rows under a lock of its own).
void PaintTable(HDC dc, const ControlPicture& p)
{
    std::vector<Text> rows;
    std::vector<int> checks;
    int selected = -1, top = 0;
    Frame(dc, p.rect, RGB(0xFF, 0xFF, 0xFF));
    if (!stvuser::ListViewPictureRows(p.window, &rows, &checks, &selected, &top))
        return;
    int y = p.rect.top + 1;
    for (size_t i = size_t(std::max(0, top)); i < rows.size() && y < p.rect.bottom - 1; ++i) {
        RECT row{p.rect.left + 1, y, p.rect.right - 1,
                 std::min<int>(y + STV_LISTVIEW_ROW_HEIGHT, p.rect.bottom - 1)};
        if (int(i) == selected) {
            FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        }
        int left = row.left + 4;
        if (checks[i] > 0) {
            CheckMark(dc, left, row.top + 2, 13, checks[i] == 2);
            left += 17;
        }
        Write(dc, rows[i], RECT{left, row.top, row.right - 4, row.bottom}, DT_LEFT | DT_VCENTER);
        SetTextColor(dc, RGB(0, 0, 0));
        y += STV_LISTVIEW_ROW_HEIGHT;
    }
}

void PaintTree(HDC dc, const ControlPicture& p)
{
    std::vector<stvuser::TreeViewPictureRow> rows;
    Frame(dc, p.rect, RGB(0xFF, 0xFF, 0xFF));
    if (!stvuser::TreeViewPictureRows(p.window, &rows))
        return;
    int y = p.rect.top + 1;
    for (size_t i = 0; i < rows.size() && y < p.rect.bottom - 1; ++i) {
        const stvuser::TreeViewPictureRow& r = rows[i];
        RECT row{p.rect.left + 1, y, p.rect.right - 1, std::min<int>(y + STV_TREEVIEW_ROW_HEIGHT, p.rect.bottom - 1)};
        int left = row.left + r.depth * STV_TREEVIEW_INDENT;
        if (r.hasChildren) {
            // The box that expands or collapses: a minus, with a bar for plus.
            const int mid = row.top + STV_TREEVIEW_ROW_HEIGHT / 2;
            Frame(dc, RECT{left + 3, mid - 5, left + 13, mid + 5}, RGB(0xFF, 0xFF, 0xFF));
            MoveToEx(dc, left + 5, mid, nullptr);
            LineTo(dc, left + 11, mid);
            if (!r.expanded) {
                MoveToEx(dc, left + 8, mid - 3, nullptr);
                LineTo(dc, left + 8, mid + 3);
            }
        }
        left += STV_TREEVIEW_INDENT;
        if (r.stateImage > 0) {
            CheckMark(dc, left, row.top + 2, 13, r.stateImage == 2);
            left += 17;
        }
        HIMAGELIST images = static_cast<HIMAGELIST>(r.images);
        if (images && r.image >= 0 && r.image < ImageList_GetImageCount(images)) {
            int width = 0;
            int height = 0;
            ImageList_GetIconSize(images, &width, &height);
            ImageList_Draw(images, r.image, dc, left, row.top + (STV_TREEVIEW_ROW_HEIGHT - height) / 2, ILD_NORMAL);
            left += width + 2;
        }
        RECT label{left, row.top, row.right - 2, row.bottom};
        if (r.selected) {
            FillRect(dc, &label, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        }
        Write(dc, r.text, RECT{label.left + 2, label.top, label.right, label.bottom}, DT_LEFT | DT_VCENTER);
        SetTextColor(dc, RGB(0, 0, 0));
        y += STV_TREEVIEW_ROW_HEIGHT;
    }
}

// A list's framed rows from `first` on, the selected one highlighted.
void PaintRows(HDC dc, const RECT& frame, const std::vector<Text>& rows, size_t first, int selected)
{
    constexpr int kPad = 4;
    Frame(dc, frame, RGB(0xFF, 0xFF, 0xFF));
    int y = frame.top + 1;
    for (size_t i = first; i < rows.size() && y < frame.bottom - 1; ++i) {
        RECT row{frame.left + 1, y, frame.right - 1, std::min<int>(y + STV_LISTBOX_ITEM_HEIGHT, frame.bottom - 1)};
        if (int(i) == selected) {
            FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        }
        Write(dc, rows[i], RECT{row.left + kPad, row.top, row.right - kPad, row.bottom}, DT_LEFT | DT_VCENTER);
        SetTextColor(dc, RGB(0, 0, 0));
        y += STV_LISTBOX_ITEM_HEIGHT;
    }
}

BOOL PaintPictures(HWND window, HDC dc, bool whole)
{
    if (!dc || !stvuser::FindOrFail(window))
        return FALSE;
    const std::vector<ControlPicture> pictures = Snapshot(window);
    if (whole) {
        RECT client{};
        GetClientRect(window, &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    }
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, RGB(0, 0, 0));
    constexpr int kPad = 4;
    for (const ControlPicture& p : pictures) {
        if (!whole && (p.kind == Kind::Check || (p.kind == Kind::Static && !p.text.empty()))) {
            // Drawn over its parent's painting, a label or check box first
            // fills its place with the brush its parent answers for it (the
            // face colour unless the parent says otherwise), so that what it
            // showed before does not stay under what it shows now.
            HBRUSH brush = reinterpret_cast<HBRUSH>(SendMessageW(
                window, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(p.window)));
            FillRect(dc, &p.rect, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
            SetBkMode(dc, TRANSPARENT);
        }
        SetTextColor(dc, p.enabled ? RGB(0, 0, 0) : RGB(0x80, 0x80, 0x80));
        RECT inner{p.rect.left + kPad, p.rect.top, p.rect.right - kPad, p.rect.bottom};
        switch (p.kind) {
        case Kind::Edit: {
            Frame(dc, p.rect, RGB(0xFF, 0xFF, 0xFF));
            HGDIOBJ dialogFont = p.font ? SelectObject(dc, p.font) : nullptr;
            Write(dc, p.text, inner, DT_LEFT | DT_VCENTER);
            if (dialogFont)
                SelectObject(dc, dialogFont);
            break;
        }
        case Kind::Combo: {
            // The closed combo box: its selection and the drop-down arrow.
            const int height = std::min<int>(p.rect.bottom - p.rect.top, STV_COMBOBOX_FIELD_HEIGHT);
            RECT box{p.rect.left, p.rect.top, p.rect.right, p.rect.top + height};
            Frame(dc, box, RGB(0xFF, 0xFF, 0xFF));
            RECT arrow{box.right - height, box.top, box.right, box.bottom};
            Frame(dc, arrow, GetSysColor(COLOR_BTNFACE));
            const POINT tip[3] = {{arrow.left + height / 4, arrow.top + height * 2 / 5},
                                  {arrow.right - height / 4, arrow.top + height * 2 / 5},
                                  {(arrow.left + arrow.right) / 2, arrow.top + height * 3 / 5}};
            HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
            Polygon(dc, tip, 3);
            SelectObject(dc, oldBrush);
            Write(dc, p.text, RECT{box.left + kPad, box.top, arrow.left - kPad, box.bottom}, DT_LEFT | DT_VCENTER);
            break;
        }
        case Kind::List:
            PaintRows(dc, p.rect, p.rows, 0, p.selected);
            break;
        case Kind::Button:
            Frame(dc, p.rect, p.checked ? kHeldButtonFace : GetSysColor(COLOR_BTNFACE));
            if (!PaintButtonImage(dc, p))
                WriteCaption(dc, p.text, p.rect, DT_CENTER | DT_VCENTER);
            break;
        case Kind::Check: {
            const int side = std::min<int>(13, p.rect.bottom - p.rect.top);
            const int top = (p.rect.top + p.rect.bottom - side) / 2;
            RECT box{p.rect.left, top, p.rect.left + side, top + side};
            if (p.radio) {
                // One of a group: a circle, a dot in the chosen one.
                Outline(dc, box, RGB(0xFF, 0xFF, 0xFF), true);
                if (p.checked)
                    Outline(dc, RECT{box.left + 4, box.top + 4, box.right - 4, box.bottom - 4}, RGB(0x20, 0x20, 0x20),
                            true);
            } else {
                Frame(dc, box, RGB(0xFF, 0xFF, 0xFF));
            }
            if (p.checked && !p.radio) {
                MoveToEx(dc, box.left + 3, box.top + side / 2, nullptr);
                LineTo(dc, box.left + side / 2, box.bottom - 3);
                LineTo(dc, box.right - 3, box.top + 3);
            }
            WriteCaption(dc, p.text, RECT{box.right + kPad, p.rect.top, p.rect.right, p.rect.bottom},
                         DT_LEFT | DT_VCENTER);
            break;
        }
        case Kind::Group: {
            // An etched frame under the caption, open where the caption
            // stands; the controls it groups are painted over it.
            SIZE caption{};
            GetTextExtentPoint32W(dc, p.text.c_str(), int(p.text.size()), &caption);
            const int middle = p.rect.top + caption.cy / 2;
            HPEN pen = CreatePen(PS_SOLID, 1, RGB(0xA0, 0xA0, 0xA0));
            HGDIOBJ oldPen = SelectObject(dc, pen);
            const int gapLeft = p.rect.left + 6;
            const int gapRight = p.text.empty() ? gapLeft : gapLeft + caption.cx + 4;
            MoveToEx(dc, gapRight, middle, nullptr);
            LineTo(dc, p.rect.right - 1, middle);
            LineTo(dc, p.rect.right - 1, p.rect.bottom - 1);
            LineTo(dc, p.rect.left, p.rect.bottom - 1);
            LineTo(dc, p.rect.left, middle);
            LineTo(dc, gapLeft, middle);
            SelectObject(dc, oldPen);
            DeleteObject(pen);
            WriteCaption(dc, p.text, RECT{gapLeft + 2, p.rect.top, gapRight + 2, p.rect.top + caption.cy}, DT_LEFT | DT_TOP);
            break;
        }
        case Kind::Static:
            if (!p.image || !PaintStaticImage(dc, p)) {
                // A label with room for several lines breaks its text at
                // words and at its own line breaks, from its top; one of a
                // single line stays centred on it.
                SIZE line{};
                GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(u"Ag"), 2, &line);
                RECT r = p.rect;
                if (line.cy > 0 && r.bottom - r.top >= 2 * line.cy && !p.text.empty())
                    DrawTextW(dc, p.text.c_str(), int(p.text.size()), &r, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
                else
                    Write(dc, p.text, p.rect, DT_LEFT | DT_VCENTER);
            }
            break;
        case Kind::Table:
            PaintTable(dc, p);
            break;
        case Kind::Tree:
            PaintTree(dc, p);
            break;
        case Kind::Header: {
            // Column titles in raised cells, cut where the carrier ends.
            Frame(dc, p.rect, GetSysColor(COLOR_BTNFACE));
            HRGN clip = CreateRectRgn(p.rect.left, p.rect.top, p.rect.right, p.rect.bottom);
            SelectClipRgn(dc, clip);
            int x = p.rect.left + p.offset;
            for (size_t i = 0; i < p.rows.size(); ++i) {
                const int right = x + p.widths[i];
                MoveToEx(dc, right - 1, p.rect.top + 2, nullptr);
                LineTo(dc, right - 1, p.rect.bottom - 2);
                Write(dc, p.rows[i], RECT{x + kPad, p.rect.top, right - kPad, p.rect.bottom}, DT_LEFT | DT_VCENTER);
                x = right;
            }
            SelectClipRgn(dc, nullptr);
            DeleteObject(clip);
            break;
        }
        case Kind::Trackbar: {
            // A horizontal groove with the thumb at the position.
            constexpr int kThumb = 10;
            const int mid = (p.rect.top + p.rect.bottom) / 2;
            Frame(dc, RECT{p.rect.left + kThumb / 2, mid - 2, p.rect.right - kThumb / 2, mid + 2}, RGB(0xC0, 0xC0, 0xC0));
            const int span = std::max(1, p.trackMax - p.trackMin);
            const int travel = std::max(0, int(p.rect.right - p.rect.left) - kThumb);
            const int x = p.rect.left + int(int64_t(p.trackPos - p.trackMin) * travel / span);
            Frame(dc, RECT{x, p.rect.top + 2, x + kThumb, p.rect.bottom - 2}, GetSysColor(COLOR_BTNFACE));
            break;
        }
        case Kind::Spin: {
            // Two stacked buttons, the upper one's arrow pointing up: the
            // halves a click steps by (user_updown.cpp).
            const int middle = (p.rect.top + p.rect.bottom) / 2;
            const RECT halves[2] = {{p.rect.left, p.rect.top, p.rect.right, middle},
                                    {p.rect.left, middle, p.rect.right, p.rect.bottom}};
            const int half = std::max(2, std::min<int>(p.rect.right - p.rect.left, middle - p.rect.top) * 3 / 8);
            const COLORREF colour = p.enabled ? RGB(0, 0, 0) : RGB(0x80, 0x80, 0x80);
            HBRUSH ink = CreateSolidBrush(colour);
            HPEN edge = CreatePen(PS_SOLID, 1, colour);
            for (int i = 0; i < 2; ++i) {
                const RECT& r = halves[i];
                Frame(dc, r, GetSysColor(COLOR_BTNFACE));
                HGDIOBJ oldBrush = SelectObject(dc, ink);
                HGDIOBJ oldPen = SelectObject(dc, edge);
                const int cx = (r.left + r.right) / 2;
                const int cy = (r.top + r.bottom) / 2;
                const int sign = i == 0 ? -1 : 1;
                const POINT tip[3] = {{cx, cy + sign * half / 2},
                                      {cx - half, cy - sign * half / 2},
                                      {cx + half, cy - sign * half / 2}};
                Polygon(dc, tip, 3);
                SelectObject(dc, oldPen);
                SelectObject(dc, oldBrush);
            }
            DeleteObject(edge);
            DeleteObject(ink);
            break;
        }
        case Kind::Other: {
            // A control that paints itself (a preview, an editor) shows
            // what its own surface holds, once it has one.
            int width = 0, height = 0, stride = 0;
            if (whole && p.window && StvGdiGetWindowPixels(p.window, &width, &height, &stride)) {
                HDC own = GetDC(p.window);
                BitBlt(dc, p.rect.left, p.rect.top, std::min<int>(width, p.rect.right - p.rect.left),
                       std::min<int>(height, p.rect.bottom - p.rect.top), own, 0, 0, SRCCOPY);
                ReleaseDC(p.window, own);
            }
            break;
        }
        }
    }
    // A dropped-down list lies over the controls below its field, so it is
    // drawn after all of them.
    for (const ControlPicture& p : pictures)
        if (p.dropped)
            PaintRows(dc, p.list, p.rows, size_t(p.firstRow), p.selected);
    SetTextColor(dc, oldColour);
    SelectObject(dc, oldFont);
    return TRUE;
}

}  // namespace

extern "C" {

BOOL StvPaintWindowPicture(HWND window, HDC dc)
{
    return PaintPictures(window, dc, true);
}

BOOL StvPaintWindowControls(HWND window, HDC dc)
{
    return PaintPictures(window, dc, false);
}

}  // extern "C"
