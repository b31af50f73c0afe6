/*
 * Edits the curve resolution and the line measurements of the document through snapshots of type
 * Record. FromDocument takes a snapshot, FillControls shows it, and ReadControls turns the typed
 * texts back into one without disturbing values the user left alone. The resolution field and its
 * three preset buttons follow each other while the page is open. OnOK compares the result with a
 * fresh snapshot and writes only the differences, as one undoable edit.
 */
#include "stv/options/lines_curves_page.h"

#include <algorithm>
#include <cmath>

#include "stv/options/option_record_words.h"
#include "velmar/db/undo_edit.h"
#include "velmar/options/curve_resolution.h"
#include "velmar/options/document_options.h"
#include "win32/winuser.h"

IMPLEMENT_DYNCREATE(SCLinesAndCurves, SCStvOptionPropertyPage)

namespace {

constexpr int32_t kLinesFieldUnit = 0;
// StoreChangesFrom and SameAs must use the same tolerance; otherwise OnOK could open an undo edit
// for a difference that is then not written.
constexpr double kFloatTolerance = 1.1920928955078125e-07;  // 2^-23

// The records the page's values live in (cmper -2).
constexpr OptionWordAt kEnclosureWidthWord{41, 0, 3};
constexpr OptionWordAt kStaffLineWidthWord{72, 0, 5};
constexpr OptionWordAt kLineValue3Word{73, 0, 0};
constexpr OptionWordAt kLineValue4Word{73, 0, 1};
constexpr OptionWordAt kLineValue5Word{73, 0, 2};
constexpr OptionWordAt kLedgerLeftWord{15, 0, 2};
constexpr OptionWordAt kLedgerRightWord{15, 0, 3};
// The float, times 10000, high word first.
constexpr OptionWordAt kLineValue6High{111, 0, 0};
constexpr OptionWordAt kLineValue6Low{111, 0, 1};

float LoadStoredFloat()
{
    // Both words are taken as uint16_t, since a negative low word would otherwise set all bits of
    // the high word when the two are joined.
    const uint32_t high = uint16_t(LoadOptionWord(kLineValue6High));
    const uint32_t low = uint16_t(LoadOptionWord(kLineValue6Low));
    return float(int32_t((high << 16) | low)) / 10000.0f;
}

void StoreFloat(float value)
{
    // 7.0 becomes 70000 and is stored as the words 1 and 4464; -1.5 becomes -15000 and is stored
    // as -1 and -15000.
    const int32_t stored = int32_t(double(value) * 10000.0);
    StoreOptionWord(kLineValue6High, int16_t(uint32_t(stored) >> 16));
    StoreOptionWord(kLineValue6Low, int16_t(uint32_t(stored) & 0xFFFF));
}

}  // namespace

SCLinesAndCurves::Record SCLinesAndCurves::Record::FromDocument()
{
    Record r;
    r.resolution = GetCurveResolution();
    r.enclosureWidth = LoadOptionWord(kEnclosureWidthWord);
    r.staffLineWidth = LoadOptionWord(kStaffLineWidthWord);
    r.value3 = LoadOptionWord(kLineValue3Word);
    r.value4 = LoadOptionWord(kLineValue4Word);
    r.value5 = LoadOptionWord(kLineValue5Word);
    r.ledgerLeft = LoadOptionWord(kLedgerLeftWord);
    r.ledgerRight = LoadOptionWord(kLedgerRightWord);
    r.value6 = LoadStoredFloat();
    return r;
}

// Compares with `was` value by value, so that words nobody changed are not written again. The
// resolution has a setter of its own instead of an option word.
void SCLinesAndCurves::Record::StoreChangesFrom(const Record& was) const
{
    if (resolution != was.resolution)
        SetCurveResolution(resolution);
    const auto store = [](OptionWordAt at, int16_t value, int16_t old) {
        if (value != old)
            StoreOptionWord(at, value);
    };
    store(kEnclosureWidthWord, enclosureWidth, was.enclosureWidth);
    store(kStaffLineWidthWord, staffLineWidth, was.staffLineWidth);
    store(kLineValue3Word, value3, was.value3);
    store(kLineValue4Word, value4, was.value4);
    store(kLineValue5Word, value5, was.value5);
    store(kLedgerLeftWord, ledgerLeft, was.ledgerLeft);
    store(kLedgerRightWord, ledgerRight, was.ledgerRight);
    if (std::fabs(double(value6) - double(was.value6)) > kFloatTolerance)
        StoreFloat(value6);
}

