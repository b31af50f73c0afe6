// The names and kinds of the pictures File > Export Pages and
// --export-pages write: the kind from the extension, one file per page,
// the page number where the name has its mark or, for several pages, before
// the extension; a '%' of the user's name stays a '%'.
#include <gtest/gtest.h>

#include <string>

#include "stv/pagetools/page_picture_export.h"
#include "velmar/graphics/graphic_export.h"
#include "velmar/settings/file_kind_extensions.h"

namespace page_picture_export_test {

TEST(PagePictureNames, TheExtensionNamesThePictureKind)
{
    struct Case {
        const char* path;
        int32_t kind;
    };
    const Case cases[] = {
        {"page.eps", kExportKindEps},   {"page.PNG", kExportKindPng},   {"a/b.tif", kExportKindTiff},
        {"b.tiff", kExportKindTiff},    {"c.jpg", kExportKindJpeg},     {"c.JPEG", kExportKindJpeg},
        {"score.pdf", -1},              {"noextension", -1},            {"v1.png/page", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PictureKindOfPath(c.path), c.kind) << c.path;
}

TEST(PagePictureNames, EachPageHasAFileOfItsOwn)
{
    ResetFileKindExtensions();
    struct Case {
        const char* path;
        int32_t page;
        int32_t pages;
        const char* file;
    };
    const Case cases[] = {
        {"out.png", 1, 1, "out.png"},              // one page: the name given
        {"out.png", 2, 3, "out002.png"},           // several: the number before the extension
        {"dir/out.eps", 10, 12, "dir/out010.eps"},
        {"a#b.png", 1, 1, "a001b.png"},            // the mark takes the number even for one page
        {"cover##.tif", 7, 9, "cover007.tif"},
        {"50%.png", 1, 2, "50%001.png"},           // the user's '%' is no format
        {"v1.2/out", 1, 2, "v1.2/out001"},         // a dot of the folder is no extension
    };
    for (const Case& c : cases)
        EXPECT_EQ(PagePicturePath(c.path, c.page, c.pages), c.file) << c.path << " page " << c.page;
}

TEST(PagePictureNames, ANameOfAnotherKindIsRefusedBeforeAnythingIsWritten)
{
    const PagePictureExport refused = ExportPagesAsPictures("out.pdf", 300, false);
    EXPECT_EQ(refused.pages, 0);
    EXPECT_NE(refused.problem.find(".eps, .png, .tif or .jpg"), std::string::npos) << refused.problem;
}

}  // namespace page_picture_export_test
