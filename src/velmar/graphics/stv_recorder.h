// StvRecorder: lets a piece drawn outside a page redraw reach the music
// view's display list. On screen output, while no list records, the music
// view's list records for the life of the recorder; a list that records
// already is left alone. The Begin/End form brackets a recording
// explicitly and can tell which drawn objects it added.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"

class DISPLIST;

class StvRecorder {
public:
    StvRecorder();
    // A recorder that waits for Begin.
    struct Deferred {};
    explicit StvRecorder(Deferred) {}
    ~StvRecorder();
    StvRecorder(const StvRecorder&) = delete;
    StvRecorder& operator=(const StvRecorder&) = delete;

    bool Started() const { return started != nullptr; }

    // Starts recording the screen display list at the current view percent
    // (unless it records already) and remembers its record count.
    void Begin();
    // Stops a recording this recorder started.
    void End();
    // End, then appends the id of every drawn object whose records were
    // added since Begin.
    void EndAndCollect(STVLIST<uint32_t>& objects);

private:
    DISPLIST* started = nullptr;
    int32_t firstRecord = 0;
};
