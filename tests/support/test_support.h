#pragma once
// Helpers shared by every test program: whole files read and written, text split into lines
// and words, temporary files and directories (one directory per test for the tests that
// write whole runs), a console that writes to memory, what a piece of code printed on
// standard error, and the comparison with golden files and its update switch.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/console.h"

namespace testsupport {

namespace fs = std::filesystem;

// ---- Files and text -------------------------------------------------------------------

// The whole file, byte for byte; empty when it cannot be read.
inline std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void write_file(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The blank-separated words of `line`.
inline std::vector<std::string> split_words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

inline std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    for (std::size_t p = 0; (p = text.find(from, p)) != std::string::npos; p += to.size()) {
        text.replace(p, from.size(), to);
    }
    return text;
}

// How often `piece` stands in `text`, the occurrences not overlapping.
inline int count_of(const std::string& text, const std::string& piece) {
    int count = 0;
    for (std::size_t p = 0; (p = text.find(piece, p)) != std::string::npos; p += piece.size()) ++count;
    return count;
}

// The warning lines in captured standard error.
inline int warning_lines(const std::string& err) { return count_of(err, "quelt: warning:"); }

// ---- Standard error, consoles and open files ------------------------------------------

// What `body` wrote to standard error while it ran.
template <typename Body>
std::string captured_stderr(Body&& body) {
    ::testing::internal::CaptureStderr();
    body();
    return ::testing::internal::GetCapturedStderr();
}

// Closes a FILE* when its owner goes.
struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// A Console whose output can be read back.
class MemoryConsole {
public:
    explicit MemoryConsole(bool quiet = false) : file_(std::tmpfile()), console_(file_.get(), quiet) {}
    MemoryConsole(const MemoryConsole&) = delete;
    MemoryConsole& operator=(const MemoryConsole&) = delete;
    Console& console() { return console_; }
    std::string text() {
        std::fflush(file_.get());
        std::rewind(file_.get());
        std::string out;
        int c;
        while ((c = std::fgetc(file_.get())) != EOF) out.push_back(static_cast<char>(c));
        return out;
    }

private:
    FileHandle file_;
    Console console_;
};

// ---- Temporary files and directories --------------------------------------------------

// A file with the given content under <tmp>/quelt-network-tests-<pid>, removed when the
// object goes, and the directory with it once it holds no other file.
class TempFile {
public:
    explicit TempFile(const std::string& content, const std::string& stem = "input") {
        static int counter = 0;
        dir_ = fs::temp_directory_path() / ("quelt-network-tests-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        path_ = (dir_ / (stem + "-" + std::to_string(counter++) + ".txt")).string();
        write_file(path_, content);
    }
    ~TempFile() {
        std::error_code ec;
        fs::remove(path_, ec);
        fs::remove(dir_, ec);  // fails, and keeps it, while another file is still in it
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return path_; }

private:
    fs::path dir_;
    std::string path_;
};

// A fresh directory for output files under <build>/<area>-test-output, removed with the
// object.
class TempDir {
public:
    explicit TempDir(const std::string& area) {
        static int counter = 0;
        path_ = fs::path(QUELT_BUILD_DIR) / (area + "-test-output") /
                (std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

// Files of one test under <tmp>/quelt-<tag>-<pid>-<suite>-<test>, with an empty out/ for
// the output directory of a run; removed afterwards.
class TestDirectory : public ::testing::Test {
protected:
    explicit TestDirectory(std::string tag) : tag_(std::move(tag)) {}

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        dir_ = fs::temp_directory_path() / ("quelt-" + tag_ + "-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "out");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    const fs::path& dir() const { return dir_; }
    fs::path out_dir() const { return dir_ / "out"; }

    // Writes a file of the test directory as it stands.
    fs::path write(const std::string& name, const std::string& text) const {
        fs::path p = dir_ / name;
        write_file(p, text);
        return p;
    }

    // Writes a file of the test directory with @OUT@ (the output directory), @DIR@ (the
    // test directory) and @DATA@ (`data`) filled in.
    fs::path write_config(const std::string& name, const std::string& text,
                          const fs::path& data = fs::path()) const {
        std::string t = replace_all(text, "@OUT@", out_dir().string());
        t = replace_all(t, "@DIR@", dir_.string());
        return write(name, replace_all(t, "@DATA@", data.string()));
    }

    // The files of the output directory by name, with their contents.
    std::map<std::string, std::string> outputs() const {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::directory_iterator(out_dir())) {
            files[e.path().filename().string()] = read_file(e.path());
        }
        return files;
    }

    // The names of the files in the output directory, in the order the directory lists them.
    std::vector<std::string> output_files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(out_dir())) names.push_back(e.path().filename().string());
        return names;
    }

    std::string output(const std::string& name) const { return read_file(out_dir() / name); }

    // What a whole run is compared on with its golden files: every file of the output
    // directory, whose path stands as @OUT@ in them, and the console as "console.out",
    // where the data directory `data` stands as @DATA@. The results and trace files, which
    // hold times and are checked against the report by their own tests, are left out.
    std::map<std::string, std::string> golden_outputs(const std::string& console, const fs::path& data) const {
        std::map<std::string, std::string> files;
        for (const auto& [name, text] : outputs()) {
            if (is_results_or_trace(name)) continue;
            files[name] = replace_all(text, out_dir().string(), "@OUT@");
        }
        files["console.out"] = replace_all(console, data.string(), "@DATA@");
        return files;
    }

    // results-<run>.json or trace-<run>.txt.
    static bool is_results_or_trace(const std::string& name) {
        auto ends = [&](const std::string& tail) {
            return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
        };
        return (name.rfind("results-", 0) == 0 && ends(".json")) || (name.rfind("trace-", 0) == 0 && ends(".txt"));
    }

private:
    std::string tag_;
    fs::path dir_;
};

// ---- Golden files ---------------------------------------------------------------------
// A golden file pins an output format byte for byte. When a format changes on purpose,
// QUELT_UPDATE_GOLDEN=1 rewrites the golden files from what the tests produce; review the
// diff before committing it.

inline bool golden_update_requested() {
    const char* update = std::getenv("QUELT_UPDATE_GOLDEN");
    return update != nullptr && std::string(update) == "1";
}

// `actual` against the golden file `path` (rewritten first under the update switch).
inline void expect_golden_file(const std::string& actual, const fs::path& path) {
    if (golden_update_requested()) write_file(path, actual);
    ASSERT_TRUE(fs::exists(path)) << "missing golden file " << path;
    EXPECT_EQ(actual, read_file(path)) << "golden file " << path;
}

// Under the update switch, replaces the directory `golden` by the files of `actual` (name
// -> contents) and returns true, so that the test skips the comparison; else false.
inline bool update_golden_directory(const fs::path& golden, const std::map<std::string, std::string>& actual) {
    if (!golden_update_requested()) return false;
    fs::remove_all(golden);
    fs::create_directories(golden);
    for (const auto& [name, text] : actual) write_file(golden / name, text);
    return true;
}

// The files of `actual` (name -> contents) against the directory `golden`: the same names,
// and every file byte for byte.
inline void expect_golden_directory(const std::map<std::string, std::string>& actual, const fs::path& golden) {
    std::map<std::string, std::string> expected;
    for (const auto& e : fs::directory_iterator(golden)) {
        expected[e.path().filename().string()] = read_file(e.path());
    }
    std::vector<std::string> actualNames, expectedNames;
    for (const auto& [name, text] : actual) actualNames.push_back(name);
    for (const auto& [name, text] : expected) expectedNames.push_back(name);
    ASSERT_EQ(actualNames, expectedNames);
    for (const auto& [name, text] : expected) {
        EXPECT_EQ(actual.at(name), text) << "file " << name << " differs from " << golden / name;
    }
}

}  // namespace testsupport
