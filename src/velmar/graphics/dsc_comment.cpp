#include "velmar/graphics/dsc_comment.h"

namespace {

// A comment line may hold 255 characters; the keyword before the text and
// the "%%+ " of a continuation take a share of them.
constexpr size_t kDscTextPerLine = 200;

}  // namespace

std::string DscCommentText(std::string_view text, std::string_view lineEnd)
{
    // One walk over the text: a line break, or a line that is full, opens a
    // new continuation line, whose "%%+ " is written with its first
    // character, so that a line left empty at the end is not written.
    std::string out;
    out.reserve(text.size());
    size_t lineLength = 0;
    bool lineOpened = false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r' || c == '\n') {
            if (lineLength > 0) {
                lineLength = 0;
                lineOpened = true;
            }
            continue;
        }
        if (byte < 0x20 || byte == 0x7F)
            continue;
        if (lineLength >= kDscTextPerLine) {
            lineLength = 0;
            lineOpened = true;
        }
        if (lineOpened) {
            out += lineEnd;
            out += "%%+ ";
            lineOpened = false;
        }
        out += c;
        ++lineLength;
    }
    return out;
}
