/*
 * Answers plug-ins' questions about the current document and moves its view. Exported functions
 * translate between the plug-in's plain structures and the program's own region, key and note
 * types, then pass the work to the layout, record and view services. Note conversion shares one
 * cached key, which KeyFor builds on demand and ReleasePlugInKeptKey drops. Navigation goes
 * through GoToMeasure, which picks page or scroll movement from the current view mode.
 */
#include "stv/plugins/plugin_score_queries.h"

#include <memory>

#include "stv/ui/music_view_services.h"
#include "velmar/db/current_state.h"
#include "velmar/entry/beat_chart_cache.h"
#include "velmar/records/enote.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/note_keys.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/instused.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/mixer/instrument_list_refresh.h"
#include "velmar/options/document_options.h"
#include "velmar/plugins/plugin_call_guard.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/services/view_services.h"
#include "velmar/util/app_globals.h"
#include "velmar/records/eregion.h"
#include "velmar/records/layers.h"
#include "velmar/layout/view_mode.h"

namespace {

// Compared with the answer of GetInstFromSlot. SX_SlotToInst turns it into 0, so a plug-in does
// not receive 0x7FFF as a staff number.
constexpr int16_t kNoStaffInSlot = 0x7FFF;

// Plug-ins convert note after note in one key; the key is rebuilt only
// when the key code changes.
struct KeptKey {
    // Null means nothing is cached. The code alone cannot tell, because it starts at 0 and keeps
    // its old value after a release.
    std::unique_ptr<KeySpec> key;
    uint16_t code = 0;
};

KeptKey& TheKeptKey()
{
    static KeptKey kept;
    return kept;
}

// The returned reference lasts only until a call with a different code or a release, since both
// destroy the object behind it. Calls with codes 5, 5, 7 build two keys: the second reuses the
// first, and the third replaces it.
const KeySpec& KeyFor(uint16_t code)
{
    KeptKey& kept = TheKeptKey();
    if (!kept.key || kept.code != code) {
        kept.key = std::make_unique<KeySpec>(code);
        kept.code = code;
    }
    return *kept.key;
}

// The scroll argument matters in page view only; the other views always set the measure directly.
void GoToMeasure(int16_t measure, bool scroll)
{
    if (GetCurrentViewMode() == kPageViewMode)
        GoToPage(GetPageOfMeasure(measure), scroll);
    else
        SetScrollViewMeasure(measure, 1);
}

}  // namespace

const KeySpec* GetPlugInKeptKey()
{
    return TheKeptKey().key.get();
}

// Pointers from GetPlugInKeptKey and references from KeyFor dangle after this.
void ReleasePlugInKeptKey()
{
    TheKeptKey().key.reset();
}

