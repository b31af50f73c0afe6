// The program's toolbars and tool palettes: one family on the toolbox's cool
// toolbar. A member fixes only its button commands, its picture set and its
// caption; creation, the image lists, customisation, the layout kept under
// "Toolbars" in the registry and the mouse on tool buttons are shared. The
// main frame holds the File toolbar; the other members are defined and not
// made by the main frame. UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mfc/oxcooltoolbar.h"

// The registry key the layouts live under (the value is the picture set's
// name, e.g. "FileMenuMedium").
constexpr const char* kToolBarRegistryKey = "Software\\Tessitron\\StavioVistel\\StavioVistel\\Toolbars";
constexpr int32_t kClassicToolBarStyleId = 6;
constexpr int32_t kTrueColourToolBarStyleId = 9;
// Set while the customise dialog runs: only then may buttons come and go,
// and help stays away.
extern bool ToolBarCustomizing;

class SCToolBar : public COXCoolToolBar {
public:
    SCToolBar(const char* stem, const UINT* commands, int32_t count, int32_t classicBitmapId, int32_t captionId);
    ~SCToolBar() override;

    virtual BOOL Create(CWnd* parent, DWORD style, UINT id);
    BOOL CreateToolBar(CWnd* parent, UINT id);
    // The button whose rectangle holds the client point; -1 for none.
    int HitTestButton(POINT point) const;
    // The customise dialog, for bars of two buttons or more.
    bool CustomizeToolBar();
    void SaveToolBarState();
    void RestoreToolBarState();
    void RecalcButtonSizes();

    // The handlers every member inherits; true when handled.
    virtual bool ToolPaletteOnDoubleClick(POINT point);
    virtual LRESULT ToolPaletteOnContextMenu(POINT screenPoint);

    // The edge of the frame the bar stands along (CBRS_ALIGN_LEFT, _TOP,
    // _RIGHT or _BOTTOM); the frame lays it out again.
    void SetDockSide(DWORD side);
    DWORD GetDockSide() const;
    // The side nearest to a point of the frame's client area.
    static DWORD NearestSide(const RECT& area, POINT point);
    // A bar that keeps its place: its side and whether it shows are saved
    // with its layout and restored when it is made (the palettes do).
    bool KeepsPlace() const { return keepsPlace; }

    const std::string& GetValueName() const { return valueName; }
    int32_t GetBitmapId() const { return bitmapId; }
    int32_t GetButtonCount() const { return buttonCount; }
    int32_t GetImageSizeUsed() const { return imageSize; }
    HIMAGELIST GetNormalImages() const { return imageLists[0]; }
    // An empty key turns saving and restoring off.
    void SetRegistrySubkey(const char* subkey) { registrySubkey = subkey ? subkey : ""; }

    // The reflected notifications.
    BOOL OnQueryInsert(int index) override;
    BOOL OnQueryDelete(int index) override;
    BOOL OnGetButtonInfo(NMTOOLBARA* info) override;
    void OnToolbarChange() override;
    void OnCustomizeHelp() override;
    void OnEndAdjust() override;
    BOOL OnReset() override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A bar that keeps its place, on `side` and shown or not until the
    // settings say otherwise.
    void KeepPlace(DWORD side, bool shown);

    int32_t buttonCount;
    const UINT* commandTable;
    std::vector<TBBUTTON> buttons;
    HKEY registryRoot = HKEY_CURRENT_USER;
    std::string registrySubkey = kToolBarRegistryKey;
    std::string valueName;
    int32_t captionId;
    int32_t bitmapId;
    int32_t toolBarSize = 1;
    int32_t toolBarStyle = kTrueColourToolBarStyleId;
    int32_t imageSize = 26;
    HIMAGELIST imageLists[3] = {nullptr, nullptr, nullptr};  // normal, hot, disabled

private:
    // The status prompt of the button under the pointer (-1: the idle text).
    void ShowButtonPrompt(int index);
    void EndPlaceDrag(POINT client);

    int promptButton = -1;
    bool trackingLeave = false;
    bool keepsPlace = false;
    DWORD defaultSide = 0x2000;  // CBRS_ALIGN_TOP
    bool defaultShown = true;
    // Whether the bar shows, as its last show or hide left it (a window that
    // is being destroyed no longer says so itself).
    bool shown = true;
    bool draggingPlace = false;
};

// The members, each with its commands, picture set and caption.
#define STV_TOOLBAR_CLASS(name)                    \
    class name : public SCToolBar {                \
    public:                                        \
        name();                                    \
        BOOL Create(CWnd* parent, DWORD style, UINT id) override; \
    };
STV_TOOLBAR_CLASS(SCSmartShapesPalette)
STV_TOOLBAR_CLASS(SCSpecialToolsPalette)
STV_TOOLBAR_CLASS(SCNavigationToolPalette)
STV_TOOLBAR_CLASS(SCAdvancedToolPalette)
STV_TOOLBAR_CLASS(SCFileMenuToolbar)
STV_TOOLBAR_CLASS(SCEditMenuToolbar)
STV_TOOLBAR_CLASS(SCOptionsMenuToolbar)
STV_TOOLBAR_CLASS(SCViewMenuToolbar)
STV_TOOLBAR_CLASS(SCLayoutToolbar)
STV_TOOLBAR_CLASS(SCViewPercentToolbar)
STV_TOOLBAR_CLASS(SCMidiMenuToolbar)
STV_TOOLBAR_CLASS(SCHelpMenuToolbar)
#undef STV_TOOLBAR_CLASS

// The two simple-entry palettes: a double click on a button makes its
// command the only simple-entry choice, passing through the simple-entry
// tool first; the context menu chooses it before the tool's menu opens.
class SCSimpleToolPalette : public SCToolBar {
public:
    SCSimpleToolPalette();
    BOOL Create(CWnd* parent, DWORD style, UINT id) override;
    bool ToolPaletteOnDoubleClick(POINT point) override;
    LRESULT ToolPaletteOnContextMenu(POINT screenPoint) override;
};
class SCSimpleRestsToolPalette : public SCToolBar {
public:
    SCSimpleRestsToolPalette();
    BOOL Create(CWnd* parent, DWORD style, UINT id) override;
    bool ToolPaletteOnDoubleClick(POINT point) override;
    LRESULT ToolPaletteOnContextMenu(POINT screenPoint) override;
};

// The main palette reads the palette switches when it is made and writes
// them back when its window goes.
class SCMainToolPalette : public SCToolBar {
public:
    SCMainToolPalette();
    BOOL Create(CWnd* parent, DWORD style, UINT id) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The tool images the main frame keeps: 54 slots, none loaded (the
// palettes draw their buttons from their own picture strips).
constexpr int kToolImageCount = 54;
void LoadToolImages();
void FreeToolImages();
// Null: no image exists.
HBITMAP GetToolImage(int index);
