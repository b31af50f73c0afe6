/*
 * Builds one line about the current document from its title, a note on the kind of file and three
 * counts. The kind comes from the caller; the rest is read from the document that is current at
 * the call.
 */
#include "stv/shell/opened_document_summary.h"

#include "velmar/docfile/file_kind.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/records/caret_codes.h"
#include "velmar/text/file_info_strings.h"

namespace {

// Only 1 takes the singular, so 0 reads "0 pages".
std::string Counted(int count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Where a file of another kind than this program's score came from.
const char* KindNote(int32_t kind)
{
    switch (kind) {
    case kFileKindMidi: return " (imported from a MIDI file)";
    case kFileKindTransport:
    case kFileKindTransportUpper: return " (read from a text transport file)";
    case kFileKindOldFormat: return " (read from an old single-file score)";
    // An empty note lets the caller append it without a test.
    default: return "";
    }
}

}  // namespace

std::string DescribeOpenedDocument(int32_t kind)
{
    // A title of several lines reads as one: each line break becomes a blank.
    std::string title;
    // A blank is added only after other text, so "A\r\nB" becomes "A B" with one blank, and
    // leading breaks vanish.
    for (const char c : GetFileInfoString(tti_title)) {
        const bool lineBreak = c == '\r' || c == '\n';
        if (!lineBreak)
            title += c;
        else if (!title.empty() && title.back() != ' ')
            title += ' ';
    }
    // A title of nothing but line breaks also counts as missing.
    std::string text = title.empty() ? std::string("a score without a title") : "\"" + title + "\"";
    text += KindNote(kind);
    text += ": " + Counted(CountInstSlots(kScoreIUList, kInstSlotStaff), "staff", "staves");
    text += ", " + Counted(GetMeasSpecCount(), "measure", "measures");
    text += ", " + Counted(GetPageCount(), "page", "pages");
    return text;
}
