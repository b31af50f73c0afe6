// The document-option page of lyrics: per lyric kind (verse, chorus,
// section, and the entry for all kinds) two alignment choices and a switch,
// the lyric switches and values, the punctuation text lyric alignment
// ignores, and through its dialog the settings of word extensions. Applying
// it is one undoable edit that re-evaluates the lyric smart shapes.
#pragma once

#include <cstdint>

#include "stv/options/sc_stv_option_property_page.h"
#include "stv/ui/sc_stavio_dialog.h"
#include "resources/resource_ids.h"

constexpr UINT kLyricOptionsPageTemplate = IDD_LYRIC_OPTIONS_PAGE;
constexpr int32_t kLyricOptionsPageName = IDS_LYRIC_OPTIONS_PAGE_NAME;
constexpr int32_t kLyricOptionsPageUndo = IDS_LYRIC_OPTIONS_PAGE_UNDO;
constexpr UINT kWordExtensionDialogTemplate = IDD_WORD_EXTENSION;
constexpr int kLyricChoiceList = 1109;
constexpr int kLyricTextSize = 256;
constexpr int kLyricPlacementEntries = 9;

// Items of template 57334.
enum : int {
    kLyricSwitchCheck = 50179,
    kLyricTextField = 50180,
    kLyricToolOneRadio = 50182,
    kLyricToolZeroRadio = 50183,
    kLyricMode0Radio = 57216,
    kLyricMode2Radio = 57217,
    kLyricMode1Radio = 57218,
    kLyricModeItemA = 57219,
    kLyricModeItemB = 57220,
    kLyricDistanceField = 57221,
    kLyricFlagCheck = 57222,
    kLyricKind3Check = 57223,
    kLyricKind2ChoiceA = 57224,
    kLyricKind2Check = 57225,
    kLyricKind2ChoiceB = 57226,
    kLyricKind0ChoiceA = 57227,
    kLyricKind0ChoiceB = 57228,
    kLyricKind3ChoiceA = 57229,
    kLyricKind3ChoiceB = 57230,
    kLyricKind1ChoiceA = 57231,
    kLyricKind1ChoiceB = 57232,
    kLyricKind1Check = 57233,
    kLyricWordExtensionButton = 57330,
};
// Items of template 57339.
enum : int {
    kWordExtOnCheck = 57290,
    kWordExtSwitchCheck = 57318,
    kWordExtEntry4Field = 57319,
    kWordExtClearRadio = 57320,
    kWordExtEntry5Field = 57321,
    kWordExtOffset1Field = 57322,
    kWordExtOffset2Field = 57323,
    kWordExtSetRadio = 57324,
    kWordExtEntry1Field = 57325,
    kWordExtEntry3Field = 57326,
    kWordExtEntry2Field = 57327,
    kWordExtWidthField = 57328,
    kWordExtBaseOffsetField = 57329,
};

// How a stored choice shows in its combo (0: no item) and what an item
// reads back as.
int LyricChoiceItem(int32_t stored);
int32_t LyricChoiceOfItem(int item);
// A width in 1/64 VVPU rounded to whole VVPU, halves away from zero.
int16_t RoundToWholeVvpu(int16_t width);

#pragma pack(push, 1)
struct WordExtensionRecord {
    uint8_t extensionsOn;
    uint8_t changed;
    uint8_t switchOn;
    uint8_t placement;
    int16_t baseOffset;  // VVPU
    int16_t offset1;
    int16_t offset2;
    int16_t entry2;
    int16_t entry3;
    int16_t entry1;
    int16_t entry4;
    int16_t entry5;
    int16_t width;  // 1/64 VVPU
};
#pragma pack(pop)
static_assert(sizeof(WordExtensionRecord) == 22);

class SCWordExtensionDlg : public SCStavioDialog {
public:
    explicit SCWordExtensionDlg(CWnd* parent = nullptr);
    SCWordExtensionDlg(const WordExtensionRecord& record, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    virtual void EnableByExtensionsOn();
    virtual void ChooseSetRadio();
    virtual void ChooseClearRadio();

    const WordExtensionRecord& GetRecord() const { return m_record; }

private:
    WordExtensionRecord m_record{};
};

class SCLyricOptionsPage : public SCStvOptionPropertyPage {
    DECLARE_DYNCREATE(SCLyricOptionsPage)
public:
    SCLyricOptionsPage();

    void OnOK() override;
    void LoadFromOptions() override;
    int32_t GetListNameStringID() const override { return kLyricOptionsPageName; }
    virtual void LyricFlagClicked();

    struct Record {
        uint8_t kindSwitch[3] = {};  // kinds 1, 2, 3
        int32_t choiceB[4] = {};     // kinds 1, 2, 3, 0
        int32_t choiceA[4] = {};
        uint8_t lyricSwitch = 0;
        char text[kLyricTextSize] = {};
        int32_t distance = 0;  // VVPU
        uint8_t lyricFlag = 0;
        int32_t mode = 0;
        int32_t toolValue = 0;
        WordExtensionRecord wordExtensions{};
    };
    Record m_record;

protected:
    void FillControls() override;
    void ReadControls() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void EnableByLyricFlag();
    int32_t ModeChosen();
    void RunWordExtensions();
};
