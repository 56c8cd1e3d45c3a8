/*
 * Runs small pages through the conversion from HTML to plain text and through the title lookup,
 * comparing the exact UTF-8 result. Damaged input must still give a defined text.
 */
#include "platform/browser/html_text.h"

#include <gtest/gtest.h>

namespace {

using qen::browser::html_to_text;

TEST(HtmlText, ReadableTextOfAPage) {
    struct Case {
        const char* name;
        std::string html, text;
    };
    // The number &#20013; is decimal for U+4E2D (中) and &#x6587; is hexadecimal for U+6587 (文). EF
    // BF BD is U+FFFD in UTF-8.
    const Case cases[] = {
        {"blocks and breaks", "<p>一</p><p>二<br>三</p><div>四</div>", "一\n二\n三\n四"},
        {"white space folds", "a  \n\t b", "a b"},
        {"entities", "&lt;b&gt; &amp; &quot;x&quot; &#20013;&#x6587;&nbsp;!", "<b> & \"x\" 中文 !"},
        {"unknown or unfinished entities stay", "&foo; &#; &#xZZ; a&b", "&foo; &#; &#xZZ; a&b"},
        {"a code point past the range becomes the replacement", "&#99999999;", "\xEF\xBF\xBD"},
        {"scripts, styles, head and comments are no text",
         "<head><title>T</title></head><script>var a = '<p>';</script><style>p{}</style><!-- x -->body", "body"},
        {"a page cut inside a tag or a script ends there", "a<p class=\"x", "a"},
        {"a script without its end tag", "a<script>b", "a"},
        {"block edges break once", "a<p></p><p></p><p></p>b", "a\nb"},
        {"line breaks leave at most one blank line", "a<br><br><br><br>b", "a\n\nb"},
    };
    for (const Case& c : cases) EXPECT_EQ(html_to_text(c.html), c.text) << c.name;
}

TEST(HtmlText, Title) {
    // Tag names match in either case, and entities are decoded as in the body.
    EXPECT_EQ(qen::browser::html_title("<HTML><Title>公告 &amp; 通知</TITLE><body>x"), "公告 & 通知");
    EXPECT_EQ(qen::browser::html_title("<body>x</body>"), "");
    // Without its end tag a title counts as absent.
    EXPECT_EQ(qen::browser::html_title("<title>unfinished"), "");
}

}  // namespace
