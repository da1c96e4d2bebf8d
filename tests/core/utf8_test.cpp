// Text for the JSON results file: UTF-8 kept, other bytes taken as Latin-1, and back.
#include "core/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8, ValidTextIsKeptAndLatin1BytesAreTranscoded) {
    struct Case {
        const char* name;
        std::string text;
        bool valid;
        std::string mended;
    } cases[] = {
        {"ASCII", "sex", true, "sex"},
        {"UTF-8 of two, three and four bytes", "gr\xc3\xb6\xc3\x9f" "e \xe2\x82\xac \xf0\x9f\x98\x80", true,
         "gr\xc3\xb6\xc3\x9f" "e \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"Latin-1", "gr\xf6\xdf" "e", false, "gr\xc3\xb6\xc3\x9f" "e"},
        {"a lone continuation byte", "a\x80", false, "a\xc2\x80"},
        {"a sequence cut at the end", "a\xe2\x82", false, "a\xc3\xa2\xc2\x82"},
        {"an overlong form", "\xc0\xaf", false, "\xc3\x80\xc2\xaf"},
        {"a surrogate", "\xed\xa0\x80", false, "\xc3\xad\xc2\xa0\xc2\x80"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", false, "\xc3\xb4\xc2\x90\xc2\x80\xc2\x80"},
        {"Latin-1 beside UTF-8", "\xe9\xc3\xa9", false, "\xc3\xa9\xc3\xa9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8_valid(c.text), c.valid);
        const std::string mended = utf8_from_latin1_bytes(c.text);
        EXPECT_EQ(mended, c.mended);
        EXPECT_TRUE(utf8_valid(mended));
    }
}

// Every byte string of Latin-1 text comes back from its UTF-8 form.
TEST(Utf8, Latin1TextComesBackFromItsUtf8Form) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    const std::string utf8 = utf8_from_latin1_bytes(all);
    ASSERT_TRUE(utf8_valid(utf8));
    EXPECT_EQ(utf8_to_latin1(utf8), all);
    EXPECT_EQ(utf8_to_latin1("plain"), "plain");
    EXPECT_EQ(utf8_to_latin1("\xe2\x82\xac"), std::nullopt);  // the euro sign is no Latin-1 character
    EXPECT_EQ(utf8_to_latin1("\xe9"), std::nullopt);          // no UTF-8 text
}

}  // namespace
