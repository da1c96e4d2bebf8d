/*
 * Writes one complete text to a file in a single call and turns a failed open, write, flush or
 * close into a RunError.
 */
#include "report/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/console.h"
#include "core/file_output.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

void report_write_file(const std::string& path, FileMode mode, const std::string& text) {
    const char* how = mode == FileMode::Append ? "a" : "w";
    // The deleter is skipped for a null pointer, so a failed open never reaches fclose.
    std::unique_ptr<std::FILE, FileCloser> file(file_output_open(path.c_str(), how));
    if (!file) {
        throw RunError(strprintf("cannot open output file %s for %s: %s", path.c_str(),
                                 mode == FileMode::Append ? "appending" : "writing",
                                 std::strerror(errno)));
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
    // The call stands before "&& ok" so that it runs even after a short write, while the earlier
    // failure is kept.
    ok = std::fflush(file.get()) == 0 && ok;
    // Close explicitly so that a failure of the final flush is seen too.
    ok = std::fclose(file.release()) == 0 && ok;
    if (!ok) {
        throw RunError(strprintf("cannot write output file %s: %s", path.c_str(), std::strerror(errno)));
    }
}
