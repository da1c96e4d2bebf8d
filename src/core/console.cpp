/*
 * Formats printf-style text and routes it to a Console's stream or, for warnings, to the innermost
 * WarningSink or standard error. Console text passes through emit, which records in g_openLine the
 * stream whose last text lacked a line feed, and warn ends that line before printing its own. That
 * pointer is shared by every Console in the process.
 */
#include "core/console.h"

#include <cstdarg>
#include <vector>

std::string shell_word(const std::string& text) {
    const bool plain = !text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                               "0123456789_-./:@%+=,") == std::string::npos;
    if (plain) return text;
    std::string out = "'";
    for (char c : text) {
        // A single-quoted shell word cannot hold a quote, so the word is closed, an escaped quote
        // added and the word reopened: it's becomes 'it'\''s'.
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    out += '\'';
    return out;
}

std::string strprintf(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    // The measuring pass consumes its argument list, so it gets a copy and args stays fresh for
    // the second pass.
    va_list copy;
    va_copy(copy, args);
    int size = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out;
    if (size > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), fmt, args);
        out.assign(buffer.data(), static_cast<std::size_t>(size));
    }
    va_end(args);
    return out;
}

std::string echo_token(std::string_view token) {
    if (token.size() <= kEchoLength) return std::string(token);
    // Byte cut is the first one left out; while it is a UTF-8 continuation byte, cutting there
    // would split a character. With a three-byte character at bytes 59 to 61, cut moves from 60 to
    // 59.
    std::size_t cut = kEchoLength;
    while (cut > 0 && (static_cast<unsigned char>(token[cut]) & 0xC0) == 0x80) --cut;
    return strprintf("%.*s... (%zu bytes)", static_cast<int>(cut), token.data(), token.size());
}

namespace {
WarningSink* g_warningSink = nullptr;
// The stream whose last Console text did not end its line, if any.
std::FILE* g_openLine = nullptr;
}  // namespace

void console_end_open_line() {
    if (g_openLine == nullptr) return;
    std::fputc('\n', g_openLine);
    std::fflush(g_openLine);
    g_openLine = nullptr;
}

// previous_ takes the current sink before the body replaces it, so nested sinks form a stack and
// must end in reverse order.
WarningSink::WarningSink(std::function<void(const std::string&)> sink)
    : sink_(std::move(sink)), previous_(g_warningSink) {
    g_warningSink = this;
}

WarningSink::~WarningSink() { g_warningSink = previous_; }

void warn(const std::string& text) {
    if (g_warningSink != nullptr) {
        g_warningSink->sink_(text);
        return;
    }
    console_end_open_line();
    std::fflush(stdout);
    std::fprintf(stderr, "quelt: warning: %s\n", text.c_str());
    std::fflush(stderr);
}

void Console::print(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    vprint(fmt, args);
    va_end(args);
}

Console::~Console() {
    if (g_openLine == out_ && out_ != stdout && out_ != stderr) g_openLine = nullptr;
}

void Console::emit(const char* text, std::size_t size) {
    if (size == 0) return;
    std::fwrite(text, 1, size, out_);
    if (text[size - 1] != '\n') {
        // Only one open line is remembered, so one on another stream is ended before this stream
        // takes its place.
        if (g_openLine != nullptr && g_openLine != out_) console_end_open_line();
        g_openLine = out_;
    } else if (g_openLine == out_) {
        g_openLine = nullptr;
    }
}

namespace {
std::string vformat(const char* fmt, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out;
    if (size > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), fmt, args);
        out.assign(buffer.data(), static_cast<std::size_t>(size));
    }
    return out;
}
}  // namespace

void Console::vprint(const char* fmt, va_list args) {
    if (quiet_) return;
    const std::string text = vformat(fmt, args);
    emit(text.data(), text.size());
}

void Console::print_always(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const std::string text = vformat(fmt, args);
    va_end(args);
    emit(text.data(), text.size());
}

void Console::write(const std::string& text) {
    if (!quiet_) emit(text.data(), text.size());
}
