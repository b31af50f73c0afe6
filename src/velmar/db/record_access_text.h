// The flat access to the text records of the current document (tags 2001 to
// 2007, numbered from 1): each function is the document list's form for the
// current document; without one it answers 0, false or null. Changes are
// recorded in the document's undo history.
#pragma once

#include <cstdint>

// The next (forward) or previous number in use for the tag; 0 when none.
uint16_t StepTextNumber(uint16_t tag, uint16_t number, bool forward);
// The stored bytes; null when absent.
const char* GetTextData(uint16_t tag, uint16_t number);
// Stores `length` bytes as the text (cut at a NUL byte, as texts are
// terminated strings), creating it when missing.
bool SaveTextBytes(uint16_t tag, uint16_t number, const void* bytes, int32_t length);
bool SaveText(uint16_t tag, uint16_t number, const char* text);
// Stores each caret-tagged block of the text under its own tag and number.
bool SaveTextsFromTaggedBlock(const char* text);
bool DeleteText(uint16_t tag, uint16_t number);
// A copy under the next free number; that number, 0 when none.
uint16_t DuplicateText(uint16_t tag, uint16_t number);
// The text under the next free number of the tag; that number, 0 when full.
uint16_t CreateText(const char* text, uint16_t tag);
bool TextExists(uint16_t tag, uint16_t number);
// Number 0 compares with an empty text.
bool TextsEqual(uint16_t tag, uint16_t number, uint16_t otherNumber);
// 1 when none is used, 0 when the tag is full.
uint16_t GetFreeTextNumber(uint16_t tag);
