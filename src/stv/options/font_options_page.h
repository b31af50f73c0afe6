// The document-option page of the default fonts: the music font shown, and
// four groups that each pick one font record to change with the font
// dialog. The page edits the option pages' shared copy of the fonts;
// applying it is one undoable edit. Beside it, the change of the music
// font with its warning for a font the program does not know as a music
// font.
#pragma once

#include <cstdint>

#include "stv/options/sc_stv_option_property_page.h"
#include "stv/ui/sc_stavio_dialog.h"
#include "resources/resource_ids.h"

constexpr UINT kFontOptionsPageTemplate = IDD_FONT_OPTIONS_PAGE;
constexpr int32_t kFontOptionsPageName = IDS_FONT_OPTIONS_PAGE_NAME;
constexpr int32_t kFontOptionsPageUndo = IDS_TIE_CONTOUR_UNDO;
constexpr UINT kSymbolFontWarningTemplate = IDD_SYMBOL_FONT_WARNING;
constexpr int32_t kMusicFontChangeUndo = IDS_MUSIC_FONT_CHANGE_UNDO;
constexpr int kFontGroups = 4;

// Items of template 63131.
enum : int {
    kFontGroup4Combo = 63132,
    kFontGroup4Button = 63133,
    kFontGroup4Description = 63134,
    kMusicFontDescription = 63135,
    kFontGroup1Combo = 63136,
    kFontGroup1Button = 63137,
    kFontGroup1Description = 63138,
    kFontGroup3Combo = 63139,
    kFontGroup3Button = 63140,
    kFontGroup3Description = 63141,
    kFontGroup2Combo = 63142,
    kFontGroup2Button = 63143,
    kFontGroup2Description = 63144,
};

// The font record a group's item (1-based) stands for; -1 outside.
int32_t FontRecordOfGroupItem(int group, int item);

class SCFontOptionsPage : public SCStvOptionPropertyPage {
    DECLARE_DYNCREATE(SCFontOptionsPage)
public:
    SCFontOptionsPage();

    BOOL OnSetActive() override;
    void OnOK() override;
    void LoadFromOptions() override;
    int32_t GetListNameStringID() const override { return kFontOptionsPageName; }

    // The item each group's combo reopens on (process-wide, from 1).
    static int RememberedItem(int group);
    static void SetRememberedItem(int group, int item);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void RefreshDescriptions();
    void ChangeFontOfGroup(int group);
};

class SymbolFontWarningDlg : public SCStavioDialog {
public:
    SymbolFontWarningDlg() : SCStavioDialog(kSymbolFontWarningTemplate, nullptr, true) {}
};

// Options > Music Font: the font dialog on the document's music font; a
// chosen font the program does not know as a music font is warned about
// and still applied, as one undoable edit. True when the font changed.
bool ChangeMusicFont();
