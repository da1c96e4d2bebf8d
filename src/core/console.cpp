#include "core/console.h"

#include <cstdarg>
#include <vector>

std::string shell_word(const std::string& text) {
    const bool plain = !text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                               "0123456789_-./:@%+=,") == std::string::npos;
    if (plain) return text;
    std::string out = "'";
    for (char c : text) {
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

namespace {
WarningSink* g_warningSink = nullptr;
}  // namespace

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
    std::fprintf(stderr, "quelt: warning: %s\n", text.c_str());
    std::fflush(stderr);
}

void Console::print(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    vprint(fmt, args);
    va_end(args);
}

void Console::vprint(const char* fmt, va_list args) {
    if (!quiet_) std::vfprintf(out_, fmt, args);
}

void Console::print_always(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::vfprintf(out_, fmt, args);
    va_end(args);
}

void Console::write(const std::string& text) {
    if (!quiet_) std::fwrite(text.data(), 1, text.size(), out_);
}
