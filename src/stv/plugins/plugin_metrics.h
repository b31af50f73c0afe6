// Where things are drawn, for plug-ins: the rectangle of an entry, its stem
// and noteheads, the geometry of a staff measure in its system and (in the
// longer records) the smart shapes, articulations, ties and measure
// expressions attached to them. The answers come from the reports page
// drawing leaves in the plug-in interface's own tracker list; a staff
// measure missing from it is laid out off screen first.
#pragma once

#include <cstdint>

#include "stv/plugins/plugin_interface.h"

#pragma pack(push, 1)
struct ERect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
static_assert(sizeof(ERect) == 16);

struct NoteMetrics {
    int32_t hval;
    int32_t noteStart;
    int16_t noteWidth;
    int16_t noteID;
};
static_assert(sizeof(NoteMetrics) == 12);

// The part both entry records share (56 bytes).
struct EntryMetricsHead {
    int16_t layer;
    int32_t vdu;
    int16_t symDur;
    int16_t numNotes;
    int32_t entryFlags;
    ERect headRect;
    ERect stemRect;
    int16_t secondsDivider;
    int32_t lastDot;
    int32_t firstAcci;
};
static_assert(sizeof(EntryMetricsHead) == 56);

struct EntryMetrics : EntryMetricsHead {
    NoteMetrics noteReports[stvabi::kNoteSlots];
};
static_assert(sizeof(EntryMetrics) == 200);

// What is attached to an entry, a note or a measure (28 bytes).
struct EAttachment {
    int32_t tagValue;
    int32_t id;
    int32_t flags;  // 0: the item starts here, 2: it ends here
    int32_t x;
    int32_t y;
    int32_t cpx;
    int32_t cpy;
};
static_assert(sizeof(EAttachment) == 28);

struct NoteMetrics2009a {
    int32_t hval;
    int32_t noteStart;
    int16_t noteWidth;
    int16_t noteID;
    uint32_t attach;  // counted EAttachment array, or 0
    int32_t attachCount;
};
static_assert(sizeof(NoteMetrics2009a) == 20);

struct EntryMetrics2009a : EntryMetricsHead {
    NoteMetrics2009a notes[stvabi::kNoteSlots];
    uint32_t attach;
    int32_t attachCount;
};
static_assert(sizeof(EntryMetrics2009a) == 304);

struct MeasureMetrics {
    int16_t ssys;
    int16_t iu;
    int16_t slot;
    int32_t horzPercent;
    int16_t meWidth;
    int16_t scaleWidth;
    int32_t percent;
    int32_t lperc;
    int32_t ssysTop;
    int32_t fipTop;
    int32_t fipBottom;
    int32_t fipTopStaffLine;
    int32_t mePosAdj;
    int16_t frontRepWidth;
    int16_t backRepWidth;
    int16_t barWidth;
    int32_t top;
    int32_t left;
    int32_t bottom;
    int32_t right;
    int32_t topStaffLine;
};
static_assert(sizeof(MeasureMetrics) == 68);

struct MeasureMetrics2009a : MeasureMetrics {
    int32_t leftEdge;
    uint32_t attach;
    int32_t attachCount;
};
static_assert(sizeof(MeasureMetrics2009a) == 80);
#pragma pack(pop)

// Tags of the attachments.
constexpr int32_t kAttachArticulation = 0x6564494D;     // "edIM"
constexpr int32_t kAttachSmartShape = 0x4F085378;
constexpr int32_t kAttachTieStart = 0x45035473;
constexpr int32_t kAttachTieEnd = 0x45035465;
constexpr int32_t kAttachMeasureExpression = 0x534F4459;  // "SODY"

// The drawing options the off-screen pass lays a page out with.
constexpr uint16_t kMetricsEntryDrawFlags = 0x0200;
constexpr uint16_t kMetricsEntry2009aDrawFlags = 0x2214;
constexpr uint16_t kMetricsMeasureDrawFlags = 0x0204;

// Values in sixty-fourths to whole units, half away from zero.
int32_t Round64(int32_t value);

// The entry (number above 0) of the staff measure; the measure record, when
// given, from the staff measure's tracker. With `reset` the plug-in tracker
// list is emptied first. False for a null entry record, an entry number of
// 0 or less (the measure record is still filled), or a staff measure that
// is not found even off screen.
bool GetEntryMetricsForPlugIn(int16_t staff, int16_t measure, int32_t entry, EntryMetrics* out,
                              MeasureMetrics* measureOut, bool reset);
bool GetEntryMetrics2009aForPlugIn(int16_t staff, int16_t measure, int32_t entry, EntryMetrics2009a* out,
                                   MeasureMetrics2009a* measureOut, bool reset);
// One record per entry of the frame, in array order (the measure record
// with the first entry); stops at the first entry that fails. False for an
// empty frame or one whose entry array the host cannot trust.
bool GetTGFEntryMetricsForPlugIn(const stvabi::TGF& tgf, EntryMetrics* out, MeasureMetrics* measureOut, bool reset);
bool GetTGFEntryMetrics2009aForPlugIn(const stvabi::TGF& tgf, EntryMetrics2009a* out,
                                      MeasureMetrics2009a* measureOut, bool reset);
// True whenever the record is given; it is left alone when the staff
// measure is not found.
bool GetMeasureMetricsForPlugIn(int16_t staff, int16_t measure, MeasureMetrics2009a* out, bool reset);
// Frees the attachment arrays the host stored in the record: pointers 0,
// counts 0. An address that is no attachment array of the host is treated
// as none and left unfreed.
void FreeEntryMetrics2009a(EntryMetrics2009a* record);
void FreeMeasureMetrics(MeasureMetrics2009a* record);
// Lays the page of the measure out off screen into the current tracker list
// with the drawing options given; the tracker index of the staff in the
// measure afterwards, or -1.
int32_t LayoutMeasurePageOffscreen(int16_t staff, int16_t measure, uint16_t drawFlags);
// The attachments of a record, for reading them back (null for none).
const EAttachment* PlugInAttachments(uint32_t address);
