/*
 * Keeps one shared set of hooks, built on first use; the getter returns a reference, so a later
 * set or clear shows through it.
 */
#include "velmar/shapes/smart_shape_feedback_hooks.h"

namespace {

SmartShapeFeedbackHooks& SmartShapeFeedbackSlots()
{
    static SmartShapeFeedbackHooks slots;
    return slots;
}

}  // namespace

const SmartShapeFeedbackHooks& GetSmartShapeFeedbackHooks()
{
    return SmartShapeFeedbackSlots();
}

void SetSmartShapeFeedbackHooks(const SmartShapeFeedbackHooks& hooks)
{
    SmartShapeFeedbackSlots() = hooks;
}

void ClearSmartShapeFeedbackHooks()
{
    SmartShapeFeedbackSlots() = SmartShapeFeedbackHooks();
}
