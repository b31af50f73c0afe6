// StObjectMarker: brackets what is drawn inside it with an object marker of
// a kind in the display list being recorded, gives the marker's reference
// to the report object that owns it and records the end marker when the
// scope ends.
#pragma once

#include <cstdint>

class Report_Object;

// Object kinds of the page drawer.
enum : int32_t {
    kObjectMarkerBracket = 30,
    kObjectMarkerGroupName = 36,
    kObjectMarkerPageText = 49,
    kObjectMarkerStaffName = 54,
};

class StObjectMarker {
public:
    StObjectMarker(int32_t kind, Report_Object* owner);
    ~StObjectMarker();
    StObjectMarker(const StObjectMarker&) = delete;
    StObjectMarker& operator=(const StObjectMarker&) = delete;

    // The marker's display-list reference; -1 while no list records.
    int32_t GetReference() const { return reference; }

private:
    int32_t reference = -1;
};