bool SCLinesAndCurves::Record::SameAs(const Record& o) const
{
    return resolution == o.resolution && enclosureWidth == o.enclosureWidth && staffLineWidth == o.staffLineWidth &&
           value3 == o.value3 && value4 == o.value4 && value5 == o.value5 && ledgerLeft == o.ledgerLeft &&
           ledgerRight == o.ledgerRight && std::fabs(double(value6) - double(o.value6)) <= kFloatTolerance;
}

SCLinesAndCurves::SCLinesAndCurves() : SCStvOptionPropertyPage(kLinesCurvesPageTemplate, 0) { LoadFromOptions(); }

void SCLinesAndCurves::LoadFromOptions() { m_record = Record::FromDocument(); }

int SCLinesAndCurves::PresetButtonFor(int32_t resolution)
{
    // A resolution between two presets lights the button of the larger one: 16 gives the 16
    // button, 17 to 32 the 32 button, and 33 or more the 64 button.
    if (resolution <= 16)
        return kCurvePreset16Radio;
    if (resolution <= 32)
        return kCurvePreset32Radio;
    return kCurvePreset64Radio;
}

void SCLinesAndCurves::FillControls()
{
    const Record& r = m_record;
    CheckRadio(kCurvePreset64Radio, kCurvePreset32Radio, PresetButtonFor(r.resolution));
    SetItemUShort(kCurveResolutionField, uint16_t(r.resolution));
    // Its reading holds the resolution to its limits, a typed minus included.
    LeaveItemRangeToOK(kCurveResolutionField);
    SetItemMeasurementFixed(kEnclosureWidthField, r.enclosureWidth, kLinesFieldUnit);
    SetItemMeasurementFixed(kStaffLineWidthField, r.staffLineWidth, kLinesFieldUnit);
    SetItemMeasurementFixed(kLineValue3Field, r.value3, kLinesFieldUnit);
    SetItemMeasurementShort(kLineValue4Field, r.value4, kLinesFieldUnit);
    SetItemMeasurementShort(kLineValue5Field, r.value5, kLinesFieldUnit);
    SetItemMeasurementShort(kLedgerLeftField, r.ledgerLeft, kLinesFieldUnit);
    SetItemMeasurementShort(kLedgerRightField, r.ledgerRight, kLinesFieldUnit);
    SetItemMeasurement(kLineValue6Field, r.value6, kLinesFieldUnit);
    // A text can round or limit the value it shows. So the values filled in are kept together with
    // what the controls read back to before the user touches them. This has to follow the last Set
    // call, or the reading would be of older texts.
    m_filled = r;
    m_untouched = ReadTyped();
}

void SCLinesAndCurves::ReadControls()
{
    Record r = ReadTyped();
    // A reading equal to the untouched one means the field was left alone, and the value it was
    // filled from is kept instead. A stored resolution above m_highest, for example, reads back as
    // m_highest, yet stays as stored unless another number is typed.
    const auto keep = [](auto& value, const auto& untouched, const auto& filled) {
        if (value == untouched)
            value = filled;
    };
    keep(r.resolution, m_untouched.resolution, m_filled.resolution);
    keep(r.enclosureWidth, m_untouched.enclosureWidth, m_filled.enclosureWidth);
    keep(r.staffLineWidth, m_untouched.staffLineWidth, m_filled.staffLineWidth);
    keep(r.value3, m_untouched.value3, m_filled.value3);
    keep(r.value4, m_untouched.value4, m_filled.value4);
    keep(r.value5, m_untouched.value5, m_filled.value5);
    keep(r.ledgerLeft, m_untouched.ledgerLeft, m_filled.ledgerLeft);
    keep(r.ledgerRight, m_untouched.ledgerRight, m_filled.ledgerRight);
    keep(r.value6, m_untouched.value6, m_filled.value6);
    m_record = r;
}

