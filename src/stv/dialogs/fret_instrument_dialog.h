// The fret instrument dialogs: SCFretInstDlg creates, renames, duplicates,
// deletes and edits the document's fret instruments (frets, strings, the
// open pitch of each string, diatonic frets, the default instrument);
// SCDiatonicInstDlg edits an instrument's diatonic step text; and
// FretInstrumentCombo is the instrument chooser other dialogs embed.
//
// The instrument dialog works on one instrument at a time and stores it,
// as its own undo step, whenever the user leaves it (switching, new,
// duplicate, default, OK). A new or duplicated instrument has id 0 until it
// is stored. Cancel stores nothing more.
// UI thread only.
#pragma once

#include <cstdint>

#include "stv/ui/dlg_value_combo.h"
#include "stv/ui/sc_stavio_dialog.h"
#include "velmar/layout/fret_instrument.h"
#include "resources/resource_ids.h"

constexpr UINT kFretInstrumentDialogTemplate = IDD_FRET_INSTRUMENT;
constexpr UINT kDiatonicStepsDialogTemplate = IDD_DIATONIC_STEPS;

enum : int {
    kFretInstDeleteButton = 61103,
    kFretInstDuplicateButton = 61104,
    kFretInstListenButton = 61105,
    kFretInstNameCombo = 61106,
    kFretInstNewButton = 61107,
    kFretInstFretsField = 61108,
    kFretInstStringsField = 61109,
    kFretInstPlayAllButton = 61110,
    kFretInstDiatonicCheck = 61111,
    kFretInstClefButton = 61112,
    kFretInstDiatonicEditButton = 61113,
    kFretInstDefaultButton = 61114,
    kFretInstWideItemA = 61120,
    kFretInstWideItemB = 61121,
    kFretInstAnchorTwelve = 61122,
    kFretInstAnchorAll = 61123,
    kDiatonicStepsField = 61124,
    kFretInstSizeMarker = 32001,
    // Every string row has three items of its own; the string follows from
    // the id: base + string - 1.
    kFretInstPitchFieldBase = 61200,
    kFretInstPlayButtonBase = 61230,
    kFretInstRowLabelBase = 61260,
};

// Resource texts and undo texts of the instrument dialog.
constexpr int kFretInstListenCaptionId = IDS_FRET_INST_LISTEN_CAPTION;
constexpr int kFretInstrumentUndoId = IDS_FRET_INSTRUMENT_UNDO;
// The gap between the last row's anchor and the size marker.
constexpr int kFretInstMarkerGap = 20;

class SCDiatonicInstDlg : public SCStavioDialog {
public:
    explicit SCDiatonicInstDlg(CWnd* parent = nullptr);

    // Up to 255 characters are taken; a longer text is cut to 255.
    void SetText(const char* text);
    // Copied when it fits the buffer; else the overflow is reported and
    // nothing is copied (false).
    bool GetText(char* buffer, size_t size) const;

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    char m_text[kDiatonicStepTextLimit + 1] = {};
};

class SCFretInstDlg : public SCStavioDialog {
public:
    explicit SCFretInstDlg(CWnd* parent = nullptr);
    ~SCFretInstDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // Before running: open on this instrument when it exists.
    void OpenOn(uint16_t instrumentId)
    {
        m_currentId = instrumentId;
        m_openOnCallersId = 1;
    }
    // After OK: the instrument the dialog ended on.
    uint16_t GetCurrentId() const { return m_currentId; }
    const FretInstrument& GetInstrument() const { return m_instrument; }
    int16_t GetRowsShown() const { return m_rowsShown; }
    int16_t GetSelectedString() const { return m_selectedString; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void StoreCurrent();
    void FillNameCombo();
    void LoadControls();
    void ShowStringRows(int32_t rows);
    void SelectString(int32_t string);
    void DeleteCurrent();
    void DuplicateCurrent();
    void NewInstrument();
    void ListenForPitch();
    void SwitchTo(uint16_t instrumentId);
    void ReadFrets();
    void ReadStrings();
    void ReadStringPitch(int32_t string);
    void DiatonicChecked();
    // Runs the step dialog on the instrument's steps; true on OK.
    bool EditDiatonicSteps();
    void PlayStrings(int32_t first, int32_t last);

    DlgValueCombo m_names;
    uint16_t m_currentId = 0;
    FretInstrument m_instrument;
    int16_t m_rowsShown = kMaxFretStrings;
    uint8_t m_openOnCallersId = 0;
    int16_t m_selectedString = 0;
};

// The instrument chooser of an embedding dialog: a combo box of the stored
// instruments (value = id) and the dialog's button that edits them.
class FretInstrumentCombo {
public:
    void Attach(HWND dialog, int item, uint16_t value);
    void Refill();
    // The current value becomes the selected item's.
    void ReadSelection();
    // Runs the instrument dialog on the selected instrument; on OK the
    // value becomes the instrument it ended on. Refilled either way.
    void EditInstruments();
    uint16_t GetValue() const { return m_value; }

private:
    DlgValueCombo m_combo;
    HWND m_dialog = nullptr;
    int m_item = 0;
    uint16_t m_value = 0;
};
