/*
 * Draws or measures a key signature: naturals cancelling the previous key where the options and
 * the two keys call for them, then the new key's accidentals. DrawKeySig first decides on the
 * cancellation, then moves x through spaces and glyphs, and finally hands a report to the staff
 * tracker. KeySigDrawing opens the marker, font and bounds frame on first need, and
 * KeySigStaffScale converts positions while glyphs are placed. Measuring takes the same path
 * without marker, frame or report, so x advances by the same steps.
 */
#include "velmar/measuredraw/draw_key_sig.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "velmar/options/key_signature_options.h"
#include "velmar/reports/signature_reports.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/records/key_format.h"
#include "velmar/measuredraw/key_glyphs.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/fontspec.h"

namespace {

// Key codes from here on name a format that defines all its accidentals.
constexpr uint16_t kKeySigFormatCodes = 0x4000;
constexpr int32_t kKeySigBoundsKind = 30;
constexpr int32_t kKeySigMusicFontKind = 1;

bool KeySigIsFormatKey(uint16_t code)
{
    return code >= kKeySigFormatCodes;
}

// The signed accidental count of a code; a format key's whole code.
int32_t KeySigSignedCount(uint16_t code)
{
    return KeySigIsFormatKey(code) ? int32_t(code) : int32_t(int8_t(code & 0xFF));
}

// The sides are inverted (y grows upward, so top starts lowest), which lets min and max take over
// the first real value without a special case.
ERECT KeySigEmptyRect()
{
    return ERECT{INT_MAX, INT_MIN, INT_MIN, INT_MAX};
}

// Matches the untouched start values alone: a rectangle with just left and right set already
// counts as filled.
bool KeySigRectIsEmpty(const ERECT& r)
{
    return r.left == INT_MAX && r.top == INT_MIN && r.right == INT_MIN && r.bottom == INT_MAX;
}

// What a key signature opens once it draws: the marker, the music font and
// the drawn-bounds frame; all closed or put back when it ends.
class KeySigDrawing {
public:
    explicit KeySigDrawing(bool drawing) : drawing(drawing) {}
    // The font goes back before the marker ends, because members are destroyed after this body.
    ~KeySigDrawing()
    {
        if (fontSaved)
            SetDrawFont(savedFont);
    }
    KeySigDrawing(const KeySigDrawing&) = delete;
    KeySigDrawing& operator=(const KeySigDrawing&) = delete;

    // May be called twice, for the cancellation and again for the accidentals; the guards make the
    // second call do nothing, so both share one marker and one frame. The font is set when
    // measuring too, since glyph widths depend on it.
    void Open(Key_Sig_Object* report)
    {
        if (drawing && !marker) {
            marker.emplace(kObjectMarkerKeySig, report);
            report->displayObjectId = marker->GetObjectId();
            frame.Begin(kKeySigBoundsKind);
        }
        if (!fontSaved) {
            if (EGraphicsContext* context = GlobalGState.GetCurrentContext()) {
                savedFont = context->fontState.font;
                fontSaved = true;
                FONTSPEC music{0, 0, 0};
                music.SetFromDefault(kKeySigMusicFontKind);
                SetDrawFont(music);
            }
        }
    }
    bool Marked() const { return marker.has_value(); }
    ERECT CloseFrame()
    {
        if (!marker)
            return KeySigEmptyRect();
        EndDrawBounds(frame, true);
        return frame.GetRect();
    }

private:
    bool drawing;
    std::optional<StObjectMarker> marker;
    DrawBounds frame;
    FONTSPEC savedFont{0, 0, 0};
    bool fontSaved = false;
};

// Positions divided by the staff's size while its glyphs are placed, with
// the scale set to match; the scale comes back when it ends.
class KeySigStaffScale {
public:
    // The old scale is kept before the new one is set. At 50 percent, In turns x 200 into 400,
    // which the halved scale puts back at 200, and Out turns 400 into 200.
    explicit KeySigStaffScale(int32_t percent) : percent(percent)
    {
        if (Scaled()) {
            kept.emplace();
            GlobalGState.SetScale(float(double(kept->Get().uniform) * percent / 100.0), false, true);
        }
    }
    // A percent of 0 or less counts as unscaled, which also keeps In from dividing by zero.
    bool Scaled() const { return percent != 100 && percent > 0; }
    int32_t In(int32_t v) const { return Scaled() ? RoundHalfAwayToInt32(double(v) * 100.0 / percent) : v; }
    int32_t Out(int32_t v) const { return Scaled() ? RoundHalfAwayToInt32(double(v) * percent / 100.0) : v; }

private:
    int32_t percent;
    std::optional<StGStateScales> kept;
};

}  // namespace