SCLinesAndCurves::Record SCLinesAndCurves::ReadTyped()
{
    Record r;
    // Read as a signed number, so that a typed minus gives the lower limit.
    const int32_t typed = GetItemShort(kCurveResolutionField);
    const int32_t read = typed < 0 ? m_lowest : int32_t(GetItemUShort(kCurveResolutionField));
    // std::clamp needs m_lowest to be no greater than m_highest, and both have to fit into
    // int16_t.
    r.resolution = int16_t(std::clamp(read, m_lowest, m_highest));
    r.enclosureWidth = int16_t(GetItemMeasurementFixed(kEnclosureWidthField, kLinesFieldUnit));
    r.staffLineWidth = int16_t(GetItemMeasurementFixed(kStaffLineWidthField, kLinesFieldUnit));
    r.value3 = int16_t(GetItemMeasurementFixed(kLineValue3Field, kLinesFieldUnit));
    r.value4 = GetItemMeasurementShort(kLineValue4Field, kLinesFieldUnit);
    r.value5 = GetItemMeasurementShort(kLineValue5Field, kLinesFieldUnit);
    r.ledgerLeft = GetItemMeasurementShort(kLedgerLeftField, kLinesFieldUnit);
    r.ledgerRight = GetItemMeasurementShort(kLedgerRightField, kLinesFieldUnit);
    r.value6 = float(GetItemMeasurement(kLineValue6Field, kLinesFieldUnit));
    return r;
}

void SCLinesAndCurves::ResolutionTyped()
{
    // EN_CHANGE also arrives when code sets the text. It counts as typing only once the page is
    // initialised and while PresetClicked is not writing the field.
    if (!m_initialised || m_suppress)
        return;
    CheckRadio(kCurvePreset64Radio, kCurvePreset32Radio, PresetButtonFor(GetItemUShort(kCurveResolutionField)));
    MarkChanged();
}

void SCLinesAndCurves::PresetClicked(int button)
{
    const int32_t preset = button == kCurvePreset16Radio ? m_presets[0]
                           : button == kCurvePreset32Radio ? m_presets[1]
                                                           : m_presets[2];
    // The number in the field decides, not the lit button: 20 lights the 32 button, and a click on
    // that button still replaces the 20 with m_presets[1].
    if (!m_initialised || GetItemUShort(kCurveResolutionField) == preset)
        return;
    m_suppress = 1;
    SetItemUShort(kCurveResolutionField, uint16_t(preset));
    m_suppress = 0;
    // Needed here because ResolutionTyped, which marks the page for typed numbers, was held back
    // by m_suppress.
    MarkChanged();
}

LRESULT SCLinesAndCurves::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        const int item = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (item == kCurveResolutionField && code == EN_CHANGE) {
            ResolutionTyped();
            return 0;
        }
        if (code == BN_CLICKED &&
            (item == kCurvePreset16Radio || item == kCurvePreset32Radio || item == kCurvePreset64Radio)) {
            PresetClicked(item);
            return 0;
        }
    }
    return SCStvOptionPropertyPage::WindowProc(message, wParam, lParam);
}

void SCLinesAndCurves::OnOK()
{
    // Compares values instead of asking m_changed, so a change that was typed and taken back makes
    // no undo step. m_record must already hold what the controls say, as ReadControls is not
    // called here.
    if (m_record.SameAs(Record::FromDocument())) {
        m_changed = 0;
        SCStvPropertyPage::OnOK();
        return;
    }
    // Comes before StartUndoEdit, so that what it writes is not part of the edit.
    SaveDocumentOptions();
    StartUndoEdit(kLinesCurvesPageUndo, 0, 0, nullptr, 0, nullptr);
    // The document is read again here, so the differences are taken against its state at the start
    // of the edit.
    m_record.StoreChangesFrom(Record::FromDocument());
    SaveDocumentOptions();
    LoadDocumentOptions();
    SaveDocumentOptions();
    EndUndoEdit(1, 0);
    m_changed = 0;
    SCStvPropertyPage::OnOK();
}
