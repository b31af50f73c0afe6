// References to numbered definitions: for each definition kind (named by the
// definition's other-record tag) one dispatch finds, redirects, renumbers
// and removes the references that other records hold, and tells whether they
// may be removed. Every changed record is stored through its own save, in
// the current document and part; no edit is opened here.
#pragma once

#include <cstdint>

// ---- The dispatch ----
// Every reference whose number is at least `from` gets number + delta.
bool ShiftDefinitionRefs(uint16_t tag, uint16_t from, int32_t delta);
// Every reference to `oldId` gets `newId`; `newTag` matters for the two
// expression kinds only (an assignment takes the replacement's kind).
bool ReplaceDefinitionRefs(uint16_t tag, uint16_t oldId, uint16_t newId, uint16_t newTag);
bool IsDefinitionReferenced(uint16_t tag, uint16_t id);
// False when a reference cannot be removed (fonts and shapes used inside
// shape paths) and for a tag outside the twelve kinds.
bool CanRemoveDefinitionRefs(uint16_t tag, uint16_t id);
bool DeleteDefinitionRefs(uint16_t tag, uint16_t id);
// Shapes: references that cannot be removed may still be replaced.
bool CanReplacePinnedRefs(uint16_t tag);

// ---- Chord suffixes (125) ----
bool ReplaceChordSuffixRefs(uint16_t oldId, uint16_t newId);
bool ShiftChordSuffixRefs(uint16_t from, int32_t delta);
bool IsChordSuffixUsed(uint16_t id);
bool ClearChordSuffixRefs(uint16_t id);

// ---- Executable shapes (136) ----
bool ReplaceExecShapeRefs(uint16_t oldId, uint16_t newId);
bool ShiftExecShapeRefs(uint16_t from, int32_t delta);
bool IsExecShapeUsed(uint16_t id);
// The number set to 0 and the execute-shape flag cleared.
bool ClearExecShapeRefs(uint16_t id);

// ---- Shapes (214) ----
bool ReplaceShapeRefs(uint16_t oldId, uint16_t newId);
bool ShiftShapeRefs(uint16_t from, int32_t delta);
bool IsShapeUsed(uint16_t id);
bool CanRemoveShapeRefs(uint16_t id);
// Arrowhead instructions of shape paths are left as they are.
bool ClearShapeRefs(uint16_t id);

// ---- Shape expressions (235) and text expressions (241) ----
bool ReplaceShapeExprRefs(uint16_t oldId, uint16_t newId, uint16_t newTag);
bool ShiftShapeExprRefs(uint16_t from, int32_t delta);
bool IsShapeExprUsed(uint16_t id);
bool DeleteShapeExprRefs(uint16_t id);
bool ReplaceTextExprRefs(uint16_t oldId, uint16_t newId, uint16_t newTag);
bool ShiftTextExprRefs(uint16_t from, int32_t delta);
bool IsTextExprUsed(uint16_t id);
bool DeleteTextExprRefs(uint16_t id);
// The old-document forms over entry-attached assignments only.
bool ReplaceShapeExprRefsInEntryAssigns(uint16_t oldId, uint16_t newId);
bool ReplaceTextExprRefsInEntryAssigns(uint16_t oldId, uint16_t newId);

// ---- Text repeats (244) ----
bool ReplaceTextRepeatRefs(uint16_t oldId, uint16_t newId);
bool ShiftTextRepeatRefs(uint16_t from, int32_t delta);
bool IsTextRepeatUsed(uint16_t id);
bool DeleteTextRepeatRefs(uint16_t id);

// ---- Fonts (144) ----
bool ReplaceFontInRecords(uint16_t oldId, uint16_t newId);
bool ShiftFontsInRecords(uint16_t from, int32_t delta);
bool IsFontUsedInRecords(uint16_t id);
// Fonts used inside shape paths are left alone.
bool ClearFontRefs(uint16_t id);

// ---- Shape paths ----
bool ReplaceFontInShapes(uint16_t oldId, uint16_t newId);
bool ShiftFontsInShapes(uint16_t from, int32_t delta);
bool IsFontUsedByShapes(uint16_t id);
bool NoShapeUsesFont(uint16_t id);
bool ReplaceArrowheadShape(uint16_t oldId, uint16_t newId);
bool ShiftArrowheadShapes(uint16_t from, int32_t delta);
bool IsShapeUsedAsArrowhead(uint16_t id);
bool NoShapeUsesAsArrowhead(uint16_t id);
