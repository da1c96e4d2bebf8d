// The Console: every way of printing, on a loud and on a quiet Console.
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "core/console.h"
#include "test_support.h"

namespace {

// The attribute needs this separate declaration, since GCC rejects it after the declarator of a
// definition; it checks the arguments from the third on against fmt.
void vprint_to(Console& console, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void vprint_to(Console& console, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    console.vprint(fmt, args);
    va_end(args);
}

TEST(Console, QuietDropsTheProgressLinesAndKeepsPrintAlways) {
    struct Case {
        bool quiet;
        const char* expected;
    } cases[] = {
        {false, "a=1\nb 2.50\ntext\nkept 3\n"},
        {true, "kept 3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quiet ? "quiet" : "loud");
        // Built anew for each case, so the text compared below holds one case's output alone.
        testsupport::MemoryConsole memory(c.quiet);
        Console& console = memory.console();
        EXPECT_EQ(console.quiet(), c.quiet);
        console.print("a=%d\n", 1);
        vprint_to(console, "b %.2f\n", 2.5);
        console.write("text\n");
        // Quiet expects "kept 3\n" alone, so the three calls before this one must leave nothing
        // there.
        console.print_always("kept %d\n", 3);
        EXPECT_EQ(memory.text(), c.expected);
    }
}

}  // namespace
