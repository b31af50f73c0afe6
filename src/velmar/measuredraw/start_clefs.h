// The clefs the staves show at the first measure of a system, as a fill's
// clef pass found them, for the key pass that follows it there.
#pragma once

#include <cstdint>
#include <vector>

struct StaffSpec;

// The clef shown at a staff measure (GetShownClefAt at its start) depends,
// besides the stored frame holders and clef lists, only on the staff spec's
// clef word and on whether that spec brings a transposition clef. So while
// nothing is stored, an answer found for one spec holds for any spec that
// agrees with it on both.
class StartClefs {
public:
    // Keeps the clef found for the staff at the measure with that spec.
    void Hold(int16_t staff, int16_t measure, const StaffSpec& spec, int16_t clef);
    // The clef shown at the start of the staff measure for that spec: a held
    // one when it was found for an agreeing spec, else looked up.
    int16_t Shown(int16_t staff, int16_t measure, const StaffSpec& spec) const;

private:
    struct Held {
        int16_t staff = 0;
        int16_t measure = 0;
        uint16_t clefWord = 0;
        bool transpositionClef = false;
        int16_t clef = 0;
    };
    std::vector<Held> held;
};
