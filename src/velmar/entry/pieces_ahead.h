// The pieces a look-ahead split off a span, kept for the walk that makes
// them: the reduction first counts how many pieces in a row it can split
// off without a recount, then makes them one by one, asking the splitter for
// the same spans in the same order. Each span is worked out once; a span
// asked for out of turn (another start, end or dot rule) empties the kept
// ones and is worked out anew.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class PiecesAhead {
public:
    void Clear()
    {
        spans.clear();
        next = 0;
    }
    void Keep(int32_t start, int32_t end, bool dots, int32_t piece) { spans.push_back({start, end, dots, piece}); }
    // The piece of [start, end): the next kept one when it is that span's,
    // else pieceOf(start, end).
    template <typename Piece>
    int32_t Take(int32_t start, int32_t end, bool dots, Piece pieceOf)
    {
        if (next < spans.size()) {
            const Span& kept = spans[next];
            if (kept.start == start && kept.end == end && kept.dots == dots) {
                ++next;
                return kept.piece;
            }
        }
        Clear();
        return pieceOf(start, end);
    }
    // The kept pieces not taken yet.
    size_t Waiting() const { return spans.size() - next; }

private:
    struct Span {
        int32_t start;
        int32_t end;
        bool dots;
        int32_t piece;
    };
    std::vector<Span> spans;
    size_t next = 0;
};
