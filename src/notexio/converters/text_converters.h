// The score's texts and expressions: text blocks, score and shape
// expressions, text repeats and their styles cross on the table-driven
// converter of the other records (their descriptors are here); the text
// expression definition, whose record grows with its text, and the
// enclosure of a text expression, whose values sit in a nested object,
// have converters of their own.
#pragma once

#include <cstdint>
#include <span>

#include "notexio/converters/other_record_layouts.h"
#include "notexio/natives/record_dispatch.h"

namespace notexio {

// The descriptor of one of the table kinds above; null for another tag.
const OtherKindSpec* FindTextKindSpec(uint32_t tag);
// Every descriptor, for the tests that check each against the class cache.
std::span<const OtherKindSpec* const> TextKindSpecs();

const RecordConverter* TextExpressionConverter();
const RecordConverter* TextExpressionEnclosureConverter();

}  // namespace notexio
