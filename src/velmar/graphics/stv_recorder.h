// StvRecorder: lets a piece drawn outside a page redraw reach the music
// view's display list. On screen output, while no list records, the music
// view's list records for the life of the recorder; a list that records
// already is left alone.
#pragma once

class DISPLIST;

class StvRecorder {
public:
    StvRecorder();
    ~StvRecorder();
    StvRecorder(const StvRecorder&) = delete;
    StvRecorder& operator=(const StvRecorder&) = delete;

    bool Started() const { return started != nullptr; }

private:
    DISPLIST* started = nullptr;
};
