// Definitions that an import or a paste created a second time are merged
// into the earlier equal one. Custom lines, shapes, fret instruments and
// chord suffixes are redirected one by one (the references move to the older
// definition, the newer goes and its gap closes); text expressions, text
// repeats, shape expressions and articulations are merged as a whole kind:
// equal ones map to the first, the survivors are renumbered 1 ... n, the
// references and the keyboard metatools follow.
#pragma once

#include <cstdint>

struct DupMergeContext {
    void* progress = nullptr;  // not driven yet: merges run to their end
    int32_t articulationLast = 0;
    int32_t articulationsMerged = 0;
    int32_t fretInstrumentsExamined = 0;
    int32_t fretInstrumentsMerged = 0;
    int32_t shapesExamined = 0;
    int32_t shapesMerged = 0;
    int32_t shapeExpressionLast = 0;
    int32_t shapeExpressionsMerged = 0;
    int32_t customLinesExamined = 0;
    int32_t customLinesMerged = 0;
    int32_t textExpressionLast = 0;
    int32_t textExpressionsMerged = 0;
    int32_t textRepeatLast = 0;
    int32_t textRepeatsMerged = 0;
    int32_t progressAnswer = 0;
};

// Only a shape expression with this flag takes part in a merge.
constexpr uint16_t kShapeExprMergeable = 0x0800;

int32_t MergeDuplicateCustomLines(DupMergeContext& context, uint16_t firstNew);
int32_t MergeDuplicateShapes(DupMergeContext& context, uint16_t firstNew);
// `upperPlaceholder` and `lowerPlaceholder` are the suffixes whose diagrams
// belong to the chords without suffix (-2 and -3); with `drop` their suffix
// records go afterwards.
void MergeDuplicateSuffixes(DupMergeContext& context, uint16_t firstNewSuffix, uint16_t firstNewFretInstrument,
                            uint16_t upperPlaceholder, uint16_t lowerPlaceholder, bool drop);

// From `firstCandidate` on, a definition equal to an earlier one is merged
// into it. With `keepConflicting` two equal definitions bound to different
// metatool keys both stay. 0.
int32_t MergeDuplicateTextExprDefs(DupMergeContext& context, uint16_t firstCandidate, bool keepConflicting);
int32_t MergeDuplicateTextRepeatDefs(DupMergeContext& context, uint16_t firstCandidate, bool keepConflicting);
int32_t MergeDuplicateShapeExprDefs(DupMergeContext& context, uint16_t firstCandidate, bool keepConflicting);
int32_t MergeDuplicateArticDefs(DupMergeContext& context, uint16_t firstCandidate, bool keepConflicting);
// The text expression, shape expression and articulation merges from id 1
// for the kinds asked, in that order, up to the first non-zero answer.
int32_t MergeDuplicateDefinitions(DupMergeContext& context, bool keepConflicting, bool texts, bool shapes,
                                  bool articulations);

// The engine's combined data check merges through this; installed once at
// start.
void InstallDefinitionMerger();
