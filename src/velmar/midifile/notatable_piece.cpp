#include "velmar/midifile/notatable_piece.h"

#include "velmar/midifile/beat_grid.h"
#include "velmar/options/quantize_settings.h"
#include "velmar/records/legaldur.h"
#include "velmar/records/duration_dots.h"
#include "velmar/records/timesig.h"

#include <algorithm>
#include <climits>

namespace {

// What the splitter reads of a time signature. Composite values are read
// from their two words, as the beat positions are.
struct Meter {
    int32_t beats = 0;     // N
    int32_t beat = 0;      // B, VDU
    int32_t measure = 0;   // VDU
    bool composite = false;
    bool compositeBottom = false;
    bool dottedBeat = false;
    int32_t numerator = 0;  // displayed, for simple values

    explicit Meter(const TIMESIG& t)
        : beats(t.beats), beat(t.beatDuration),
          measure(t.IsComposite() ? t.GetMeasureDuration() : PlainProduct(t.beats, t.beatDuration)),
          composite((t.flags & (kTimeSigCompositeTop | kTimeSigCompositeBottom)) != 0),
          compositeBottom(t.IsCompositeBottom()), dottedBeat(CountDurationDots(t.beatDuration) != 0)
    {
        // A dotted beat is shown as three of its thirds: two dotted quarters
        // are 6/8.
        numerator = (beat > 0 && beat % 3 == 0) ? beats * 3 : beats;
    }
    // A signature of plain beats is N beats of B: the measure lasts N x B
    // and beat b starts at b x B, as the signature itself answers, without
    // making its beat walk for each beat asked (the splitter asks for
    // several per piece).
    static int32_t PlainProduct(int64_t n, int64_t b)
    {
        return int32_t(std::clamp<int64_t>(n * b, INT32_MIN, INT32_MAX));
    }
    int32_t PlainStart(int32_t b) const { return b <= 0 ? 0 : PlainProduct(b, beat); }
    int32_t StartOf(int32_t b, const TIMESIG& t) const { return composite ? t.GetVduOfBeat(b) : PlainStart(b); }
    // The beat holding the position, the position capped at the measure
    // duration first: the measure end is beat N.
    int32_t BeatAt(int32_t v, const TIMESIG& t) const
    {
        if (v > measure)
            v = measure;
        if (!composite)
            return PlainBeatAt(v);
        int32_t b = 0;
        while (b < beats && t.GetVduOfBeat(b + 1) <= v)
            ++b;
        return b;
    }
    // The first b from 0 on whose next beat starts after v, N at most: the
    // beat starts (b + 1) x B rise with b for a beat of positive length and
    // fall for a negative one, so the answer is a quotient or an end.
    int32_t PlainBeatAt(int32_t v) const
    {
        if (beats <= 0)
            return 0;
        if (beat <= 0)
            return PlainStart(1) <= v ? beats : 0;
        if (v < beat)
            return 0;
        return std::min<int32_t>(beats, v / beat);
    }
    bool CompoundDisplay() const { return numerator > 0 && numerator % 3 == 0; }
    // The displayed unit: B x N / numerator.
    int32_t DisplayUnit() const { return numerator > 0 ? beat * beats / numerator : beat; }
};

bool Legal(int32_t d, bool dots)
{
    return legaldur(d, nullptr, dots);
}

// The highest power of two in d, without dots.
int32_t HighestPower(int32_t d)
{
    int32_t nearest = 0;
    legaldur(d, &nearest, false);
    return nearest;
}

// The nearest legal value at or below d.
int32_t NearestLegalBelow(int32_t d, bool dots)
{
    if (Legal(d, dots))
        return d;
    int32_t nearest = 0;
    legaldur(d, &nearest, dots);
    return nearest;
}

// The beat-grid path: a span that starts or ends off a beat's first cell and
// touches a tuplet beat is cut in the grid's cells. False when it does not apply.
bool GridPiece(int32_t start, int32_t end, int32_t limit, const TIMESIG& timeSig, bool dots, int restMode,
               const Meter& m, int32_t* answer)
{
    if (!IsBeatGridActive())
        return false;
    const FQ_CHOP& sCell = ChopCellAt(start);
    const FQ_CHOP& eCell = ChopCellAt(end);
    const FQ_BEATS& sBeat = BeatCellAt(start);
    const FQ_BEATS& eBeat = BeatCellAt(end);
    if (sCell.at == INT_MAX || (sCell.index == 0 && eCell.index == 0))
        return false;
    if (!IsTupletBeat(sBeat) && !IsTupletBeat(eBeat))
        return false;

    const int32_t span = end - start;
    const int32_t B = m.beat;
    const int32_t N = m.beats;
    const int32_t sb = m.BeatAt(start, timeSig);
    int32_t eb = m.BeatAt(end, timeSig);
    int32_t n = 0;
    if (&sBeat == &eBeat) {
        n = eCell.index - sCell.index;
    } else if (sCell.index != 0) {
        int32_t candidate = m.StartOf(eb, timeSig) - start;
        if (GetQuantizeSettings().softEbeats && SyncopationAllowed(int16_t(sb), start, end, timeSig, restMode))
            candidate = span;
        if (Legal(candidate, dots)) {
            *answer = candidate;
            return true;
        }
        n = sBeat.divisions - sCell.index;
    } else {
        if (!m.composite && !m.dottedBeat) {
            if (dots && span == 3 * B / 2 && (sb % 2 == 0 || N - sb == 2)) {
                *answer = span;
                return true;
            }
            if (sb % 2 != 0 && sb < N / 2 && N / 2 < eb)
                eb = N / 2;
        }
        const int32_t toEndBeat = m.StartOf(eb, timeSig) - start;
        if (Legal(toEndBeat, dots)) {
            *answer = toEndBeat;
            return true;
        }
        if (toEndBeat >= B && Legal(B, dots)) {
            *answer = B;
            return true;
        }
        n = sBeat.divisions;
    }
    const int32_t unit = sBeat.divisionUnit;
    if (unit > 0 && !Legal(n * unit, dots))
        n = NearestLegalBelow(n * unit, dots) / unit;
    const FQ_CHOP* chops = GridChops();
    int32_t cell = int32_t(&sCell - chops) + std::max(n, 0);
    int32_t pieceEnd = INT_MAX;
    for (int32_t i = int32_t(&sCell - chops); i <= cell && i < kGridChopCells; ++i) {
        if (chops[i].at == INT_MAX)
            break;
        pieceEnd = chops[i].at;
        if (i == cell)
            break;
        pieceEnd = INT_MAX;
    }
    pieceEnd = std::min(pieceEnd, limit);
    *answer = std::max(pieceEnd - start, 0);
    return true;
}

}  // namespace

