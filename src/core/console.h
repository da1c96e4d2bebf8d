#pragma once
// Run errors, warnings and the console.
//
// A run that cannot go on (a file that cannot be opened, a setting that would crash or
// loop) throws RunError with one line naming the file or field and what is wrong; the
// driver prints it to standard error and ends the run. Tolerated bad data (a short matrix
// file, a token that is not a number) keeps its fallback and prints one warning line to
// standard error. Progress lines go to the Console, standard output unless a caller
// (such as `quelt stats`) redirects them. A quiet Console (--quiet) drops them: print,
// vprint and write do nothing. The lines that a quiet run keeps (such as a closing summary
// of the command-line program) go through print_always, or straight to stream().
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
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

// `text` as one word of a shell command that the user can copy: unchanged when it holds
// only letters, digits and "_-./:@%+=,", else in single quotes (a quote inside as '\'').
std::string shell_word(const std::string& text);

// A token of the input as a message shows it: whole up to kEchoLength bytes, else its
// start (cut between characters of UTF-8 text) followed by "..." and its length, so that
// a huge token cannot flood a message.
inline constexpr std::size_t kEchoLength = 60;
std::string echo_token(std::string_view token);

// One warning line on standard error: "quelt: warning: <text>", on a line of its own (see
// console_end_open_line).
void warn(const std::string& text);

// A Console line left open (the attribute names a reader prints, each followed by a tab)
// is ended with a line feed, so that a warning or error printed next begins a line of its
// own even where the console and standard error are one terminal or file. Does nothing
// when no line is open.
void console_end_open_line();

// While one lives, warn() hands its text to `sink` instead of printing it (the innermost
// one when they nest). For callers that report warnings themselves, such as `quelt check`.
class WarningSink {
public:
    explicit WarningSink(std::function<void(const std::string&)> sink);
    ~WarningSink();
    WarningSink(const WarningSink&) = delete;
    WarningSink& operator=(const WarningSink&) = delete;

private:
    friend void warn(const std::string& text);
    std::function<void(const std::string&)> sink_;
    WarningSink* previous_;
};

class Console {
public:
    explicit Console(std::FILE* out = stdout, bool quiet = false) : out_(out), quiet_(quiet) {}
    Console(const Console&) = default;
    Console& operator=(const Console&) = default;
    // Forgets a line it left open on a stream of its own (a file its owner closes); one
    // left open on standard output or error stays to be ended by the next message.
    ~Console();
    void print(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void vprint(const char* fmt, va_list args) __attribute__((format(printf, 2, 0)));
    void write(const std::string& text);
    // Printed whether the Console is quiet or not.
    void print_always(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    std::FILE* stream() const { return out_; }
    bool quiet() const { return quiet_; }

private:
    void emit(const char* text, std::size_t size);

    std::FILE* out_;
    bool quiet_;
};
