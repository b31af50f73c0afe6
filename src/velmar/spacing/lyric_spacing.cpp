// Lyric spacing: each syllable hangs into the free space next to its note,
// moves sideways where the room is on the other side, and the columns widen
// only by what is still missing. Moved syllables keep their place through
// the `floatingHorzOff` word of their lyric assignments.
#include <algorithm>

#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/records/mspec.h"
#include "velmar/records/typed_record.h"
#include "velmar/spacing/column_info.h"
#include "velmar/db/detail_record20.h"
#include "velmar/util/engine_math.h"

namespace {

// Word 5 (offset 10) of a 20-byte lyric assignment.
constexpr int32_t kFloatingHorzOffWord = 5;

int32_t Sc(int32_t v, int32_t percent)
{
    // A value of 30 at 75 percent is 22.5 and becomes 23.
    return RoundHalfAwayToInt32(double(v) * double(percent) / 100.0);
}

// The vertical range of a rectangle (y up: bottom to top) holds y.
bool InRange(const ERECT& r, int32_t y)
{
    return y >= r.bottom && y <= r.top;
}

bool LevelWith(const ERECT& s, const ERECT& t)
{
    // The last test catches a t that reaches beyond s on both sides, so that neither edge lies
    // within s: with s from 10 to 20 and t from 5 to 30, 30 >= 20 and 5 <= 20 hold.
    return InRange(s, t.top) || InRange(s, t.bottom) || (t.top >= s.top && t.bottom <= s.top);
}

}  // namespace

bool FindOverlappingSyllable(const LYRICBOUNDRECT& syllable, const EntryBoundsSet& bounds, bool preferLeftmost,
                             int32_t* index)
{
    *index = -1;
    const ERECT& s = syllable.rect;
    const ERECT& all = bounds.lyricBounds;
    const bool encloses = all.top >= s.top && all.bottom <= s.bottom;
    if (!(InRange(s, all.top) || InRange(s, all.bottom) || encloses))
        return false;
    // With a single syllable, the lyric bounds tested above already decide. Callers check first
    // that those bounds are not empty, as index 0 is given here without looking at the list.
    if (bounds.syllables.GetCount() < 2) {
        *index = 0;
        return true;
    }
    for (int32_t i = 0; i < bounds.syllables.GetCount(); ++i) {
        const ERECT& t = bounds.syllables.GetItems()[i].rect;
        if (!LevelWith(s, t))
            continue;
        if (*index < 0) {
            *index = i;
            continue;
        }
        const ERECT& best = bounds.syllables.GetItems()[*index].rect;
        // The caller wants the syllable nearest to its own: the rightmost one when looking left,
        // the leftmost one when looking right. On a tie the earlier one stays.
        if (preferLeftmost ? t.left < best.left : t.right > best.right)
            *index = i;
    }
    return *index >= 0;
}

bool ColInfoList::SameRun(int32_t a, int32_t b) const
{
    if (a < 0 || b < 0 || a >= GetCount() || b >= GetCount())
        return false;
    // Only a is tested for being an end column, so a run includes the end column that closes it.
    // The range test lets callers pass neighbours beyond the list.
    return !At(a).end && At(a).layer == At(b).layer && At(a).voice2 == At(b).voice2 && At(a).staff == At(b).staff;
}

void ColInfoList::FitLyrics()
{
    // The sum of what the run's columns have grown so far. It starts again at 0 with each new
    // staff, layer or voice.
    int32_t shift = 0;
    for (int32_t i = 0; i < GetCount(); ++i) {
        COLINFO& c = At(i);
        if (i > 0) {
            const COLINFO& p = At(i - 1);
            if (p.staff != c.staff || p.layer != c.layer || p.voice2 != c.voice2)
                shift = 0;
        }
        c.tightX = int16_t(c.tightX + shift);
        int32_t left = 0;
        int32_t right = 0;
        if (GetLyricExcess(i, shift, &left, &right)) {
            // The left excess is zero or negative, so subtracting it moves the column right. With
            // left -6 and right 4, a column at 100 goes to 106, and those after it in the run move
            // by 10.
            c.tightX = int16_t(c.tightX - left);
            shift += right - left;
            c.left = int16_t(c.left + left);
            c.right = int16_t(c.right + right);
        }
    }
}

