#pragma once
// Run errors, warnings and the console.
//
// A run that cannot go on (a file that cannot be opened, a setting that would crash or
// loop) throws RunError with one line naming the file or field and what is wrong; the
// driver prints it to standard error and ends the run. Tolerated bad data (a short matrix
// file, a token that is not a number) keeps its fallback and prints one warning line to
// standard error. Progress lines go to the Console, standard output unless a caller
// (such as `quelt stats`) redirects them.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>

class RunError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A RunError about one field of the run configuration (by its RunConfig name), raised
// where the meaning of the value is known but not where it stands in the file; the driver
// puts the configuration's path and the field's line in front of the message.
class FieldError : public RunError {
public:
    FieldError(std::string field, const std::string& what)
        : RunError(what), field_(std::move(field)) {}
    const std::string& field() const { return field_; }

private:
    std::string field_;
};

// printf-style formatting into a std::string.
std::string strprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// One warning line on standard error: "quelt: warning: <text>".
void warn(const std::string& text);

class Console {
public:
    explicit Console(std::FILE* out = stdout) : out_(out) {}
    void print(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void write(const std::string& text);
    std::FILE* stream() const { return out_; }

private:
    std::FILE* out_;
};
