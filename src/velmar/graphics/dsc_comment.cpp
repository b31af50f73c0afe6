#include "velmar/graphics/dsc_comment.h"

#include <vector>

namespace {

// A comment line may hold 255 characters; the keyword before the text and
// the "%%+ " of a continuation take a share of them.
constexpr size_t kDscTextPerLine = 200;

}  // namespace

std::string DscCommentText(std::string_view text, std::string_view lineEnd)
{
    std::vector<std::string> lines(1);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r' || c == '\n') {
            if (!lines.back().empty())
                lines.emplace_back();
            continue;
        }
        if (byte < 0x20 || byte == 0x7F)
            continue;
        if (lines.back().size() >= kDscTextPerLine)
            lines.emplace_back();
        lines.back() += c;
    }
    if (lines.size() > 1 && lines.back().empty())
        lines.pop_back();
    std::string out = lines.front();
    for (size_t i = 1; i < lines.size(); ++i) {
        out += lineEnd;
        out += "%%+ ";
        out += lines[i];
    }
    return out;
}