// Besides reporting the excess, this may move syllables and save their new offsets, so calling it
// twice is not neutral. The largest overhang on each side counts, not the sum over the syllables.
bool ColInfoList::GetLyricExcess(int32_t column, int32_t shift, int32_t* left, int32_t* right)
{
    *left = 0;
    *right = 0;
    COLINFO& c = At(column);
    const int32_t e = minEntrySpace;
    for (int32_t k = 0; k < c.bounds.syllables.GetCount(); ++k) {
        const LYRICBOUNDRECT syllable = c.bounds.GetSyllable(k);
        if (IsEmptyRect(syllable.rect))
            continue;
        // The rectangle is in 1/64 VVPU and not relative to the column. A left edge of 6400 is
        // 100; with the column at 110 and 50 percent that gives -5. The minimum gap is added on
        // the right side only.
        const int32_t sl = Sc(Vvpu64ToVvpu(syllable.rect.left) - c.x, c.percent);
        const int32_t sr = Sc(Vvpu64ToVvpu(syllable.rect.right) - c.x, c.percent) + 2 * e;
        int32_t dl = std::min(sl - c.left, 0);
        int32_t dr = std::max(sr - c.right, 0);
        LyricRoomLeft(column, k, &dl);
        if (syllable.movable && c.entryIndex == 0 && dl < 0) {
            // The first entry of a frame has no room before it: the syllable
            // moves right and its overhang goes to the right side.
            MoveSyllable(-dl, c.entryNumber, c.bounds, k);
            // Subtracting the negative overhang adds it to the right side: dl -8 and dr 3 give dr
            // 11.
            dr -= dl;
            dl = 0;
        }
        int32_t spare = 0;
        LyricRoomRight(column, k, shift, &dr, dl < 0, &spare);
        if (syllable.movable && dl < 0 && spare > 0) {
            // The syllable moves no further than it needs to or than there is room: spare 5 and dl
            // -8 move it by 5 and leave -3 for the column to widen.
            const int32_t f = std::min(spare, -dl);
            MoveSyllable(f, c.entryNumber, c.bounds, k);
            dl += f;
        }
        *left = std::min(*left, dl);
        *right = std::max(*right, dr);
    }
    return *left != 0 || *right != 0;
}

void ColInfoList::LyricRoomLeft(int32_t column, int32_t syllable, int32_t* overhang) const
{
    if (*overhang >= 0)
        return;
    const LYRICBOUNDRECT s = At(column).bounds.GetSyllable(syllable);
    const int32_t e = minEntrySpace;
    int32_t room = 0;
    bool done = false;
    bool noteheadSeen = false;
    // Walks left until the overhang is used up, a level syllable blocks the way or the run begins.
    // Room found on the way is only collected, and is credited at one of the last two.
    for (int32_t j = column; *overhang < 0 && !done; --j) {
        const COLINFO& k = At(j);
        if (j >= 1 && SameRun(j - 1, j)) {
            const COLINFO& b = At(j - 1);
            int32_t found = -1;
            if (!IsEmptyRect(b.bounds.lyricBounds) && FindOverlappingSyllable(s, b.bounds, false, &found)) {
                const LYRICBOUNDRECT other = b.bounds.GetSyllable(found);
                const int32_t pr = b.tightX + Sc(Vvpu64ToVvpu(other.rect.right) - b.x, b.percent) + 2 * e;
                const int32_t d = (k.tightX + k.left) - pr;
                // The collected room is capped by the distance to the other syllable: room 12 and
                // d 5 turn an overhang of -9 into -4.
                if (d > 0)
                    *overhang += std::min(room, d);
                done = true;
            } else if (!noteheadSeen) {
                // A rest does not block a syllable, so its whole column is free. A note gives room
                // only up to its notehead plus the gap, and no more is collected beyond it, though
                // the search for a level syllable goes on.
                if (b.rest) {
                    room += (k.tightX + k.left) - (b.tightX + b.left);
                } else {
                    room += (k.tightX + k.left) -
                            (b.tightX + Vvpu64ToVvpu(b.bounds.notehead.right) - b.x + 2 * e);
                    noteheadSeen = true;
                }
            }
        } else {
            const int32_t front = GetMeasSpacingOpts().GetFrontSpaceOfMSPEC(spec.record);
            *overhang += Sc(front, k.percent) + room;
            done = true;
        }
    }
    *overhang = std::min(*overhang, 0);
}

