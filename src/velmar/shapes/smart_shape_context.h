// Smart-shape drawing contexts: what a shape's geometry needs beyond its
// stored record while it is measured or drawn: the direction it bends or
// opens, the connection kind of each end (a row of the family's connection
// table: an attach-point code and an offset), the entry reports of its end
// entries and, for slurs, the obstacle points gathered along the way. One
// subclass per kind of entry-attached shape; a plain context serves every
// other shape. A context lives for one computation.
#pragma once

#include <cstdint>

#include "velmar/options/smart_shape_connection_tables.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/lyric_report.h"
#include "velmar/records/staff_spec.h"
#include "velmar/shapes/poly_curve.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/util/erect.h"
#include "velmar/util/stvlist.h"

// The context kinds.
enum : int32_t {
    kSsContextPlain = -1,
    kSsContextSlur = 0,
    kSsContextTabSlide = 1,
    kSsContextGlissando = 2,
    kSsContextBendCurve = 4,
    kSsContextWordExt = 5,
    kSsContextHyphen = 6,
};

// The side of a connection.
constexpr int32_t kSsConnectNone = 0;
constexpr int32_t kSsConnectBelow = 0x100;
constexpr int32_t kSsConnectAbove = 0x200;

// A tab slide whose direction is still to be decided from its notes.
constexpr int32_t kSsTabSlideDecide = -2;

// Where one end of a shape connects: the side and the attach-point code.
struct SSCONNECTION {
    int32_t side = kSsConnectNone;
    int32_t pointCode = 0;

    bool operator==(const SSCONNECTION&) const = default;
};

class SSDRAWCONTEXT {
public:
    SSDRAWCONTEXT() = default;
    virtual ~SSDRAWCONTEXT() = default;

    // Every field back to its constructor value; a plain context becomes
    // kind -1, direction 0, bend interval 0.
    virtual void Reset();
    // The side from the direction (-1 below, +1 above, 0 none; any other
    // direction leaves the side as it was); for end 0 or 1 also the point
    // code of that end's connection row. End -1 asks for the side only.
    virtual void GetEndConnection(SSCONNECTION& out, int16_t end) const;

    // The end's connection has the wanted point code, and the wanted side is
    // 0 or the end's side.
    bool MatchesConnection(const SSCONNECTION& wanted, int16_t end) const;

    int32_t kind = kSsContextPlain;
    int32_t direction = 0;  // -1 the shape lies below, 0 none, +1 above
    int16_t bendInterval = -1;

protected:
    explicit SSDRAWCONTEXT(int32_t contextKind) : kind(contextKind) {}
    // The side of the connection from the direction.
    void GetSide(SSCONNECTION& out) const;
};

struct SlurVotes;
class FBezier;

class SSDRAWCONTEXT_SLUR : public SSDRAWCONTEXT {
public:
    SSDRAWCONTEXT_SLUR() : SSDRAWCONTEXT(kSsContextSlur) {}
    SSDRAWCONTEXT_SLUR(int32_t slurDirection, int32_t startKind, int32_t endKind);
    SSDRAWCONTEXT_SLUR(const SSDRAWCONTEXT_SLUR&) = default;
    // Copies everything but the two entry reports: those belong to the
    // drawing that filled them, so a reset keeps them too.
    SSDRAWCONTEXT_SLUR& operator=(const SSDRAWCONTEXT_SLUR& other);
    void Reset() override { *this = SSDRAWCONTEXT_SLUR(); }
    void GetEndConnection(SSCONNECTION& out, int16_t end) const override;

    // ---- The analysis of the entries under the slur (slur_analysis.cpp) ----
    // Fills the context from the entry reports between the shape's two end
    // entries as drawn in the system: end reports, end boxes, obstacle
    // points, then the direction and both connection kinds. The staff specs
    // are kept (the caller sets them first). False when an end entry is in
    // no layer or the walk never reaches the end entry.
    bool Analyze(int32_t requestedDirection, const SMARTSHAPE& shape, int16_t system);
    // Appends the outline points (VVPU) of a rectangle drawn at a scale pair:
    // kind 0 entry, 1 stem, 2 accidental, 3 dots, 4 articulation; points of
    // an end entry get no margin.
    void AddObstacle(int32_t obstacleKind, const ERECT& rect, const float scales[2], bool atEnd);
    // The direction and connection kinds from the votes and the end reports;
    // always true.
    bool ChooseConnections(const SlurVotes& votes, int32_t requestedDirection);

    // ---- The contour (slur_contour.cpp) ----
    // Sorts the obstacle points by x, keeps those strictly between the two
    // ends' x and puts the start first and the end last.
    void PrepareObstacles(const EPOINT& start, const EPOINT& end);
    // Bends the curve clear of the obstacle points; false when fewer than two
    // points are held or none lies on the slur's side.
    bool AvoidObstacles(FBezier& curve);

    int32_t startConnection = 0;
    int32_t endConnection = 1;
    ENTREPORT startReport;
    ENTREPORT endReport;
    ERECT startNoteBox;
    ERECT endNoteBox;
    STVLIST<EPOINT> obstacles;
    StaffSpec startStaffSpec;
    StaffSpec endStaffSpec;
    int32_t startStaffOrigin = 0;
    int32_t endStaffOrigin = 0;
    uint8_t startOffSystem = 0;
    uint8_t endOffSystem = 0;
};

