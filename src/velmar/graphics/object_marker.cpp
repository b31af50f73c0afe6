#include "velmar/graphics/object_marker.h"

#include "stv/reports/report_objects.h"

// No display list records yet (display_list_recording.h): the marker has no
// reference and the report learns that.
StObjectMarker::StObjectMarker(int32_t, Report_Object* owner)
{
    if (owner)
        owner->displayListRef = reference;
}

StObjectMarker::~StObjectMarker() = default;
