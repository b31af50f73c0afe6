// What a fretboard diagram plays, and moving and trimming it for an
// instrument.
#include <algorithm>

#include "velmar/chords/fretboard.h"
#include "velmar/layout/fret_instrument.h"

namespace {

constexpr uint16_t kFretCellFingerBits = 0xE000;
// The finger occupies the top three bits, so finger 1 alone is already 8192.
constexpr uint16_t kFretCellFingered = 8191;  // above this a cell carries a finger

}  // namespace

// Gives for each string the row that sounds, or open, muted or unplayed, and returns the number of
// open strings. below and above receive the free rows under and over the shape; Transpose uses
// them as room to move.
int32_t Fretboard::GetStringFrets(STVLIST<int16_t>& list, int32_t strings, int16_t* below, int16_t* above) const
{
    const int32_t count = std::max<int32_t>(strings, 0);
    list.SetCount(count);
    // Strings without a cell keep this value.
    for (int32_t i = 0; i < list.GetCount(); ++i)
        list.GetItems()[i] = kFretStringUnplayed;
    int32_t open = 0;
    int32_t highest = 0;
    int32_t lowest = int32_t(rec.numFrets) + 1;
    for (int32_t i = 0; i < cells.GetCount(); ++i) {
        const SCFretCell& cell = cells.GetItems()[i];
        const int32_t k = cell.String();
        const int32_t r = cell.Row();
        if (k >= 1 && k <= list.GetCount()) {
            int16_t& v = list.GetItems()[k - 1];
            if (v == kFretStringMuted) {
                // A muted string stays muted whatever else lies on it.
            } else if (cell.cellFingItems & kFretCellMuted) {
                // An open string that turns out to be muted no longer counts as open.
                if (v == 0 || v == kFretStringOpen)
                    --open;
                v = kFretStringMuted;
            } else if ((cell.cellFingItems & kFretCellDot) ||
                       (cell.cellFingItems > kFretCellFingered && r <= rec.numFrets)) {
                // The highest row on a string wins, as it is the one that sounds: cells in rows 1
                // and 3 give 3.
                if (v < r) {
                    if (v == 0 || v == kFretStringOpen)
                        --open;
                    v = int16_t(r);
                }
            } else if ((cell.cellFingItems & kFretCellOpen) && v == kFretStringUnplayed) {
                v = kFretStringOpen;
                ++open;
            }
        }
        // Marks above the grid and numbers below it take no room. With 5 frets and cells in rows 2
        // and 3, below is 2 and above 1; an empty board gives 5 for both.
        if (r != 0 && r != int32_t(rec.numFrets) + 1) {
            highest = std::max(highest, r);
            lowest = std::min(lowest, r);
        }
    }
    if (below)
        *below = int16_t(int32_t(rec.numFrets) - highest);
    if (above)
        *above = int16_t(lowest - 1);
    return open;
}

int32_t Fretboard::GetPitches(int16_t* keys, int32_t maximum, FretInstrument& instrument, int16_t capo) const
{
    STVLIST<int16_t> summary;
    const int32_t strings = instrument.rec.noOfStrings;
    GetStringFrets(summary, strings, nullptr, nullptr);
    // Away from the nut, fretNum is the fret of row 1. Row 2 at fretNum 5 with a capo at 1 is 2 +
    // 4 + 1 = fret 7.
    const int32_t offset = IsNotAtNut() ? int32_t(rec.fretNum) - 1 : 0;
    int32_t written = 0;
    // Writes from the highest string number down and stops at maximum; a null keys gives 0.
    for (int32_t k = summary.GetCount(); k >= 1 && written < maximum && keys; --k) {
        const int16_t v = summary.GetItems()[k - 1];
        if (v == kFretStringUnplayed || v == kFretStringMuted)
            continue;
        const int32_t fret = v == kFretStringOpen ? int32_t(capo) : v + offset + capo;
        keys[written++] = int16_t(instrument.GetStringPitch(k) + instrument.FretToSemitones(fret));
    }
    return written;
}

void Fretboard::TrimToInstrument(int32_t strings, int32_t frets)
{
    const int32_t offset = IsNotAtNut() ? int32_t(rec.fretNum) - 1 : 0;
    // Both loops run backwards because they remove while walking.
    for (int32_t i = cells.GetCount() - 1; i >= 0; --i) {
        const SCFretCell& cell = cells.GetItems()[i];
        const int32_t r = cell.Row();
        // The row below the grid holds labels rather than frets, so it counts as 0 and goes only
        // with its string.
        const int32_t absolute = r == int32_t(rec.numFrets) + 1 ? 0 : r + offset;
        if (cell.String() > strings || absolute > frets)
            cells.RemoveAt(i);
    }
    for (int32_t i = barres.GetCount() - 1; i >= 0; --i) {
        const SCFretBarre& barre = barres.GetItems()[i];
        // A barre lies over row barreFret + 1, hence >= and not >: with 22 frets at the nut, 21
        // stays and 22 goes.
        if (barre.HighString() > strings || int32_t(barre.barreFret) + offset >= frets)
            barres.RemoveAt(i);
    }
    rec.numFretCells = uint16_t(cells.GetCount());
    rec.numFretBarres = uint16_t(barres.GetCount());
}

