/*
 * Loads a whole input into memory and walks it with one cursor, pos_, that the reading methods
 * move forward. open() takes the text from the installed source or, without one, from the file
 * system, where failures become exceptions that name the input. The token and number readers skip
 * white space on both sides, while the raw line readers skip none, so the order in which a caller
 * mixes them decides whether blank lines are seen. Line and column numbers are worked out from a
 * position only when asked for.
 */
#include "core/text_reader.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/console.h"

namespace {
// The cast matters: std::isspace is undefined for negative values, which bytes from 0x80 up have
// where char is signed.
bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string strip_cr(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}
}  // namespace

TextReader::TextReader(std::string text, std::string name)
    : text_(std::move(text)), name_(std::move(name)) {}

namespace {

constexpr const char* kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Closes a file descriptor when it goes.
struct Descriptor {
    // Closing in the destructor covers the exceptions that fail() throws while the file is open.
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Gives, for example, network file "a.txt" (Field), the part in parentheses only when a field
// named the path.
std::string subject(const std::string& what, const std::string& path, const std::string& field) {
    std::string out = strprintf("%s \"%s\"", what.c_str(), path.c_str());
    if (!field.empty()) out += " (" + field + ")";
    return out;
}

// A path named by a configuration field fails as an error about that field, so that the
// driver can say where the field stands.
[[noreturn]] void fail(const std::string& field, const std::string& text) {
    if (field.empty()) throw RunError(text);
    throw FieldError(field, text);
}

// A regular file or a pipe can be read as a text input; a directory or a device cannot.
void check_kind(const struct stat& st, const std::string& what, const std::string& path,
                const std::string& field) {
    if (S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode)) return;
    const char* kind = S_ISDIR(st.st_mode) ? "a directory" : "not a regular file";
    fail(field, strprintf("%s is %s; a file is needed", subject(what, path, field).c_str(), kind));
}

}  // namespace

namespace {

// An empty function tests false in open(), which then reads the file system.
TextSource g_source;

}  // namespace

void text_reader_set_source(TextSource source) { g_source = std::move(source); }

TextReader TextReader::open(const std::string& path, const std::string& what, const std::string& field) {
    return TextReader(g_source ? g_source(path, what, field) : text_reader_read_file(path, what, field), path);
}

std::string text_reader_read_file(const std::string& path, const std::string& what, const std::string& field) {
    // Looked at before opening, so that a device is never opened at all.
    struct stat st {};
    // A failing stat is passed over here: open() below then fails too or settles the matter, and
    // its errno goes into the message.
    if (::stat(path.c_str(), &st) == 0) check_kind(st, what, path, field);
    Descriptor in;
    in.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in.fd < 0) {
        fail(field, strprintf("cannot open %s: %s", subject(what, path, field).c_str(),
                              std::strerror(errno)));
    }
    // Checked again on the open descriptor, because the path may have come to name something else
    // since the first look.
    if (::fstat(in.fd, &st) == 0) check_kind(st, what, path, field);
    std::string text;
    std::string chunk(1 << 16, '\0');
    for (;;) {
        ssize_t got = ::read(in.fd, chunk.data(), chunk.size());
        if (got == 0) break;
        if (got < 0) {
            // A signal interrupted the read before any byte came, so it is tried again.
            if (errno == EINTR) continue;
            fail(field, strprintf("cannot read %s: %s", subject(what, path, field).c_str(),
                                  std::strerror(errno)));
        }
        // A pipe may deliver less than a full chunk; only a count of 0 ends the loop.
        text.append(chunk.data(), static_cast<std::size_t>(got));
    }
    // Editors on some systems begin UTF-8 files with a byte-order mark: it is no value.
    if (text.rfind(kUtf8ByteOrderMark, 0) == 0) text.erase(0, std::strlen(kUtf8ByteOrderMark));
    return text;
}

int TextReader::line_of(std::size_t pos) const {
    if (pos > text_.size()) pos = text_.size();
    // A position at the end of a file that ends with a line feed belongs to the last line.
    if (pos == text_.size() && pos > 0 && text_[pos - 1] == '\n') --pos;
    // The count only runs forward, so an earlier position starts again from the top.
    if (pos < linePos_) {
        linePos_ = 0;
        lineNo_ = 1;
    }
    for (; linePos_ < pos; ++linePos_) {
        if (text_[linePos_] == '\n') ++lineNo_;
    }
    return lineNo_;
}

