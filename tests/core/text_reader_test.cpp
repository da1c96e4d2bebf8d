// The text reader: the line of a position, and which paths it opens.
#include "core/text_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <thread>
#include <vector>

#include "core/console.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

TEST(TextReaderLines, LineOfAPosition) {
    const std::string text = "ab\n\ncd\r\nef";  // lines: "ab", "", "cd\r", "ef"
    TextReader in(text, "x");
    struct Case {
        std::size_t pos;
        int line;
    } cases[] = {
        {0, 1}, {2, 1}, {3, 2}, {4, 3}, {6, 3}, {7, 3}, {8, 4}, {9, 4}, {10, 4}, {99, 4},
        // Backwards after the end, as a message about an earlier field asks.
        {1, 1}, {5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos);
        EXPECT_EQ(in.line_of(c.pos), c.line);
    }
}

// The end of a file that ends with a line feed belongs to its last line, not to a line
// after it; the line of the next token skips the white space before it.
TEST(TextReaderLines, EndOfFileAndNextToken) {
    TextReader in("one\n\n  two\n", "x");
    EXPECT_EQ(in.word(), "one");
    EXPECT_EQ(in.line(), 3);
    EXPECT_EQ(in.next_line(), 3);
    EXPECT_EQ(in.word(), "two");
    EXPECT_TRUE(in.at_end());
    EXPECT_EQ(in.line(), 3);
    EXPECT_EQ(TextReader("", "x").line(), 1);
}

class TextReaderOpen : public testsupport::TestDirectory {
protected:
    TextReaderOpen() : TestDirectory("text-reader") {}
};

// A pipe is read like a file; a directory and a device are refused, naming the field.
TEST_F(TextReaderOpen, PipesAreReadOtherNonFilesRefused) {
    const fs::path fifo = dir() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] { testsupport::write_file(fifo, "0 1\n1 0\n"); });
    TextReader piped = TextReader::open(fifo.string(), "network file", "observedPathA");
    writer.join();
    EXPECT_EQ(piped.integer(), 0);
    EXPECT_EQ(piped.integer(), 1);

    struct Case {
        std::string path;
        std::string message;
    } cases[] = {
        {dir().string(), "network file \"" + dir().string() + "\" (observedPathA) is a directory; a file is needed"},
        {"/dev/null", "network file \"/dev/null\" (observedPathA) is not a regular file; a file is needed"},
        {(dir() / "none").string(),
         "cannot open network file \"" + (dir() / "none").string() + "\" (observedPathA): No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            TextReader::open(c.path, "network file", "observedPathA");
            FAIL() << "no error";
        } catch (const RunError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // Without a field the message names the path alone.
    try {
        TextReader::open(dir().string(), "run configuration");
        FAIL() << "no error";
    } catch (const RunError& e) {
        EXPECT_EQ(std::string(e.what()), "run configuration \"" + dir().string() + "\" is a directory; a file is needed");
    }
}

}  // namespace

namespace {

// A UTF-8 byte-order mark at the start of a file is no part of its text; anywhere else it
// is text like any other. Columns count characters.
TEST_F(TextReaderOpen, ByteOrderMarkAtTheStartIsSkipped) {
    const fs::path file = dir() / "bom.txt";
    testsupport::write_file(file, "\xEF\xBB\xBF" "RunName r\n\xEF\xBB\xBFx");
    TextReader in = TextReader::open(file.string(), "run configuration");
    EXPECT_EQ(in.word(), "RunName");
    EXPECT_EQ(in.word(), "r");
    EXPECT_EQ(in.word(), "\xEF\xBB\xBFx");
    TextReader columns("ab\n\xc3\xa9t\xc3\xa9 x", "x");
    EXPECT_EQ(columns.column_of(0), 1);
    EXPECT_EQ(columns.column_of(1), 2);
    EXPECT_EQ(columns.column_of(3), 1);
    EXPECT_EQ(columns.column_of(9), 5);  // "x" after three characters and a blank
}

}  // namespace

namespace {

// A source set for the process takes the place of the file system: open() returns its
// text and throws what it throws; an empty source gives the file system back.
TEST_F(TextReaderOpen, SourceOfTheProcessTakesThePlaceOfTheFileSystem) {
    const fs::path file = dir() / "network.txt";
    testsupport::write_file(file, "1 0\n");
    std::vector<std::string> asked;
    text_reader_set_source([&](const std::string& path, const std::string& what, const std::string& field) {
        asked.push_back(path + "|" + what + "|" + field);
        if (path == "absent") throw FieldError(field, "no such input");
        return std::string("7 8\n");
    });
    TextReader r = TextReader::open(file.string(), "network file", "observedPathA");
    EXPECT_EQ(r.integer(), 7);
    EXPECT_EQ(r.name(), file.string());
    try {
        TextReader::open("absent", "network file", "observedPathB");
        ADD_FAILURE() << "no error";
    } catch (const FieldError& e) {
        EXPECT_EQ(e.field(), "observedPathB");
        EXPECT_STREQ(e.what(), "no such input");
    }
    text_reader_set_source({});
    EXPECT_EQ(asked, (std::vector<std::string>{file.string() + "|network file|observedPathA",
                                               "absent|network file|observedPathB"}));
    EXPECT_EQ(TextReader::open(file.string(), "network file").integer(), 1);
    EXPECT_EQ(text_reader_read_file(file.string(), "network file", ""), "1 0\n");
}

}  // namespace
