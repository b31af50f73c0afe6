// The six drag-feedback slots of the smart-shape tool.
#include <gtest/gtest.h>

#include "velmar/shapes/smart_shape_feedback_hooks.h"

namespace smart_shape_feedback_hooks_test {

namespace {

// Installs counting callbacks in the feedback slots through a scoped object, calls two of them,
// and checks that leaving the scope empties the slots and the context. Both callbacks add to one
// shared counter, which the test sets to 0 before it starts.
int g_feedbackCalls = 0;

void CountSlurFeedback(uint16_t, int16_t, int16_t, int32_t, const SmartShapeHandleList& handles, void* context)
{
    g_feedbackCalls += int(handles.size()) + (context ? 100 : 0);
}

void CountBendFeedback(uint16_t, int16_t, int16_t, int32_t, int32_t direction, const SmartShapeHandleList&, void*)
{
    g_feedbackCalls += direction;
}

}  // namespace

TEST(SmartShapeFeedbackHooksSlots, ScopedHooksAreCalledWhileSetAndAllSixEmptiedAfter)
{
    g_feedbackCalls = 0;
    int context = 0;
    SmartShapeFeedbackHooks hooks;
    hooks.slur = CountSlurFeedback;
    hooks.line = CountSlurFeedback;
    hooks.hairpin = CountSlurFeedback;
    hooks.bendAngle = CountBendFeedback;
    hooks.bendCurve = CountBendFeedback;
    hooks.wordExtension = CountSlurFeedback;
    hooks.context = &context;
    {
        ScopedSmartShapeFeedbackHooks scoped(hooks);
        const SmartShapeFeedbackHooks& set = GetSmartShapeFeedbackHooks();
        ASSERT_FALSE(set.IsEmpty());
        set.slur(1, 1, 1, 0, SmartShapeHandleList(2), set.context);
        set.bendCurve(1, 1, 1, 0, 5, SmartShapeHandleList(), set.context);
    }
    // The slur call adds 2 for its handles and 100 for the non-null context, and the bend call
    // adds its direction, 5: 2 + 100 + 5 = 107.
    EXPECT_EQ(g_feedbackCalls, 107);
    const SmartShapeFeedbackHooks& after = GetSmartShapeFeedbackHooks();
    EXPECT_TRUE(after.IsEmpty());
    EXPECT_EQ(after.context, nullptr);
}

}  // namespace smart_shape_feedback_hooks_test