class SSDRAWCONTEXT_TABSLIDE : public SSDRAWCONTEXT {
public:
    SSDRAWCONTEXT_TABSLIDE() : SSDRAWCONTEXT(kSsContextTabSlide) {}
    // From a style pair's three values: the first is the slide parameter
    // (the direction stays 0), then the start and end connection kinds.
    SSDRAWCONTEXT_TABSLIDE(int32_t slideParameter, int32_t startKind, int32_t endKind);
    void Reset() override { *this = SSDRAWCONTEXT_TABSLIDE(); }
    void GetEndConnection(SSCONNECTION& out, int16_t end) const override;

    // Chooses the slide's direction (decided from the notes when the request
    // is -2) and the connection kinds of both ends, from the notes' reports
    // in the two entry reports; always true.
    bool ChooseConnections(int16_t startNoteId, int16_t endNoteId, int32_t requestedDirection,
                           const SsEndPt& startPoint, const SsEndPt& endPoint, const StaffSpec& startSpec,
                           const StaffSpec& endSpec);

    int32_t resolvedDirection = kSsTabSlideDecide;
    int32_t startConnection = 0;
    int32_t endConnection = 1;
    ENTREPORT startReport;
    ENTREPORT endReport;
    uint8_t flags[2] = {};
};

class SSDRAWCONTEXT_GLISSANDO : public SSDRAWCONTEXT {
public:
    SSDRAWCONTEXT_GLISSANDO() : SSDRAWCONTEXT(kSsContextGlissando) {}
    // From a style pair's three values: direction, start and end kinds.
    SSDRAWCONTEXT_GLISSANDO(int32_t shapeDirection, int32_t startKind, int32_t endKind);
    void Reset() override { *this = SSDRAWCONTEXT_GLISSANDO(); }
    void GetEndConnection(SSCONNECTION& out, int16_t end) const override;

    int32_t startConnection = 0;
    int32_t endConnection = 1;
    ENTREPORT startReport;
    ENTREPORT endReport;
    uint8_t flags[2] = {};

protected:
    explicit SSDRAWCONTEXT_GLISSANDO(int32_t contextKind) : SSDRAWCONTEXT(contextKind) {}
    SSDRAWCONTEXT_GLISSANDO(int32_t contextKind, int32_t shapeDirection, int32_t startKind, int32_t endKind);
};

class SSDRAWCONTEXT_BENDCURVE : public SSDRAWCONTEXT_GLISSANDO {
public:
    SSDRAWCONTEXT_BENDCURVE() : SSDRAWCONTEXT_GLISSANDO(kSsContextBendCurve) {}
    // From a style pair's three values: direction, start and end kinds.
    SSDRAWCONTEXT_BENDCURVE(int32_t shapeDirection, int32_t startKind, int32_t endKind);
    void Reset() override { *this = SSDRAWCONTEXT_BENDCURVE(); }
    void GetEndConnection(SSCONNECTION& out, int16_t end) const override;

    // Chooses the connection kinds and the direction of a curved tablature
    // bend from the pitches of its two notes and their release marks (the
    // attach points' choice); the end kind.
    int32_t ChooseBendKinds(int16_t startNoteId, int16_t endNoteId, const SsEndPt& startGroup,
                            const SsEndPt& endGroup, const StaffSpec& startSpec, const StaffSpec& endSpec,
                            bool sameEntry);
};

class SSDRAWCONTEXT_WORDEXT : public SSDRAWCONTEXT {
public:
    SSDRAWCONTEXT_WORDEXT() : SSDRAWCONTEXT(kSsContextWordExt) {}
    void Reset() override { *this = SSDRAWCONTEXT_WORDEXT(); }
    void GetEndConnection(SSCONNECTION& out, int16_t end) const override;

    int32_t startConnection = 0;
    int32_t endConnection = 1;
    ENTREPORT report;
};

class SSDRAWCONTEXT_HYPHEN : public SSDRAWCONTEXT {
public:
    SSDRAWCONTEXT_HYPHEN() : SSDRAWCONTEXT(kSsContextHyphen) {}
    void Reset() override { *this = SSDRAWCONTEXT_HYPHEN(); }
    // The side only.
    void GetEndConnection(SSCONNECTION& out, int16_t end) const override;

    int32_t startConnection = 0;
    int32_t endConnection = 1;
    ENTREPORT report;
    Lyric_Object startLyric;
    Lyric_Object endLyric;
};

// A below connection becomes above (codes 3 -> 1, 6 -> 5, 7 -> 4) and an
// above one below (1 -> 3, 4 -> 7, 5 -> 6); any other pair is left as it is
// and the answer is false.
bool FlipConnection(SSCONNECTION& connection);
// -1 for the codes of a bottom point (2, 3, 6, 7, 10, 11), +1 for a top
// point (0, 1, 4, 5, 8, 9), 0 for every other code.
int32_t GetConnectionPointSense(int32_t pointCode);

// The row of a connection kind; the kind must lie inside the table.
void GetSlurConnection(int32_t kind, SSCONNECTROW& out);
void GetTabSlideConnection(int32_t kind, SSCONNECTROW& out);
void GetGlissandoConnection(int32_t kind, SSCONNECTROW& out);
void GetBendCurveConnection(int32_t kind, SSCONNECTROW& out);
void GetWordExtConnection(int32_t kind, SSCONNECTROW& out);
// The hyphen's two fixed rows: 0 the right end of the start syllable, 1 the
// left end of the end syllable, both at the baseline.
constexpr int32_t kHyphenConnectionRows = 2;
extern const SSCONNECTROW HyphenConnectionTable[kHyphenConnectionRows];
void GetHyphenConnection(int32_t kind, SSCONNECTROW& out);

// The layer of an end's entry and whether it is in the second voice: from
// its entry report on the drawn page, else from the staff measure's layers
// (hidden ones included). False, both 0, when neither holds the entry.
bool FindEntryLayer(const SsEndPt& end, int16_t* layer, bool* voice2);
