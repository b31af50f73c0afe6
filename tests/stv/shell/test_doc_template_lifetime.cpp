// The program's score template is the one made last, and only while it
// lives: a destroyed template is not answered any more (a window opened
// after a template went would otherwise walk the documents of a freed one).
#include <gtest/gtest.h>

#include "stv/shell/stv_multi_doc_template.h"

namespace doc_template_lifetime_test {

TEST(DocTemplateLifetime, ADestroyedTemplateIsNoLongerTheProgramsTemplate)
{
    // The program's template is global: a test that left one alive keeps it.
    if (GetStavioDocTemplate())
        GTEST_SKIP() << "another test's template is alive";
    auto* first = new SCStvMultiDocTemplate;
    EXPECT_EQ(GetStavioDocTemplate(), first);
    delete first;
    EXPECT_EQ(GetStavioDocTemplate(), nullptr);
    // A template destroyed after a newer one was made leaves the newer one.
    auto* older = new SCStvMultiDocTemplate;
    auto* newer = new SCStvMultiDocTemplate;
    EXPECT_EQ(GetStavioDocTemplate(), newer);
    delete older;
    EXPECT_EQ(GetStavioDocTemplate(), newer);
    delete newer;
    EXPECT_EQ(GetStavioDocTemplate(), nullptr);
}

}  // namespace doc_template_lifetime_test
