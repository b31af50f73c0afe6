// The staff attributes dialog: the stored attributes of one staff at a time
// (names, notation kind and font, hide mode, display flags, name positions,
// stem settings, line set-up and notehead shapes) on a working copy of its
// record. A combo and a spin step through the staves of the score; the
// staff being left is applied, as one undoable edit, before the next one is
// loaded. The stem settings have a dialog of their own. UI thread only.
#pragma once

#include <cstdint>
#include <span>

#include "stv/dialogs/staff_flag_box.h"
#include "stv/ui/dlg_value_combo.h"
#include "stv/ui/sc_stavio_dialog.h"
#include "velmar/layout/name_pos.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/fontspec.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int32_t kStaffAttributesTemplate = IDD_STAFF_ATTRIBUTES;
constexpr int32_t kStaffAttributesUndo = IDS_STAFF_ATTRIBUTES_UNDO;
constexpr int32_t kStaffAttributesUndoTool = STID_Staff;
constexpr int kStaffAttributesHideModeList = 50189;
constexpr int kStaffAttributesFullNamePosTitle = IDS_STAFF_ATTRIBUTES_FULL_NAME_POS_TITLE;
constexpr int kStaffAttributesAbbrevNamePosTitle = IDS_STAFF_ATTRIBUTES_ABBREV_NAME_POS_TITLE;
// The longest name the fields take.
constexpr int32_t kStaffAttributesNameSize = 97;

// Items of the dialog.
enum : int {
    kStaffAttrStaffCombo = 4,
    kStaffAttrSpin = 5,
    kStaffAttrFullName = 8,
    kStaffAttrFullNamePosCheck = 10,
    kStaffAttrFullNamePosButton = 11,
    kStaffAttrAbbrevName = 13,
    kStaffAttrAbbrevNamePosCheck = 15,
    kStaffAttrAbbrevNamePosButton = 16,
    kStaffAttrTranspositionCheck = 20,
    kStaffAttrBarlineBreakCheck = 25,
    kStaffAttrRepeatBreakCheck = 26,
    kStaffAttrMeasureRestsCheck = 27,
    kStaffAttrIgnoreKeyCheck = 28,
    kStaffAttrHiddenCheck = 29,
    kStaffAttrFlatBeamsCheck = 30,
    kStaffAttrOwnFontCheck = 33,
    kStaffAttrFontButton = 34,
    kStaffAttrShowClefsCheck = 38,
    kStaffAttrShowTextRepeatsCheck = 39,
    kStaffAttrShowKeySigsCheck = 40,
    kStaffAttrOptionB10Check = 42,
    kStaffAttrShowNameCheck = 45,
    kStaffAttrStemSetCheck = 46,
    kStaffAttrStemButton = 47,
    kStaffAttrShowTimeSigsCheck = 49,
    kStaffAttrNotationCheck = 52,
    kStaffAttrNotationButton = 53,
    kStaffAttrNoteheadsButton = 60,
    kStaffAttrCustomStaffButton = 61,
    kStaffAttrHideModeCombo = 67,
};

std::span<const StaffAttrFlagBox> StaffAttrFlagBoxes();

class StaffAttributesDialog {
public:
    // On the staves of the score's staff list, starting at the staff (the
    // first when it is not listed).
    explicit StaffAttributesDialog(int16_t staff = 0);

    static INT_PTR DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* data);

    bool LoadStaff(int32_t index);
    // Reads the dialog into the working record and stores the staff as one
    // undoable edit.
    void ApplyStaff();
    void SwitchToStaff(int32_t index);
    // The staff of the list's entry index + 1; 0 when there is none.
    int16_t StaffAtIndex(int32_t index) const;
    void ShowFlags();
    void ReadFlags();

    int32_t GetIndex() const { return m_index; }
    int16_t GetStaff() const { return m_staff; }
    const StaffSpec& GetSpec() const { return m_spec; }
    bool HasChanged() const { return m_changed != 0; }

