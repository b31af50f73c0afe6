// Writes the annotation file of a music font from the font's own outlines:
//   music_font_annotation_writer <font file> <annotation name> <output .fan>
// scripts/make_cambrel_annotation runs it for the shipped music font.
#include <cstdio>

#include "support/music_font_ink.h"
#include "velmar/util/velmarfile.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <font file> <annotation name> <output .fan>\n", argv[0]);
        return 2;
    }
    FontAnnotation annotation(argv[2]);
    if (annotation.GetName()[0] == '\0') {
        std::fprintf(stderr, "%s: the name is empty or too long\n", argv[2]);
        return 1;
    }
    if (!music_font_ink::ComputeAnnotationEntries(argv[1], annotation.entries)) {
        std::fprintf(stderr, "%s: not a font file that can be read\n", argv[1]);
        return 1;
    }
    annotation.SetFile(VELMARFILE(argv[3]));
    const int32_t written = annotation.Write();
    if (written != 0) {
        std::fprintf(stderr, "%s: cannot be written (error %d)\n", argv[3], int(written));
        return 1;
    }
    return 0;
}
