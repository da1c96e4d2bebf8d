#pragma once
// Whole-text writes of report files: open, write, close, with failures reported.
#include <string>

enum class FileMode { Append, Truncate };

// Writes `text` to `path`, appending or truncating. Throws RunError naming the file when
// it cannot be opened (a missing directory, no permission) or the write does not complete.
void report_write_file(const std::string& path, FileMode mode, const std::string& text);

// report_write_file in FileMode::Append.
inline void report_append_file(const std::string& path, const std::string& text) {
    report_write_file(path, FileMode::Append, text);
}