int TextReader::column_of(std::size_t pos) const {
    pos = std::min(pos, text_.size());
    // The search starts one before pos, so a position on a line feed belongs to the line it ends.
    // In "ab\ncd" position 4 finds the feed at 2, starts at 3 and gives column 2.
    std::size_t start = pos == 0 ? 0 : text_.rfind('\n', pos - 1);
    start = start == std::string::npos ? 0 : start + 1;
    int column = 1;
    for (std::size_t p = start; p < pos; ++p) {
        // UTF-8 continuation bytes belong to the character before them.
        if ((static_cast<unsigned char>(text_[p]) & 0xC0) != 0x80) ++column;
    }
    return column;
}

// Moves the cursor to the next token as well as returning its line.
int TextReader::next_line() {
    skip_space();
    return line();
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
    // Skipping here makes at_end() true right after the last word, even when blank lines follow.
    skip_space();
    return out;
}

std::string_view TextReader::token() {
    skip_space();
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !is_space(text_[pos_])) ++pos_;
    std::string_view out(text_.data() + start, pos_ - start);
    skip_space();
    return out;
}

std::optional<std::string> TextReader::label() {
    skip_space();
    // Taken after the white space, so that the logged position is that of the label's first
    // character.
    const std::size_t start = pos_;
    std::optional<std::string> out = word();
    if (out && labels_) labels_->push_back(LabelSeen{start, *out});
    return out;
}

// Skips no white space first, so a blank line counts as an empty label and is logged too.
std::optional<std::string> TextReader::label_line() {
    const std::size_t start = pos_;
    std::optional<std::string> out = raw_line();
    if (out && labels_) labels_->push_back(LabelSeen{start, *out});
    return out;
}

std::optional<int> TextReader::integer() {
    skip_space();
    if (at_end()) return std::nullopt;
    const char* begin = text_.c_str() + pos_;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success.
    errno = 0;
    long long value = std::strtoll(begin, &end, 10);
    if (end == begin) return std::nullopt;
    // Only the number is passed: "12abc" gives 12 and leaves the cursor at "abc". A number too
    // large for int is passed as well, though nothing is returned.
    pos_ += static_cast<std::size_t>(end - begin);
    skip_space();
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

std::optional<double> TextReader::real() {
    skip_space();
    if (at_end()) return std::nullopt;
    const char* begin = text_.c_str() + pos_;
    char* end = nullptr;
    // No range test follows, so an overflowing number comes back as an infinity.
    double value = std::strtod(begin, &end);
    if (end == begin) return std::nullopt;
    pos_ += static_cast<std::size_t>(end - begin);
    skip_space();
    return value;
}

std::optional<float> TextReader::real_float() {
    skip_space();
    if (at_end()) return std::nullopt;
    const char* begin = text_.c_str() + pos_;
    char* end = nullptr;
    // Converted straight to float, since going through double could round twice.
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
    // The cursor stops on the line feed and skip_space() takes it, with blank lines and the next
    // line's indentation: after "a b\n\n  c" it stands at "c".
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
        // Just past one line feed, so a blank line that follows is returned as an empty string by
        // the next call.
        pos_ = eol + 1;
    }
    return strip_cr(std::move(out));
}

std::optional<std::string> TextReader::until_any(const char* stops) {
    if (at_end()) return std::nullopt;
    // Any one character of stops ends the value, and without one the rest of the text is taken.
    std::size_t stop = text_.find_first_of(stops, pos_);
    std::string out;
    if (stop == std::string::npos) {
        out = text_.substr(pos_);
        pos_ = text_.size();
    } else {
        out = text_.substr(pos_, stop - pos_);
        pos_ = stop + 1;
    }
    return strip_cr(std::move(out));
}

std::string config_where(const std::string& path, int line) {
    if (line <= 0) return strprintf("run configuration \"%s\"", path.c_str());
    return strprintf("run configuration \"%s\" line %d", path.c_str(), line);
}
