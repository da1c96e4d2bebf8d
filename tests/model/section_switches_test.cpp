// The model section keeps the switches it read, and the labels it skipped are recorded
// when a label log is attached to the reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model_test_support.h"

namespace {

using section_text::Entry;

// These tests feed a generated model section to read_section and check two by-products of the
// read: the switches stored in the Model and the log of labels the reader passed over. Text comes
// from section() with a SectionSpec, goes through a TextReader, and console output lands in a
// MemoryConsole. A label log has to be attached with record_labels before the read starts, since
// the reader fills it as it goes.
TEST(ModelSwitches, TheSwitchesAsRead) {
    struct Case {
        const char* name;
        SectionSpec spec;
        ModelSwitches expected;
    };
    SectionSpec all;
    all.binaryOn = all.continuousOn = all.categoricalOn = all.covariatesOn = true;
    // The entries keep their defaults, flag 0 and value 0, so a true switch comes from the section
    // text and not from an included effect.
    all.binary = {std::vector<Entry>(22)};
    all.continuous = {std::vector<Entry>(24)};
    all.categorical = {std::vector<Entry>(12)};
    all.covariates = {std::vector<Entry>(3)};
    SectionSpec none;
    none.structuralOn = false;
    none.attributesOn = false;
    SectionSpec countZero;
    countZero.binaryOn = true;  // on, with no attribute
    const Case cases[] = {
        {"every block on", all, {true, true, true, true, true, true}},
        {"every block off", none, {false, false, false, false, false, false}},
        {"a subsection on with a count of 0", countZero, {true, true, true, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryConsole console;
        TextReader in(section(NetworkKind::Directed, c.spec), "section");
        Model m = read_section(NetworkKind::Directed, in, console.console());
        EXPECT_TRUE(m.switches == c.expected);
    }
}

TEST(LabelLog, EveryLabelSkippedWithItsPosition) {
    SectionSpec s;
    s.binaryOn = true;
    s.binary = {std::vector<Entry>(22), std::vector<Entry>(22)};
    s.covariatesOn = true;
    s.covariates = {std::vector<Entry>(3)};
    const std::string text = section(NetworkKind::Directed, s);
    std::vector<LabelSeen> log;
    MemoryConsole console;
    TextReader in(text, "section");
    in.record_labels(&log);
    read_section(NetworkKind::Directed, in, console.console());

    // The first word of every line that is not a bare count is a label.
    std::vector<std::string> expected;
    std::vector<std::size_t> starts;
    std::size_t start = 0;
    for (const std::string& line : testsupport::split_lines(text)) {
        // A line made up of digits alone is an attribute count and carries no label.
        if (line.find_first_not_of("0123456789") != std::string::npos) {
            expected.push_back(line.substr(0, line.find(' ')));
            starts.push_back(start);
        }
        // The extra 1 stands for the newline removed by the split, so starts holds offsets into
        // text: after a first line of 12 characters the next label starts at 13.
        start += line.size() + 1;
    }
    // Fatal on mismatch, because the loop below indexes expected and starts by the size of log.
    ASSERT_EQ(log.size(), expected.size());
    for (std::size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].text, expected[i]);
        EXPECT_EQ(log[i].position, starts[i]);
    }

    // label_line records the whole line; without a log nothing is recorded.
    std::vector<LabelSeen> lines;
    TextReader block("Permitted dyads of A\npath a\n", "block");
    block.record_labels(&lines);
    EXPECT_EQ(block.label_line(), "Permitted dyads of A");
    EXPECT_EQ(block.raw_line(), "path a");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Permitted dyads of A");
    // No log is attached here, and label() must still return the word and leave the integer to be
    // read next.
    TextReader plain("Label 1\n", "plain");
    EXPECT_EQ(plain.label(), "Label");
    EXPECT_EQ(plain.integer(), 1);
}

}  // namespace