// The low byte is a signed count and the high byte the mode: 0x0002 to 0x0003 shows, while 0x0002
// to 0x0102 shows only with the redisplay option. A change from or to a format key shows
// regardless.
bool KeyChangeShows(uint16_t newKey, uint16_t previousKey)
{
    if (newKey == previousKey)
        return false;
    return GetKeySigDrawOptions().keyRedisplayOnModeChange || KeySigIsFormatKey(newKey) ||
           KeySigIsFormatKey(previousKey) || int8_t(newKey & 0xFF) != int8_t(previousKey & 0xFF);
}

int32_t DrawKeySig(const KeySpec& key, int32_t clef, uint16_t previousKey, int16_t staff, int16_t measure,
                   bool previousMeasure, int32_t x, int32_t y, bool measureOnly, bool atSystemStart, int32_t percent,
                   bool* drawn, int32_t lineSpacing, int32_t trackerIndex, ERECT* extent)
{
    const KeySigDrawOptions& options = GetKeySigDrawOptions();
    GState& state = GlobalGState;
    if (drawn)
        *drawn = false;
    if (!state.GetCurrentContext())
        measureOnly = true;
    ERECT keyExtent = KeySigEmptyRect();
    ERECT cancelExtent = KeySigEmptyRect();
    const float fontScaling = state.fontScaling;
    // Multiplies the scaling already in force. There is no return between here and the line that
    // puts it back, and an early one would leave later text at the wrong size.
    state.SetFontScaling(float(double(percent) * fontScaling / 100.0), false);

    const uint16_t newKey = uint16_t(key.keyCode);
    const int32_t newCount = KeySigSignedCount(newKey);
    const int32_t previousCount = KeySigSignedCount(previousKey);
    const bool formatInvolved = KeySigIsFormatKey(newKey) || KeySigIsFormatKey(previousKey);
    const bool modeChanged = !formatInvolved && (newKey >> 8) != (previousKey >> 8);
    const bool newHasAccidentals = key.accidentalCount > 0;
    bool cancel = false;
    if (atSystemStart) {
        if (options.keyCancelAtSystemStart) {
            if (!newHasAccidentals)
                cancel = newCount != previousCount;
            else
                cancel = options.keyCancelOutgoing &&
                         (formatInvolved || (modeChanged && options.keyRedisplayOnModeChange));
        }
    } else if (!newHasAccidentals) {
        // With no accidentals of its own, the new key can be seen only through naturals, so
        // keyCancelOutgoing is not asked. Equal counts, such as 0x0000 to 0x0100, leave nothing to
        // cancel.
        cancel = newCount != previousCount;
    } else if (!modeChanged || options.keyRedisplayOnModeChange) {
        cancel = options.keyCancelOutgoing;
    } else {
        cancel = options.keyCancelOutgoing && newCount != previousCount;
    }

    // Declared before the drawing object so that it outlives the marker opened for it.
    Key_Sig_Object report;
    report.staff = staff;
    report.measure = measure;
    report.previousMeasure = previousMeasure ? measure : int16_t(0);
    KeySigDrawing drawing(!measureOnly);
    bool accidentalsFollow = false;
    // The choice above can ask for a cancellation even when the key stays the same; this test
    // stops it.
    if (cancel && previousKey != newKey) {
        drawing.Open(&report);
        if (drawn)
            *drawn = true;
        x += options.keySpaceBefore;
        {
            // Ends with this block: the accidentals set up a scale of their own, and two nested
            // ones at 50 percent would give 25.
            KeySigStaffScale scale(percent);
            ERECT bounds{};
            const int32_t after = DrawKeyCancellation(newKey, previousKey, scale.In(x), scale.In(y), clef, measureOnly,
                                                      lineSpacing, &bounds);
            x = scale.Out(after);
            if (bounds.right > bounds.left) {
                cancelExtent = bounds;
                cancelExtent.left = scale.Out(bounds.left / 64) * 64;
                cancelExtent.right = x * 64;
            }
        }
        if (newHasAccidentals) {
            x += options.keySpaceAfterCancel;
            accidentalsFollow = true;
        } else {
            // With naturals alone, the key's extent is a line of no width at their end, before the
            // closing space; top and bottom come from the cancellation when the two are joined.
            keyExtent.left = keyExtent.right = x * 64;
            x += options.keySpaceAfter;
        }
    } else if (newHasAccidentals) {
        x += options.keySpaceBefore;
        if (drawn)
            *drawn = true;
        accidentalsFollow = true;
    }

    if (accidentalsFollow) {
        drawing.Open(&report);
        keyExtent.left = x * 64;
        // A clef outside the table is treated as clef 0, which keeps the index into clefOctave in
        // range.
        const int32_t clefIndex = clef >= 0 && clef < kKeyClefCount ? clef : 0;
        const int32_t clefBase = GetClefBasePosition(clefIndex);
        KeySigStaffScale scale(percent);
        int32_t scaledX = scale.In(x);
        const int32_t scaledY = scale.In(y);
        int32_t end = scaledX;
        for (int32_t i = 1; i <= key.accidentalCount; ++i) {
            const KeySigAccidental* row = key.GetAccidentalRow(i);
            if (!row)
                continue;
            const int32_t position = clefBase + row->clefOctave[clefIndex] * key.diatonicSteps + row->step;
            // Positions count half spaces. With base -4, octave 1, 7 steps and step 2 the position
            // is 5, and a spacing of 24 gives 60; multiplying before halving keeps the odd half
            // space.
            const int32_t glyphY = lineSpacing * position / 2 + scaledY;
            int32_t top = 0;
            int32_t bottom = 0;
            scaledX = DrawKeyAccidental(row->alteration, scaledX, 0, glyphY, 1, measureOnly, false, true, key, &top,
                                        &bottom, nullptr, nullptr, nullptr);
            keyExtent.top = std::max(keyExtent.top, top * 64);
            keyExtent.bottom = std::min(keyExtent.bottom, bottom * 64);
            // Taken before the gap is added, so the last accidental has none behind it: three
            // glyphs 20 wide with gaps of 4 end at 68, not 72.
            end = scaledX;
            scaledX += options.keyAccidentalSpace;
        }
        x = scale.Out(end);
        keyExtent.right = x * 64;
        x += options.keySpaceAfter;
    }

    state.SetFontScaling(fontScaling, false);
    const ERECT frame = drawing.CloseFrame();
    // A report needs an opened marker, so measuring, or a key that shows nothing, leaves the
    // tracker alone.
    if (drawing.Marked() && staff != 0 && measure != 0) {
        if (IMTREPORTLIST* list = GetCurrentTrackerList(); list && trackerIndex >= 0) {
            report.SetBoundsFromFixedRect(frame);
            list->AddKeySigReport(trackerIndex, report);
        }
    }
    // If nothing was shown, the caller receives the inverted empty rectangle, not zeros, and must
    // test for it before using the sides.
    if (extent) {
        *extent = keyExtent;
        if (!KeySigRectIsEmpty(cancelExtent)) {
            if (KeySigRectIsEmpty(*extent)) {
                *extent = cancelExtent;
            } else {
                extent->left = std::min(extent->left, cancelExtent.left);
                extent->right = std::max(extent->right, cancelExtent.right);
                extent->top = std::max(extent->top, cancelExtent.top);
                extent->bottom = std::min(extent->bottom, cancelExtent.bottom);
            }
        }
    }
    return x;
}
