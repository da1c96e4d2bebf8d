/*
 * Parses text held whole in memory, with one cursor that every read moves forward. open loads a
 * file into a reader, and the reading methods then take tokens, numbers, lines or delimited pieces
 * from the cursor on, returning nullopt when nothing suitable is there. The token and number
 * readers and line_value also skip the whitespace after what they read, newlines included, while
 * raw_line and until_any stop right behind their delimiter, so mixing the two groups changes where
 * a line appears to begin.
 */
#include "network/text_reader.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "network/console.h"

namespace {
bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Files are opened in binary mode, so a CRLF line end reaches the parser intact and its carriage
// return has to be dropped here.
std::string strip_cr(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}
}  // namespace

TextReader::TextReader(std::string text, std::string name)
    : text_(std::move(text)), name_(std::move(name)) {}

TextReader TextReader::open(const std::string& path, const std::string& what) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw RunError(strprintf("cannot open %s \"%s\": %s", what.c_str(), path.c_str(),
                                 std::strerror(errno)));
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        throw RunError(strprintf("cannot read %s \"%s\"", what.c_str(), path.c_str()));
    }
    return TextReader(buffer.str(), path);
}

void TextReader::skip_space() {
    while (pos_ < text_.size() && is_space(text_[pos_])) ++pos_;
}

std::optional<std::string> TextReader::word() {
    skip_space();
    if (at_end()) return std::nullopt;
    std::size_t start = pos_;
    while (pos_ < text_.size() && !is_space(text_[pos_])) ++pos_;
    std::string out = text_.substr(start, pos_ - start);
    skip_space();
    return out;
}

// The number need not end at whitespace: "12abc" gives 12 and leaves the cursor on "abc". Text
// that is no number leaves the cursor at its first character, so another method can read it.
std::optional<int> TextReader::integer() {
    skip_space();
    if (at_end()) return std::nullopt;
    const char* begin = text_.c_str() + pos_;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a stale ERANGE would
    // reject a good number.
    errno = 0;
    long long value = std::strtoll(begin, &end, 10);
    if (end == begin) return std::nullopt;
    pos_ += static_cast<std::size_t>(end - begin);
    skip_space();
    // The cursor has already moved, so an out-of-range number is consumed although nullopt is
    // returned.
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

std::optional<double> TextReader::real() {
    skip_space();
    if (at_end()) return std::nullopt;
    const char* begin = text_.c_str() + pos_;
    char* end = nullptr;
    double value = std::strtod(begin, &end);
    if (end == begin) return std::nullopt;
    pos_ += static_cast<std::size_t>(end - begin);
    skip_space();
    return value;
}

// Parses straight to float, since going through double would round twice and could change the last
// bit.
std::optional<float> TextReader::real_float() {
    skip_space();
    if (at_end()) return std::nullopt;
    const char* begin = text_.c_str() + pos_;
    char* end = nullptr;
    float value = std::strtof(begin, &end);
    if (end == begin) return std::nullopt;
    pos_ += static_cast<std::size_t>(end - begin);
    skip_space();
    return value;
}

std::optional<std::string> TextReader::line_value() {
    if (at_end()) return std::nullopt;
    std::size_t eol = text_.find('\n', pos_);
    if (eol == std::string::npos) eol = text_.size();
    std::string out = strip_cr(text_.substr(pos_, eol - pos_));
    // The cursor stays on the newline and skip_space steps over it, together with blank lines and
    // the indentation of the next line.
    pos_ = eol;
    skip_space();
    return out;
}

std::optional<std::string> TextReader::raw_line() {
    if (at_end()) return std::nullopt;
    std::size_t eol = text_.find('\n', pos_);
    std::string out;
    if (eol == std::string::npos) {
        out = text_.substr(pos_);
        pos_ = text_.size();
    } else {
        out = text_.substr(pos_, eol - pos_);
        // Steps over exactly one newline, so blank lines come back as empty strings: "a\n\nb"
        // gives "a", "" and "b".
        pos_ = eol + 1;
    }
    return strip_cr(std::move(out));
}

std::optional<std::string> TextReader::until_any(const char* stops) {
    if (at_end()) return std::nullopt;
    std::size_t stop = text_.find_first_of(stops, pos_);
    std::string out;
    if (stop == std::string::npos) {
        out = text_.substr(pos_);
        pos_ = text_.size();
    } else {
        out = text_.substr(pos_, stop - pos_);
        // The stop character is consumed but not returned, so the caller can't tell which one of
        // several ended the piece.
        pos_ = stop + 1;
    }
    return strip_cr(std::move(out));
}