bool Fretboard::Transpose(int16_t semitones, FretInstrument& instrument)
{
    SetEdited(false);
    const int32_t a = semitones;
    const int32_t frets = instrument.rec.noOfFrets;
    const int32_t numFrets = rec.numFrets;
    STVLIST<int16_t> summary;
    int16_t below = 0;
    int16_t above = 0;
    const int32_t open = GetStringFrets(summary, instrument.rec.noOfStrings, &below, &above);
    const bool atNut = !IsNotAtNut();
    const int32_t fretNum = rec.fretNum;

    // The move is split in two: rows shifts the cells inside the grid, shift changes the fret
    // number.
    int32_t rows = 0;
    int32_t shift = 0;
    // numFrets - below is the highest row used, so this checks the highest fret against the
    // instrument.
    if (a > 0 && a + numFrets - below <= frets) {
        if (!atNut) {
            shift = a;
        } else if (below >= a) {
            rows = a;
        } else if (open > 0 && below >= 1) {
            // Open strings must become fretted, so the shape moves down one row and the number
            // takes the rest. Up 5 gives rows 1 and number 5: an open string now sounds at fret 5.
            rows = 1;
            shift = a - 1;
        } else if (open == 0) {
            // No open strings: the shape goes to the top row and the number makes up for it. With
            // the lowest row at 3, up 7 gives number 10.
            rows = -above;
            shift = a + above;
        } else {
            return false;
        }
    } else if (a < 0 && open == 0) {
        if (!atNut) {
            if (fretNum + a >= 0) {
                shift = a;
            } else if (-(fretNum + a) <= above) {
                // The number would pass below 0, so the rest is taken from the free rows. From
                // fret number 2, down 3 gives rows -1 and number 0, which the step below turns
                // into rows -2 at the nut.
                rows = fretNum + a;
                shift = a - rows;
            } else {
                return false;
            }
        } else if (-a <= above + 1) {
            rows = a;
        } else {
            return false;
        }
    } else {
        return false;
    }

    if (shift != 0) {
        int32_t p = (atNut ? 1 : fretNum) + shift;
        // High up the neck the position keeps counting; lower down it wraps
        // round the octave, as a chord shape does.
        if (atNut || fretNum < 12)
            p = ((p % 12) + 12) % 12;
        // There is no position 0; the same frets are reached one row higher from position 1.
        if (p == 0) {
            --rows;
            p = 1;
        }
        rec.fretNum = uint16_t(p);
        SetNotAtNut(rec.fretNum != 1);
    }

    if (rows != 0) {
        for (int32_t i = 0; i < cells.GetCount(); ++i) {
            SCFretCell& cell = cells.GetItems()[i];
            const int32_t r = cell.Row();
            // Moving down, an open string becomes a dot in the row that has its new pitch, keeping
            // its finger. Muted strings and the labels below the grid stay put.
            if (rows > 0 && r == 0 && (cell.cellFingItems & kFretCellOpen)) {
                cell.SetRow(uint16_t(rows));
                cell.cellFingItems = uint16_t((cell.cellFingItems & kFretCellFingerBits) | kFretCellDot);
            } else if (r >= 1 && r <= numFrets) {
                const int32_t moved = r + rows;
                if (moved > numFrets || moved < 0)
                    return false;
                cell.SetRow(uint16_t(moved));
                // A note that arrives at row 0 is played open and loses its finger.
                if (moved == 0 && ((cell.cellFingItems & kFretCellDot) || cell.cellFingItems > kFretCellFingered))
                    cell.cellFingItems = kFretCellOpen;
            }
        }
        for (int32_t i = barres.GetCount() - 1; i >= 0; --i) {
            SCFretBarre& barre = barres.GetItems()[i];
            // Such a barre would end up above the grid: with rows -2, one at 1 goes and one at 2
            // moves to 0.
            if (int32_t(barre.barreFret) < -rows) {
                barres.RemoveAt(i);
                continue;
            }
            barre.barreFret = uint16_t(barre.barreFret + rows);
            if (int32_t(barre.barreFret) > numFrets - 1) {
                rec.numFretBarres = uint16_t(barres.GetCount());
                return false;
            }
        }
        rec.numFretBarres = uint16_t(barres.GetCount());
        // Strings that were open are now all fretted in one row, so a barre spans them from the
        // lowest to the highest. It sits over row rows, hence rows - 1; a single string needs
        // none.
        if (rows > 0) {
            int32_t lowString = 0;
            int32_t highString = 0;
            for (int32_t k = 1; k <= summary.GetCount(); ++k) {
                const int16_t v = summary.GetItems()[k - 1];
                if (v != kFretStringOpen && v != 0)
                    continue;
                if (lowString == 0)
                    lowString = k;
                highString = k;
            }
            if (lowString != 0 && lowString < highString)
                AddBarre(uint16_t(lowString), uint16_t(highString), uint16_t(rows - 1));
        }
    }
    return true;
}
