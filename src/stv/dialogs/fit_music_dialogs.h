// Two small dialogs over process-wide settings: the choices of the
// fit-music command (measures per system, over which measures) and the
// per-string values of tablature notes (one 1-based value for each of 24
// strings, each also taken from the channel of a played note). UI thread
// only.
#pragma once

#include <cstdint>

#include "stv/ui/sc_stavio_dialog.h"
#include "resources/resource_ids.h"

constexpr UINT kFitMusicDialogTemplate = IDD_FIT_MUSIC;
constexpr int kFitMusicNoMeasuresMessage = IDS_FIT_MUSIC_NO_MEASURES_MESSAGE;

// Items of template 61132.
enum : int {
    kFitMusicFirstChoice = 61133,  // three radios, 61133 to 61135
    kFitMusicLastChoice = 61135,
    kFitMusicWholeRadio = 63496,
    kFitMusicRangeRadio = 63497,
    kFitMusicOptionCheck = 63498,  // checked while the option byte is 0
    kFitMusicMeasuresField = 63499,
    kFitMusicFirstMeasureField = 63500,
    kFitMusicLastMeasureField = 63501,
};

// The last measure of a fit that runs to the end of the score.
constexpr int32_t kFitMusicToTheEnd = 0x7FFFFFFF;

// Kept until the program ends.
struct FitMusicSettings {
    int32_t choice = kFitMusicFirstChoice;
    uint8_t wholeFlag = 1;
    int32_t measuresPerSystem = 4;
    int32_t firstMeasure = 1;
    int32_t lastMeasure = kFitMusicToTheEnd;
    uint8_t option = 0;
};
FitMusicSettings& GetFitMusicSettings();

class SCFitMusicDlg : public SCStavioDialog {
public:
    explicit SCFitMusicDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // Stores the choices; no measures per system for the first choice is
    // refused with a message and the dialog stays open (the other choices
    // are stored already).
    void OnOK() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

constexpr UINT kStringChannelsDialogTemplate = 57346;
constexpr int kStringChannelsListenTemplate = 57343;
constexpr int kStringChannelsListenCaption = IDS_FRET_INST_LISTEN_CAPTION;
// The main window's command that opens the dialog.
constexpr UINT kCommandStringChannels = ID_OPTIONS_TABLATURE_STRING_CHANNELS;

// Items of template 57346: string s (1 to 24) in field 57233 + s.
enum : int {
    kStringChannelsFieldBase = 57233,
    kStringChannelsFirstField = 57234,
    kStringChannelsSecondField = 57235,
    kStringChannelsListenButton = 57236,
    kStringChannelsEnableCheck = 57237,
};

class SCMidiTabChannelsDlg : public SCStavioDialog {
public:
    explicit SCMidiTabChannelsDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // With the per-string check box on, every string's value is stored (at
    // most 128, 1-based); off, only the switch.
    void OnOK() override;

    // The string the listen button fills; its caption names it.
    void SetCurrentString(int16_t string);
    int16_t GetCurrentString() const { return m_currentString; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void EnableFields();
    // A value typed outside 1 to 128 is put back inside.
    void ClampField(int field);

    uint8_t m_perString = 1;
    int16_t m_currentString = 1;
};

// Command 35009: the dialog over the main window.
bool RunStringChannelsDialog();
