// Which continuous MIDI data the real-time transcription keeps besides the
// notes (control changes, all or up to four chosen controllers, program
// changes, channel pressure, pitch bend), chosen by hand or by playing it;
// and the question how hidden music of an older document is to be treated.
// UI thread only.
#pragma once

#include <cstdint>

#include "stv/midifile/capturio_options.h"
#include "stv/midifile/dialog_int_field.h"
#include "stv/ui/sc_stavio_dialog.h"
#include "resources/resource_ids.h"

constexpr UINT kContinuousDataDialogTemplate = IDD_CONTINUOUS_DATA;
constexpr int kContinuousDataListenTemplate = IDD_CONTINUOUS_DATA_LISTEN;

// Items of template 57333.
enum : int {
    kContDataPressureCheck = 57199,
    kContDataControllersCheck = 57200,
    kContDataFirstNumberField = 57201,  // four, one a controller
    kContDataAllControllersRadio = 57205,
    kContDataFirstControllerCombo = 57206,  // four, beside the numbers
    kContDataListedControllersRadio = 57210,
    kContDataListenButton = 57211,
    kContDataProgramCheck = 57212,
    kContDataPitchBendCheck = 57213,
    kContDataKeepCheck = 57214,
};

class SCCaptoContDataDlg : public SCStavioDialog {
public:
    explicit SCCaptoContDataDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // Stores the choices into the program's options, the controllers
    // packed to the front.
    void OnOK() override;

    void ShowOptions(const CaptoContDataOptions& options);
    // The master check enables the rest; the control-change check enables
    // the controller choice; the listed-controllers radio the four numbers.
    void ApplyEnableRule();
    // Listens to what the user plays; on OK the choices heard are shown
    // (the program's options change only on the dialog's own OK).
    void Listen();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    DialogIntField m_fields[CaptoContDataOptions::kControllers];
};

// What one listening run keeps: the choices heard, whether it was left
// with OK, and how many distinct controllers were heard.
struct ContinuousDataListening {
    CaptoContDataOptions heard;
    uint8_t accepted = 0;
    int16_t controllersHeard = 0;

    // A scratch record: everything off, no controllers, the master on.
    ContinuousDataListening();
    // One packet as the listening dialog takes it: a continuous kind turns
    // its kind on; a control change adds its controller while fewer than
    // five distinct ones were heard, the fifth turns on all controllers.
    void Take(const MIDIPACKET& packet);
    // After OK: without a controller heard, all controllers are kept.
    void Finish();
};

constexpr UINT kHiddenMusicDialogTemplate = IDD_HIDDEN_MUSIC;
enum : int {
    kHiddenMusicFirstRadio = 50184,
    kHiddenMusicSecondRadio = 50185,
};

class SCHiddenMusicDialog : public SCStavioDialog {
public:
    explicit SCHiddenMusicDialog(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
};

// The last answer of the hidden-music question: whether the first choice
// was taken. Process-wide, off until answered.
bool GetHiddenMusicChoice();
void SetHiddenMusicChoice(bool first);
