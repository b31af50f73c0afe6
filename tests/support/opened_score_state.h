// What a test that opens score windows leaves behind in the program-wide
// state: the standard fonts numbered for the scores' font tables, and the
// graphics state the windows drew with. Kept when the fixture is made and
// put back when it goes.
#pragma once

#include "velmar/options/default_fonts.h"
#include "velmar/graphics/gstate.h"

struct OpenedScoreState {
    StandardFontNumbers fonts;
    GState graphics = GlobalGState;

    void PutBack() const
    {
        fonts.PutBack();
        GlobalGState = graphics;
    }
};

// The same for a test body: put back when it goes out of scope.
class ScopedOpenedScoreState {
public:
    ScopedOpenedScoreState() = default;
    ~ScopedOpenedScoreState() { kept.PutBack(); }
    ScopedOpenedScoreState(const ScopedOpenedScoreState&) = delete;
    ScopedOpenedScoreState& operator=(const ScopedOpenedScoreState&) = delete;

private:
    OpenedScoreState kept;
};