private:
    bool Init(HWND dialog);
    bool OnCommand(int item, int code);
    void ApplyName(int field, bool fullName);
    void RewriteComboEntry();
    void SelectHideMode();
    void EditNotation();
    void EditStemSettings();
    void EditNoteShapes();
    void EditCustomStaff();
    void EditNamePosition(bool abbreviated);

    HWND m_dialog = nullptr;
    int32_t m_index = 0;
    uint16_t m_listId = 0;
    int16_t m_staff = 0;
    StaffSpec m_spec;
    StaffSpec m_loaded;
    NAMEPOS m_fullPos;
    NAMEPOS m_abbrevPos;
    NAMEPOS m_loadedFullPos;
    NAMEPOS m_loadedAbbrevPos;
    FONTSPEC m_noteFont{};
    FONTSPEC m_tabFont{};
    uint8_t m_wasPercussion = 0;
    uint8_t m_loadedClef = 0;
    uint8_t m_changed = 0;
    DlgValueCombo m_staves;
};

// From measure 1 on, the staff's frame holders that still hold the old
// clef take the new one, up to the first that holds another clef or a clef
// list; measures without a holder are passed over.
void PropagateFirstClef(int16_t staff, int16_t newClef, int16_t oldClef);

// Runs the dialog on the staff (the first staff of the score when it is not
// in the score's list); true when it closed with OK. `changed`, when given,
// tells whether a staff was stored (on OK, or on stepping to another staff).
bool RunStaffAttributesDialog(HWND parent, int16_t staff, bool* changed = nullptr);

constexpr UINT kStemSettingsTemplate = IDD_STEM_SETTINGS;
constexpr int kStemSettingsUnitList = 1004;

// Items of template 50446.
enum : int {
    kStemFromStaffRadio = 57292,
    kStemFromNoteRadio = 57293,
    kStemFirstModeRadio = 57294,
    kStemThirdModeRadio = 57295,
    kStemSecondModeRadio = 57296,
    kStemDistance52Field = 57297,
    kStemDistance48Field = 57298,
    kStemAboveLabel = 57299,
    kStemBelowLabel = 57300,
    kStemFromStaffLabel = 57301,
    kStemFromNoteLabel = 57302,
    kStemFromNoteheadCheck = 57303,
    kStemUnitCombo = 57304,
    kStemOffsetsCheck = 57305,
    kStemFixedLengthsCheck = 57306,
    kStemOffsetDownLabel = 57307,
    kStemOffsetUpLabel = 57308,
    kStemDistance68Field = 57309,
    kStemDistance64Field = 57310,
    kStemDistance60Field = 57311,
    kStemDistance56Field = 57312,
    kStemFixedDownLabel = 57313,
    kStemFixedUpLabel = 57314,
};

// A box of the stem settings and the bit of flag word C it stands for:
// set when the box (or the radio button) is checked. "From the staff" is
// the other radio button of "From the note".
struct StemSettingsBox {
    int item;
    uint16_t flag;
};
std::span<const StemSettingsBox> StemSettingsBoxes();

class SCStemSettingsDlg : public SCStavioDialog {
public:
    explicit SCStemSettingsDlg(CWnd* parent = nullptr);

    void Init(const StaffSpec& spec);
    void StoreInto(StaffSpec& spec) const;

    BOOL OnInitDialog() override;
    void OnOK() override;

    int32_t GetStemMode() const { return m_stemMode; }
    int32_t GetDistance(int index) const { return m_distances[index]; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ShowDistances();
    void ReadDistance(int field);
    void ApplyEnabling();
    void ApplyFromNoteItems();
    bool Has(uint16_t flag) const { return (m_flags & flag) != 0; }
    void ReadBox(int item);

    int32_t m_unit = 0;
    int32_t m_stemMode = 1;
    uint16_t m_flags = 0;  // the boxes' bits of flag word C
    int32_t m_distances[6] = {};
};
