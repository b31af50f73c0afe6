// The drag feedback of the smart-shape tool: while a shape is dragged the
// tool fills six slots (slur, line, hairpin, angled bend, curved bend, word
// extension) that the segment drawing calls for the matching kind of shape,
// and empties all six afterwards. Process-wide, user-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

// The points of a dragged segment the tool shows handles at (VVPU).
struct SmartShapeHandle {
    int32_t x = 0;
    int32_t y = 0;
};
using SmartShapeHandleList = std::vector<SmartShapeHandle>;

// Called with the shape id, the staff of its start end, the system number,
// the centre-shape key, the handle list and the hook context; the bend
// slots take the direction before the handle list.
using SmartShapeFeedbackHook = void (*)(uint16_t shapeId, int16_t staff, int16_t system, int32_t centreShapeKey,
                                        const SmartShapeHandleList& handles, void* context);
using SmartShapeBendFeedbackHook = void (*)(uint16_t shapeId, int16_t staff, int16_t system, int32_t centreShapeKey,
                                            int32_t direction, const SmartShapeHandleList& handles, void* context);

struct SmartShapeFeedbackHooks {
    SmartShapeFeedbackHook slur = nullptr;
    SmartShapeFeedbackHook line = nullptr;
    SmartShapeFeedbackHook hairpin = nullptr;
    SmartShapeBendFeedbackHook bendAngle = nullptr;
    SmartShapeBendFeedbackHook bendCurve = nullptr;
    SmartShapeFeedbackHook wordExtension = nullptr;
    void* context = nullptr;

    bool IsEmpty() const
    {
        return !slur && !line && !hairpin && !bendAngle && !bendCurve && !wordExtension;
    }
};

// The slots as they stand.
const SmartShapeFeedbackHooks& GetSmartShapeFeedbackHooks();
// Fills the slots before a dragged shape is drawn.
void SetSmartShapeFeedbackHooks(const SmartShapeFeedbackHooks& hooks);
// Empties all six slots and the context.
void ClearSmartShapeFeedbackHooks();

// Fills the slots for its lifetime and empties them at its end, however the
// drawing in between is left.
class ScopedSmartShapeFeedbackHooks {
public:
    explicit ScopedSmartShapeFeedbackHooks(const SmartShapeFeedbackHooks& hooks) { SetSmartShapeFeedbackHooks(hooks); }
    ~ScopedSmartShapeFeedbackHooks() { ClearSmartShapeFeedbackHooks(); }
    ScopedSmartShapeFeedbackHooks(const ScopedSmartShapeFeedbackHooks&) = delete;
    ScopedSmartShapeFeedbackHooks& operator=(const ScopedSmartShapeFeedbackHooks&) = delete;
};
