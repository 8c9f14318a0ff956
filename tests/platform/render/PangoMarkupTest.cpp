#include "platform/render/PangoMarkup.h"

#include <gtest/gtest.h>

namespace render {
namespace {

struct MarkupCase {
    const char* input;
    const char* expected;
};

class PangoMarkupCases : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(PangoMarkupCases, ConvertsLabelMarkup) {
    EXPECT_EQ(PangoMarkup::FromRichText(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Markup, PangoMarkupCases,
    ::testing::Values(
        MarkupCase{"plain", "plain"},
        MarkupCase{"<b>bold</b> and <i>it</i>", "<b>bold</b> and <i>it</i>"},
        MarkupCase{"<color=#FF8000>warm</color>", "<span foreground=\"#FF8000\" fgalpha=\"100%\">warm</span>"},
        MarkupCase{"<color=#00000080>half</color>", "<span foreground=\"#000000\" fgalpha=\"50%\">half</span>"},
        // Nesting is flattened into runs, each well formed on its own.
        MarkupCase{"<b>a<i>b</i></b>", "<b>a</b><b><i>b</i></b>"},
        // Unclosed tags run to the end and are closed there.
        MarkupCase{"<b>open", "<b>open</b>"},
        // Text that looks like markup is escaped, never interpreted by pango.
        MarkupCase{"1 < 2 & 3 > 2", "1 &lt; 2 &amp; 3 &gt; 2"},
        MarkupCase{"<span foreground='red'>x</span>", "&lt;span foreground=&apos;red&apos;&gt;x&lt;/span&gt;"},
        MarkupCase{"</b>stray", "&lt;/b&gt;stray"},
        MarkupCase{"<color=red>x</color>", "&lt;color=red&gt;x&lt;/color&gt;"},
        MarkupCase{"line one\nline two", "line one\nline two"}));

TEST(PangoMarkup, EscapeLeavesNoTag) {
    EXPECT_EQ(PangoMarkup::Escape("<b>\"x\"</b>"), "&lt;b&gt;&quot;x&quot;&lt;/b&gt;");
}

}  // namespace
}  // namespace render
