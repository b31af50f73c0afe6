// The document-option page of texts: a text number, a caret-command switch, the
// format of a date insert without an argument (offered as today's date in
// the two formats), and the accidental signs that texts insert for sharp,
// flat, natural, double sharp and double flat, one sign at a time through a
// combo (the sign last shown is kept while the program runs). Applying the
// page is one undoable edit of the document options.
#pragma once

#include <cstdint>

#include "stv/options/sc_stv_option_property_page.h"
#include "velmar/options/accidental_insert_settings.h"
#include "velmar/graphics/font_helpers.h"
#include "resources/resource_ids.h"

constexpr UINT kTextOptionsPageTemplate = 63325;
constexpr int32_t kTextOptionsPageName = IDS_TEXT_OPTIONS_PAGE_NAME;
constexpr int32_t kTextOptionsPageUndo = IDS_TEXT_OPTIONS_PAGE_UNDO;
// The names of the five signs, sharp to double flat.
constexpr int kTextAccidentalNamesList = 1088;
// The size the sign and font choosers show the sign at.
constexpr int16_t kTextAccidentalChooserSize = 24;

// Items of template 63325.
enum : int {
    kTextApplyToAllButton = 63326,
    kTextAccidentalRaiseField = 63327,
    kTextDateFormatCombo = 63328,
    kTextAccidentalFontName = 63329,
    kTextAccidentalSizeField = 63330,
    kTextCaretOptionCheck = 63331,
    kTextResetButton = 63332,
    kTextAccidentalCharButton = 63333,
    kTextAccidentalFontButton = 63334,
    kTextAccidentalCombo = 63335,
    kTextAccidentalCharField = 63336,
    kTextOptionField = 63337,
    kTextAccidentalAfterField = 63338,
    kTextAccidentalBeforeField = 63339,
};

class SCTextOptionsPage : public SCStvOptionPropertyPage {
    DECLARE_DYNCREATE(SCTextOptionsPage)
public:
    SCTextOptionsPage();

    BOOL OnInitDialog() override;
    void LoadFromOptions() override;
    int32_t GetListNameStringID() const override { return kTextOptionsPageName; }

    // The sign the combo shows, 1 (sharp) to 5 (double flat).
    static int GetAccidentalSelection();
    static void SetAccidentalSelection(int entry);

    struct Block {
        int16_t textOption = 0;
        TextAccidentalTable accidentals{};
        uint8_t caretOption = 0;
        int32_t dateFormat = 0;  // 0, 1 or 2
    };
    Block m_block;

protected:
    void FillControls() override;
    void ReadControls() override;
    void StoreToOptions() override;
    int32_t GetUndoStringID() const override { return kTextOptionsPageUndo; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    AccidentalInsertSettings* ShownEntry();
    void ShowEntry();
    void StoreEntry();
    void SwitchEntry();
    void ChooseDateFormat();
    void ChooseCharacter();
    void ChooseFont();
    void ApplyToAll();
    void ResetEntries();

    DialogItemFont m_characterFont;
};
