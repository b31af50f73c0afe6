// What a harness that works in a scratch document (the MIDI score import, or
// the clip paste) leaves there, one line per input file: the file's name,
// the number of record runs, and a 64-bit digest of every run's name and
// bytes (other, detail, entry and text records, as the binary writer would
// save them) together with the text of each message box the input showed.
// Run over a corpus before and after a change to the engine, two outputs that
// compare equal show that the change left every document as it was.
//
//   build/bin/fuzz_record_digest [-v] [-t] [-h HARNESS] FILE...
//
// With -v each run's own digest follows its file's line, for finding the
// record that differs; with -t each line ends with the microseconds the
// input took (the digest not counted), for finding the slow inputs. -h names
// the harness: smf_score_import (the default), paste_clip, or one of the two
// that open a document, old_format and document_open, whose digest also
// takes the standard font numbers and the default-font table the open left.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "support/document_records.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/default_fonts.h"
#include "win32/winuser.h"

extern "C" int StvFuzzEntry_smf_score_import(const uint8_t* data, size_t size);
extern "C" int StvFuzzEntry_paste_clip(const uint8_t* data, size_t size);
extern "C" int StvFuzzEntry_old_format(const uint8_t* data, size_t size);
extern "C" int StvFuzzEntry_document_open(const uint8_t* data, size_t size);

namespace {

bool g_verbose = false;
bool g_timed = false;
bool g_fonts = false;
std::string g_line;
std::chrono::steady_clock::time_point g_start;
long long g_micros = 0;

uint64_t Digest(uint64_t hash, const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

void DigestDocument()
{
    g_micros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - g_start).count();
    const DocumentRecords records = CollectDocumentRecords();
    uint64_t all = 0xcbf29ce484222325ULL;
    std::string runs;
    for (const auto& [name, bytes] : records) {
        const uint64_t size = bytes.size();
        uint64_t one = Digest(0xcbf29ce484222325ULL, name.data(), name.size() + 1);
        one = Digest(one, &size, sizeof size);
        one = Digest(one, bytes.data(), bytes.size());
        all = Digest(all, &one, sizeof one);
        if (g_verbose) {
            char text[32];
            std::snprintf(text, sizeof text, " %016llx\n", static_cast<unsigned long long>(one));
            runs += "  " + name + text;
        }
    }
    if (g_fonts) {
        // Not records, but what an open leaves for the document too.
        const StandardFontNumbers numbers;
        all = Digest(all, &numbers, sizeof numbers);
        all = Digest(all, DefaultFonts, sizeof DefaultFonts);
        if (g_verbose) {
            char text[96];
            std::snprintf(text, sizeof text, "  fonts %d %d %d %d %d %d %d %d %d\n", numbers.system, numbers.serif,
                          numbers.sansSerif, numbers.fretboard, numbers.fretboardSize, numbers.label, numbers.menu,
                          numbers.menuSize, numbers.musicTwin);
            runs += text;
        }
    }
    const int boxes = StvMessageBoxLogCount();
    for (int i = 0; i < boxes; ++i) {
        StvMessageBoxRecord box;
        if (!StvGetMessageBoxLog(i, &box))
            continue;
        // The process's private folder differs from run to run: a path in
        // a message is compared without it.
        std::string message = std::string(box.text) + '\n' + box.caption;
        const std::string& folder = stv_fuzz::ProcessFolder();
        for (size_t at = message.find(folder); at != std::string::npos; at = message.find(folder, at))
            message.replace(at, folder.size(), "<folder>/");
        all = Digest(all, message.data(), message.size());
        if (g_verbose)
            runs += "  box " + message + "\n";
    }
    char text[128];
    std::snprintf(text, sizeof text, " %zu runs %d boxes %016llx", records.size(), boxes,
                  static_cast<unsigned long long>(all));
    g_line += text;
    if (g_timed)
        g_line += " " + std::to_string(g_micros) + " us";
    g_line += "\n" + runs;
}

}  // namespace

int main(int argc, char** argv)
{
    int (*entry)(const uint8_t*, size_t) = &StvFuzzEntry_smf_score_import;
    int first = 1;
    for (; first < argc && argv[first][0] == '-'; ++first) {
        if (std::strcmp(argv[first], "-v") == 0) {
            g_verbose = true;
        } else if (std::strcmp(argv[first], "-t") == 0) {
            g_timed = true;
        } else if (std::strcmp(argv[first], "-h") == 0 && first + 1 < argc &&
                   std::strcmp(argv[first + 1], "smf_score_import") == 0) {
            ++first;
        } else if (std::strcmp(argv[first], "-h") == 0 && first + 1 < argc &&
                   std::strcmp(argv[first + 1], "paste_clip") == 0) {
            entry = &StvFuzzEntry_paste_clip;
            ++first;
        } else if (std::strcmp(argv[first], "-h") == 0 && first + 1 < argc &&
                   std::strcmp(argv[first + 1], "old_format") == 0) {
            entry = &StvFuzzEntry_old_format;
            g_fonts = true;
            ++first;
        } else if (std::strcmp(argv[first], "-h") == 0 && first + 1 < argc &&
                   std::strcmp(argv[first + 1], "document_open") == 0) {
            entry = &StvFuzzEntry_document_open;
            g_fonts = true;
            ++first;
        } else {
            std::fprintf(stderr, "usage: fuzz_record_digest [-v] [-t] "
                                 "[-h smf_score_import|paste_clip|old_format|document_open] FILE...\n");
            return 2;
        }
    }
    stv_fuzz::SetScratchDocumentCloseObserver(&DigestDocument);
    for (int i = first; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "fuzz_record_digest: %s does not open\n", argv[i]);
            return 1;
        }
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const char* slash = std::strrchr(argv[i], '/');
        g_line = slash ? slash + 1 : argv[i];
        const size_t named = g_line.size();
        g_start = std::chrono::steady_clock::now();
        entry(bytes.data(), bytes.size());
        if (g_line.size() == named)
            g_line += " (no document)\n";
        std::fputs(g_line.c_str(), stdout);
    }
    return 0;
}
