// What a person is told about a document the command line opened: its
// title, its staves, measures and pages, and where it came from when it was
// not a score file of this program ("imported from a MIDI file").
#pragma once

#include <cstdint>
#include <string>

// The current document as one line's tail, for a file of the detected kind:
// "\"Little Dance\": 2 staves, 8 measures, 1 page".
std::string DescribeOpenedDocument(int32_t kind);
