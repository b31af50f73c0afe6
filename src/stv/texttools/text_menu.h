// The text menu (menu 29600) of the text tool and of the text-editing
// windows: fonts, sizes, style effects, alignment, word wrap, inserted codes,
// the page-text position and where new texts attach. Every command acts on
// one target, the first there is of: the text being edited, the text items
// marked in the selection list, or the document's text defaults (which new
// texts take). Each change is one undo step. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

class ContextPopupMenu;
class EDIT_TEXT_BLOCK;
class TEXT_STYLE_MASK;
struct TEXTSTYLE;

constexpr int32_t kTextMenuId = 29600;
// The default-font kind the text tool passes: page and measure texts.
constexpr int32_t kTextToolFontKind = 8;

enum : int32_t {
    kTextCmdCut = ID_EDIT_CUT,
    kTextCmdCopy = ID_EDIT_COPY,
    kTextCmdPaste = ID_EDIT_PASTE,
    kTextCmdSelectAll = ID_EDIT_SELECT_ALL,
    kTextCmdSelectEdited = 53195,
    kTextCmdFont = ID_TEXT_FONT,
    kTextCmdWordWrap = ID_TEXT_WORD_WRAP,
    kTextCmdPageNumberFormat = 29609,
    kTextCmdAlignLeft = ID_TEXT_ALIGN_LEFT,  // to 29614: alignment 0 to 4
    kTextCmdAlignJustifyFull = ID_TEXT_FULL_JUSTIFY,
    kTextCmdJustifyOption = ID_TEXT_JUSTIFY_BY_CHARACTERS,
    kTextCmdInsertDate = ID_TEXT_INSERT_DATE,
    kTextCmdInsertTime = ID_TEXT_INSERT_TIME,
    kTextCmdInsertPage = ID_TEXT_INSERT_PAGE_NUMBER,
    kTextCmdInsertSharp = ID_TEXT_INSERT_SHARP,
    kTextCmdInsertFlat = ID_TEXT_INSERT_FLAT,
    kTextCmdInsertNatural = ID_TEXT_INSERT_NATURAL,
    kTextCmdInsertFileDate = ID_TEXT_INSERT_FILE_DATE,
    kTextCmdInsertCy = 29636,
    kTextCmdInsertSymbol = ID_TEXT_INSERT_SYMBOL,
    kTextCmdSize3 = ID_TEXT_SIZE_3,  // to 29651: the sizes of the table
    kTextCmdSize72 = ID_TEXT_SIZE_72,
    kTextCmdSizeOther = ID_TEXT_OTHER_SIZE,
    kTextCmdSizeUp = ID_TEXT_SIZE_UP,
    kTextCmdSizeDown = ID_TEXT_SIZE_DOWN,
    kTextCmdSizeAlternate = ID_TEXT_SIZE_FROM_THE_ALTERNATE_BASE,
    kTextCmdPlain = ID_TEXT_PLAIN,
    kTextCmdBold = ID_TEXT_BOLD,
    kTextCmdItalic = ID_TEXT_ITALIC,
    kTextCmdUnderline = ID_TEXT_UNDERLINE,
    kTextCmdStrikeout = ID_TEXT_STRIKEOUT,
    kTextCmdBoldAlias = 58532,
    kTextCmdPageLeft = ID_TEXT_PAGE_TEXT_AT_LEFT,
    kTextCmdPageCentre = ID_TEXT_PAGE_TEXT_AT_CENTER,
    kTextCmdPageRight = ID_TEXT_PAGE_TEXT_AT_RIGHT,
    kTextCmdPageTop = ID_TEXT_PAGE_TEXT_AT_TOP,
    kTextCmdPageMiddle = ID_TEXT_PAGE_TEXT_AT_MIDDLE,
    kTextCmdPageBottom = ID_TEXT_PAGE_TEXT_AT_BOTTOM,
    kTextCmdPageEdges = ID_TEXT_RELATIVE_TO_PAGE_EDGES,
    kTextCmdPageMargins = ID_TEXT_RELATIVE_TO_MARGINS,
    kTextCmdOneItem = 29709,
    kTextCmdFramePlain = 29710,
    kTextCmdFrameAdjusted = 29711,
    kTextCmdAttachMeasures = ID_TEXT_NEW_TEXTS_ATTACH_TO_MEASURES,
    kTextCmdAttachPages = ID_TEXT_NEW_TEXTS_ATTACH_TO_PAGES,
    kTextCmdRefresh = 58533,
};

// Undo string ids of the text menu's edits.
enum : int32_t {
    kTextWordWrapUndoId = 5601,
    kTextFontUndoId = 5602,
    kTextSizeUndoId = 5603,
    kTextStyleUndoId = 5604,
    kTextInsertUndoId = 5611,
    kTextAlignUndoId = 5612,
    kTextPositionUndoId = 5615,
};

// The size dialog.
constexpr int32_t kTextSizeDialogId = 63616;
enum : int32_t {
    kTextSizeDialogValue = 3,
    kTextSizeDialogAlternate = 4,
};

// The enabled and ticked state of the commands, for the edited block (none:
// the marked items or the defaults) in the window's menu (none: the main
// window's).
void AdjustTextMenu(EDIT_TEXT_BLOCK* block, HWND window);
// The style part for the editor windows: with flag 0x80 29609 is enabled
// when the selection holds page numbers; with flag 0x40 29608 is ticked by
// the block's word wrap; then the size and style ticks of the selection.
void AdjustTextStyleMenu(EDIT_TEXT_BLOCK* block, uint32_t itemFlags, HWND window);
// The ticks of the size, style, alignment and page-position items, in the
// popup when one is given, else in the window's menu.
void CheckSizeMenuItems(HWND window, const TEXTSTYLE& style, const TEXT_STYLE_MASK& mask, ContextPopupMenu* popup);
void CheckStyleMenuItems(HWND window, const TEXTSTYLE& style, const TEXT_STYLE_MASK& mask, ContextPopupMenu* popup);
void CheckAlignmentMenuItems(HWND window, int32_t alignment, bool mixed, ContextPopupMenu* popup);
void CheckPagePositionMenuItems(HWND window, int32_t horizontal, int32_t vertical, bool pageEdges,
                                ContextPopupMenu* popup = nullptr);

// Carries out a command of the menu on its target; false when the command
// is not one of the menu's.
bool DoTextMenuCommand(HWND window, int32_t command, EDIT_TEXT_BLOCK* block, int32_t fontKind);

// The text menu on the menu bar from the text tool's activation to its
// deactivation (nothing while an activation pair is nested).
void InstallTextMenu(int32_t menuId);
void RemoveTextMenu(int32_t menuId);

// Where new texts made in page view attach: true to measures.
bool GetTextToolOption();
void SetTextToolOption(bool attachToMeasures);

// The font dialog over the style's font, size and effects (`known` the
// fields that have one value); on OK the fields the user set go into `set`
// and their values into the style.
bool RunTextFontDialog(HWND window, TEXTSTYLE* style, const TEXT_STYLE_MASK& known, TEXT_STYLE_MASK* set,
                       const char* sample);
// The same through the text-style form, which takes the whole style.
bool RunTextStyleDialog(HWND window, TEXTSTYLE* style, const TEXT_STYLE_MASK& known, TEXT_STYLE_MASK* set,
                        const char* sample);
// Dialog 63616 over the size and the alternate-base flag.
bool RunTextSizeDialog(HWND window, TEXTSTYLE* style, const TEXT_STYLE_MASK& known, TEXT_STYLE_MASK* set);
// Whether any text of the raw-text kind exists.
bool HasTextNumbers(uint16_t textTag);
