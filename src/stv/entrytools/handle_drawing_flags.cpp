/*
 * Gives each field of the one shared SpecialHandleHooks object a named getter and a setter that
 * returns the old value. A caller can therefore switch a flag for one drawing pass and hand the
 * returned value back to the setter afterwards. The per-kind flags go through SetFlag and GetFlag,
 * while the drawing mode, layer and staff filter are written directly.
 */
#include "stv/entrytools/handle_drawing_flags.h"

#include "stv/entrytools/special_tool_handles.h"
#include "velmar/graphics/gstate.h"
#include "velmar/view/selection_list.h"

namespace {

// The flag is chosen by a pointer to member. The write goes through SetSpecialHandleFlag, not
// straight to the field, so that its handling of the edited layer takes effect.
bool SetFlag(bool SpecialHandleHooks::*flag, bool on)
{
    const bool previous = GetSpecialHandleHooks().*flag;
    SetSpecialHandleFlag(flag, on);
    return previous;
}

bool GetFlag(bool SpecialHandleHooks::*flag)
{
    return GetSpecialHandleHooks().*flag;
}

}  // namespace

// Written directly, so arming the hooks leaves the edited layer as it is.
bool SetDrawingModeFlag(bool on)
{
    SpecialHandleHooks& hooks = GetSpecialHandleHooks();
    const bool previous = hooks.armed;
    hooks.armed = on;
    return previous;
}
bool GetDrawingModeFlag() { return GetSpecialHandleHooks().armed; }

// Accessor and field names differ: the special tool flag is the note field, the MIDI tool flag is
// measure and the beam flag is primaryBeam.
bool SetSpecialToolHandleFlag(bool on) { return SetFlag(&SpecialHandleHooks::note, on); }
bool GetSpecialToolHandleFlag() { return GetFlag(&SpecialHandleHooks::note); }
bool SetMidiToolHandleFlag(bool on) { return SetFlag(&SpecialHandleHooks::measure, on); }
bool GetMidiToolHandleFlag() { return GetFlag(&SpecialHandleHooks::measure); }
bool SetAccidentalHandleFlag(bool on) { return SetFlag(&SpecialHandleHooks::accidental, on); }
bool GetAccidentalHandleFlag() { return GetFlag(&SpecialHandleHooks::accidental); }
bool SetStemHandleFlag(bool on) { return SetFlag(&SpecialHandleHooks::stem, on); }
bool GetStemHandleFlag() { return GetFlag(&SpecialHandleHooks::stem); }
bool SetCustomStemHandleFlag(bool on) { return SetFlag(&SpecialHandleHooks::customStem, on); }
bool GetCustomStemHandleFlag() { return GetFlag(&SpecialHandleHooks::customStem); }
bool SetBeamHandleFlag(bool on) { return SetFlag(&SpecialHandleHooks::primaryBeam, on); }
bool GetBeamHandleFlag() { return GetFlag(&SpecialHandleHooks::primaryBeam); }
bool SetSecondaryBeamHandleFlag(bool on) { return SetFlag(&SpecialHandleHooks::secondaryBeam, on); }
bool GetSecondaryBeamHandleFlag() { return GetFlag(&SpecialHandleHooks::secondaryBeam); }
bool SetBeamExtendHandleFlag(bool on) { return SetFlag(&SpecialHandleHooks::beamExtension, on); }
bool GetBeamExtendHandleFlag() { return GetFlag(&SpecialHandleHooks::beamExtension); }
bool SetBeamStemHandleFlag(bool on) { return SetFlag(&SpecialHandleHooks::beamStem, on); }
bool GetBeamStemHandleFlag() { return GetFlag(&SpecialHandleHooks::beamStem); }
bool SetDotHandleFlag(bool on) { return SetFlag(&SpecialHandleHooks::dot, on); }
bool GetDotHandleFlag() { return GetFlag(&SpecialHandleHooks::dot); }
bool SetTieHandleFlag(bool on) { return SetFlag(&SpecialHandleHooks::tie, on); }
bool GetTieHandleFlag() { return GetFlag(&SpecialHandleHooks::tie); }

// A layer outside -1 to 3 is ignored, yet the current one is still returned. After
// SetHandleLayer(4) the layer is unchanged, so restoring the returned value does no harm.
int16_t SetHandleLayer(int16_t layer)
{
    SpecialHandleHooks& hooks = GetSpecialHandleHooks();
    const int16_t previous = hooks.editedLayer;
    if (layer >= -1 && layer <= 3)
        hooks.editedLayer = layer;
    return previous;
}
int16_t GetHandleLayer() { return GetSpecialHandleHooks().editedLayer; }

// Shares the noteFilter field of the hooks. Unlike the layer, the value is stored unchecked.
int16_t SetHandleStaff(int16_t staff)
{
    SpecialHandleHooks& hooks = GetSpecialHandleHooks();
    const int16_t previous = int16_t(hooks.noteFilter);
    hooks.noteFilter = staff;
    return previous;
}
int16_t GetHandleStaff() { return int16_t(GetSpecialHandleHooks().noteFilter); }

// The record must not be null. The page offset belongs to the drawing state of the moment, so this
// has to be called while the page is being drawn.
void SetHandlePoint(uint32_t key, SELECTIONS* record, int32_t x, int32_t y)
{
    record->SetPosition(x + GlobalGState.pageXOffset, y, 0, 0);
    record->SetKey(key);
}