extern "C" {

STVHOST_API int16_t SX_GetCurERegions(uint32_t* window, STVREGION* selection, STVREGION* wholeDocument, uint32_t)
{
    PlugInApiGuard guard(false);
    if (CurrentDocumentNumber == 0)
        return 0;
    HWND main = nullptr;
    EREGION chosen;
    EREGION all;
    // The regions are fetched into locals first, so each output may be null on its own. With a
    // document current, outputs are written even when the answer is 0, so 0 does not mean they
    // were left alone.
    const bool filled = GetSelectionForPlugIn(&main, &chosen, &all);
    if (window)
        *window = uint32_t(reinterpret_cast<uintptr_t>(main));
    if (selection)
        selection->CopyFrom(chosen);
    if (wholeDocument)
        wholeDocument->CopyFrom(all);
    return filled ? 1 : 0;
}

STVHOST_API void SX_SetCurERegion(const STVREGION* region, uint32_t)
{
    if (!region)
        return;
    EREGION made;
    made.CopyFrom(*region);
    made.MakeCurERegion();
}

STVHOST_API void SX_RedrawMusic(uint32_t, uint32_t)
{
    PlugInApiGuard guard(false);
    LoadDocumentOptions();
    UpdateDocumentViews(0);
    InvalidateBeatChartCache();
    RefreshInstrumentListModel();
}

STVHOST_API int16_t SX_GetShowLayer(int16_t layer, uint32_t)
{
    PlugInApiGuard guard(false);
    return IsLayerShown(layer, nullptr) ? 1 : 0;
}

STVHOST_API int32_t SX_GetMaxLayers(uint32_t)
{
    return kPlugInLayerCount;
}

STVHOST_API int16_t SX_SlotToInst(int16_t slot, int16_t iuList, uint32_t)
{
    PlugInApiGuard guard(false);
    INSTUSED item;
    const int16_t staff = GetInstFromSlot(uint16_t(iuList), slot, -1, &item);
    // Two cases become 0: a slot without a staff, and a slot whose item is not a staff although a
    // number came back.
    if (staff == kNoStaffInSlot || item.IsNonStaffSlot())
        return 0;
    return staff;
}

STVHOST_API int16_t SX_InstToSlot(int16_t staff, int16_t iuList, uint32_t)
{
    PlugInApiGuard guard(false);
    return GetSlotFromInst(uint16_t(iuList), staff, 0);
}

STVHOST_API int16_t SX_GetKeySig(int16_t measure, int16_t staff, int16_t transposed, int16_t* words, uint32_t)
{
    PlugInApiGuard guard(false);
    // The second word's address is formed only when the array exists, so a null array passes two
    // null pointers.
    return GetKeyAtStaffMeas(staff, measure, transposed != 0, words, nullptr, nullptr, words ? words + 1 : nullptr);
}

STVHOST_API int32_t SX_GetMeasureDuration(int16_t staff, int16_t measure, uint32_t)
{
    PlugInApiGuard guard(false);
    TIMESIG signature;
    if (!signature.SetForStaffMeasure(staff, measure))
        return 0;
    return signature.GetMeasureDuration();
}

STVHOST_API int16_t SX_NoteToMidi(const stvabi::EXNOTE* note, uint16_t keyCode, uint32_t)
{
    PlugInApiGuard guard(false);
    if (!note)
        return 0;
    const bool percussion = IsPercussionStaffMode();
    ENOTE made{0, 0};
    SetPitchWordFromMidiKey(&made, note->tcd, note->alteration, percussion, nullptr);
    // The flag's own bits under kNoteIdMask are dropped and the low five bits of noteID go in from
    // bit 16. A noteID of 3 adds 0x30000, and 33 wraps to 1.
    made.noteWord = (note->flag & ~uint32_t(kNoteIdMask)) | ((uint32_t(note->noteID) & 0x1F) << 16);
    // The context takes the same percussion setting as the pitch word above, so both conversions
    // treat the note alike.
    const PitchContext context(nullptr, percussion, false, 0);
    return NoteToMidiKey(&KeyFor(keyCode), made, context);
}

STVHOST_API void SX_ScrollTo(int16_t measure, int16_t staff, uint32_t)
{
    PlugInApiGuard guard(false);
    if (measure < 1 || measure > GetMeasureCount())
        return;
    if (staff <= 0) {
        GoToMeasure(measure, true);
        return;
    }
    // Index 0 is a valid find, hence the comparison with >= 0. A staff that already has a tracker
    // for this measure needs only the scroll.
    if (FindStaffTracker(staff, measure, nullptr) >= 0) {
        ScrollToMeasure(staff, measure, 0, nullptr, true, false, -1);
        return;
    }
    // Without a tracker the view moves to the measure first, then to the staff within it, and the
    // views are updated last, once both moves are done.
    GoToMeasure(measure, false);
    ScrollToMeasure(staff, measure, 0, nullptr, false, false, -1);
    LoadDocumentOptions();
    UpdateDocumentViews(0);
}

STVHOST_API int16_t SX_AnalyzeChord(const STVREGION* region, void* chord, int16_t* flag, uint32_t interfaceVersion)
{
    if (interfaceVersion < kPlugInChordAnalysisVersion || !region || !chord || !flag)
        return 0;
    PlugInApiGuard guard(false);
    return 0;
}

}  // extern "C"