int32_t SplitterBeatStart(const TIMESIG& timeSig, int32_t b)
{
    return Meter(timeSig).StartOf(b, timeSig);
}

int32_t SplitterBeatAt(const TIMESIG& timeSig, int32_t v)
{
    return Meter(timeSig).BeatAt(v, timeSig);
}

int32_t LowestSetBit(int32_t v)
{
    if (v == 0)
        return 0;
    const uint32_t u = uint32_t(v);
    return int32_t(u & (~u + 1));
}

bool SyncopationAllowed(int16_t beat, int32_t start, int32_t end, const TIMESIG& timeSig, int restMode)
{
    const Meter m(timeSig);
    if (restMode != 0 || m.compositeBottom || m.dottedBeat)
        return false;
    if ((beat & 1) != 0 && m.beats - beat != 2)
        return false;
    const int32_t span = end - start;
    return start == m.StartOf(beat, timeSig) + m.beat / 2 && (span == m.beat || span == 3 * m.beat / 2);
}

int32_t FirstNotatablePiece(int32_t start, int32_t end, int32_t limit, const TIMESIG& timeSig, bool dots,
                            int restMode)
{
    const int32_t span = end - start;
    if (span <= 0)
        return 0;
    const Meter m(timeSig);
    if (int32_t piece = 0; GridPiece(start, end, limit, timeSig, dots, restMode, m, &piece))
        return piece;
    const int32_t B = m.beat;
    const int32_t N = m.beats;
    const int32_t sb = m.BeatAt(start, timeSig);
    int32_t eb = m.BeatAt(end, timeSig);
    const int32_t bs = m.StartOf(sb, timeSig);
    const bool soft = GetQuantizeSettings().softEbeats;

    if (start == bs) {
        if (eb > sb && !m.composite && !m.dottedBeat) {
            if (dots && (sb % 2 == 0 || N - sb == 2) && span == 3 * B / 2)
                return span;
            if (restMode != 0 && m.CompoundDisplay()) {
                const int32_t u = m.DisplayUnit();
                if (span >= u)
                    return u;
            }
            if (sb % 2 != 0) {
                if (restMode == 0 && span == 2 * B)
                    return span;
                if (dots && span == 3 * B)
                    return span;
                // A piece off the strong beat does not cross the middle of
                // the measure.
                if (sb < N / 2 && N / 2 < eb)
                    eb = N / 2;
            }
        }
        if (eb > sb) {
            for (int32_t b = eb; b > sb; --b) {
                const int32_t candidate = m.StartOf(b, timeSig) - start;
                if (Legal(candidate, dots))
                    return candidate;
            }
        } else if (Legal(span, dots)) {
            return span;
        }
        if (span >= B && Legal(B, dots))
            return B;
        return HighestPower(span);
    }

    int32_t r = span;
    const int32_t nbs = m.StartOf(sb + 1, timeSig);
    if (eb > sb && end != nbs) {
        if (soft && SyncopationAllowed(int16_t(sb), start, end, timeSig, restMode)) {
            if (Legal(span, dots))
                return span;
        } else {
            r = nbs - start;
        }
    }
    // A composite beat of several parts is held as one part until its lists
    // are read here.
    if (B % 3 != 0) {
        if (LowestSetBit(B) == B) {
            const int32_t h = LowestSetBit(start - bs);
            if (r < h && Legal(r, dots))
                return r;
            if (2 * h == HighestPower(r) && Legal(r, dots))
                return r;
            if (h < r)
                return h;
            return HighestPower(r);
        }
        if (Legal(r, dots))
            return r;
        return HighestPower(r);
    }
    if (restMode != 0 && m.CompoundDisplay()) {
        const int32_t u = m.DisplayUnit();
        const int32_t mm = u - ((start - bs) % u);
        if (r >= mm)
            return Legal(mm, dots) ? mm : LowestSetBit(mm);
        return Legal(r, dots) ? r : LowestSetBit(r);
    }
    const int32_t h = LowestSetBit(start - bs);
    if (r < h && Legal(r, dots))
        return r;
    if (2 * h == HighestPower(r) && Legal(r, dots))
        return r;
    return h;
}
