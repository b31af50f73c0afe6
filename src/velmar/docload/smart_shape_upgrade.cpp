// The upgrade steps that bring smart shapes of older documents to the
// current 92-byte form.
#include "velmar/docload/upgrade_notice.h"
#include "velmar/docload/upgrade_options_baselines.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/entry/smart_shape.h"

// Shapes stored before note ids, line styles and flag2 existed.
void ClearSmartShapeExtraWords()
{
    UpgradeSmartShapesFromForm76();
}

// Shapes stored before the lyric ends existed; the lyric placement options
// of that time come along.
void ClearSmartShapeTailBytes()
{
    StepUpgradeProgress();
    UpgradeSmartShapesFromForm84();
    SetLyricExtensionPlacementDefault();
}