void ColInfoList::LyricRoomRight(int32_t column, int32_t syllable, int32_t shift, int32_t* overhang,
                                 bool wantsRoom, int32_t* spare) const
{
    *spare = 0;
    if (*overhang <= 0) {
        *overhang = std::max(*overhang, 0);
        return;
    }
    const LYRICBOUNDRECT s = At(column).bounds.GetSyllable(syllable);
    bool done = false;
    for (int32_t j = column; (*overhang > 0 || wantsRoom) && !done; ++j) {
        const COLINFO& k = At(j);
        if (j + 1 >= GetCount())
            break;
        const COLINFO& n = At(j + 1);
        if (SameRun(j, j + 1) && !n.end) {
            int32_t nl = 0;
            int32_t found = -1;
            if (!IsEmptyRect(n.bounds.lyricBounds) && FindOverlappingSyllable(s, n.bounds, true, &found)) {
                const LYRICBOUNDRECT other = n.bounds.GetSyllable(found);
                // The columns after the current one have not received the run's shift yet, so it
                // is added here.
                nl = shift + n.tightX + Sc(Vvpu64ToVvpu(other.rect.left) - n.x, n.percent);
                done = true;
            } else {
                // No syllable is in the way, so the room reaches to the right extent of the next
                // column.
                nl = shift + n.tightX + n.right;
            }
            const int32_t f = nl - (k.tightX + k.right);
            if (f > 0)
                *overhang -= f;
        } else {
            const int32_t back = GetMeasSpacingOpts().GetBackSpaceOfMSPEC(spec.record);
            *overhang -= Sc(back, k.percent);
            done = true;
        }
    }
    // An overhang of 9 with 14 free ends at -5, which is reported as 5 spare before the result is
    // limited to 0.
    if (wantsRoom && *overhang < 0)
        *spare = -*overhang;
    *overhang = std::max(*overhang, 0);
}

void ColInfoList::MoveSyllable(int32_t dx, int32_t entryNumber, EntryBoundsSet& bounds, int32_t syllable)
{
    if (syllable < 0 || syllable >= bounds.syllables.GetCount())
        return;
    LYRICBOUNDRECT& s = bounds.syllables.GetItems()[syllable];
    // The rectangle moves too, so that columns fitted later measure against the new place. Its
    // edges end up on whole VVPU.
    if (dx != 0) {
        s.rect.left = (Vvpu64ToVvpu(s.rect.left) + dx) * 64;
        s.rect.right = (Vvpu64ToVvpu(s.rect.right) + dx) * 64;
    }
    // The assignment fills two incidences from its number on; the floating
    // offset lies in the second, so both are read and written together.
    DetailRecord20 assign;
    // Both incidences must load; otherwise nothing is written, so a partly filled record never
    // reaches the document.
    if (LoadEntryDetailRecords(uint16_t(s.kind), entryNumber, s.number, 2, &assign, nullptr) != 2)
        return;
    // The offset adds to the one already stored, so repeated moves of a syllable accumulate.
    assign.words[kFloatingHorzOffWord] = int16_t(assign.words[kFloatingHorzOffWord] + dx);
    SaveEntryDetailRecords(uint16_t(s.kind), entryNumber, s.number, 2, &assign);
}
