#pragma once
// Helpers of the run tests: a fresh temporary directory per test, configuration files
// written into it, and the lines a run printed on standard error.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

inline std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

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

// Files of one test under <tmp>/quelt-run-<pid>-<test name>, removed afterwards.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        dir_ = fs::temp_directory_path() / ("quelt-run-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "out");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    const fs::path& dir() const { return dir_; }
    fs::path out_dir() const { return dir_ / "out"; }

    fs::path write(const std::string& name, const std::string& text) const {
        fs::path p = dir_ / name;
        write_file(p, text);
        return p;
    }

    // The names of the files in the output directory.
    std::vector<std::string> output_files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(out_dir())) names.push_back(e.path().filename().string());
        return names;
    }

private:
    fs::path dir_;
};

// The directed and undirected model sections with every block switched off.
inline const char* const kEmptyModel = "Structural 0\nAttributes 0\nCovariates 0\n";
