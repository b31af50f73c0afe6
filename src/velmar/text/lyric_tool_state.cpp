/*
 * Keeps the lyric tools' shared state in file-level variables behind plain getters and setters.
 * There is no locking and no checking of values, so a setter's value is what the next reader gets,
 * until a reset.
 */
#include "velmar/text/lyric_tool_state.h"

bool LyricShapeUpdateFlag = false;

namespace {

// A rawTextNum of 0 marks that nothing is being typed; no separate flag exists.
LyricAssign TypingTemplate;

struct LyricToolPlace {
    int32_t mode = 0;
    int16_t staff = 0;
    int16_t measure = 0;
    int32_t entry = 0;
    int16_t shapeId = 0;
    bool forwarding = false;
    int32_t shiftMethod = 0;
    // The one value here that does not start at zero or false.
    bool shiftRight = true;
};
LyricToolPlace Place;

}  // namespace

bool GetLyricTypingTemplate(LyricAssign* out)
{
    // Leaves the output untouched on false; a null output just asks whether something is being
    // typed.
    if (TypingTemplate.rawTextNum == 0)
        return false;
    if (out)
        *out = TypingTemplate;
    return true;
}

void SetLyricTypingTemplate(const LyricAssign* assign)
{
    TypingTemplate = assign ? *assign : LyricAssign();
}

int32_t GetLyricToolMode() { return Place.mode; }
void SetLyricToolMode(int32_t mode) { Place.mode = mode; }
int16_t GetLyricStaff() { return Place.staff; }
void SetLyricStaff(int16_t staff) { Place.staff = staff; }
int16_t GetLyricMeasure() { return Place.measure; }
void SetLyricMeasure(int16_t measure) { Place.measure = measure; }
int32_t GetLyricEntry() { return Place.entry; }
void SetLyricEntry(int32_t entry) { Place.entry = entry; }
int16_t GetCurrentLyricShapeId() { return Place.shapeId; }
void SetCurrentLyricShapeId(int16_t shapeId) { Place.shapeId = shapeId; }
bool IsForwardingToShapeTool() { return Place.forwarding; }
void SetForwardingToShapeTool(bool forwarding) { Place.forwarding = forwarding; }
int32_t GetShiftLyricsMethod() { return Place.shiftMethod; }
bool IsShiftLyricsRight() { return Place.shiftRight; }

void SetShiftLyricsOptions(int32_t method, bool right)
{
    Place.shiftMethod = method;
    Place.shiftRight = right;
}

void ResetLyricToolState()
{
    // Assigning a fresh object restores the initial values declared in the struct, so a new field
    // is reset too. LyricShapeUpdateFlag is not touched, as LyricShapeUpdateScope restores it.
    Place = LyricToolPlace();
    TypingTemplate = LyricAssign();
}
