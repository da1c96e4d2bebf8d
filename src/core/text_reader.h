#pragma once
// Positional reader for the engine's plain-text inputs (run configuration, network
// matrices, attribute and covariate files).
//
// The file is read whole into memory. Numbers follow the C conversions "%d", "%lf" and
// "%f": white space before them is skipped, and every token read by word(), integer(),
// real() or real_float() also skips all white space after it (line ends and blank lines
// included). A failed number read consumes nothing but the white space before it and
// returns nothing, so the caller keeps its default. A carriage return before a line feed
// is never part of a value.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A label as a reader skipped it: where it starts in the text and what it says.
struct LabelSeen {
    std::size_t position = 0;
    std::string text;
};

// Where TextReader::open takes the text of a file from: by default the file system
// (text_reader_read_file); in the ranks of an MPI job other than the first, the first rank,
// which reads every input of a run for all (src/mpi/). A source returns the text as
// text_reader_read_file would, or throws what it would throw.
using TextSource = std::function<std::string(const std::string& path, const std::string& what,
                                             const std::string& field)>;

// Sets the source of the process's readers; an empty function is the file system again.
// Set between runs only.
void text_reader_set_source(TextSource source);

// The whole text of a file from the file system, as TextReader::open describes.
std::string text_reader_read_file(const std::string& path, const std::string& what, const std::string& field);

class TextReader {
public:
    TextReader(std::string text, std::string name);

    // Reads the whole file, once (a pipe can be read only once); a UTF-8 byte-order mark at
    // its start is no part of the text. Throws RunError naming `what` and the path when it
    // cannot be opened or read, or when it is neither a regular file nor a pipe (a
    // directory, a device: decided from the path's status before it is opened). `field`,
    // when given, is the configuration field that named the path: it is named in the
    // message too, and the error is a FieldError about it.
    static TextReader open(const std::string& path, const std::string& what,
                           const std::string& field = std::string());

    const std::string& name() const { return name_; }
    bool at_end() const { return pos_ >= text_.size(); }
    std::size_t position() const { return pos_; }

    // The line (from 1) that holds the character at `pos`; a position at the end of the
    // file belongs to its last line. Amortised O(1) for positions that only grow, as a
    // reader visits them.
    int line_of(std::size_t pos) const;
    int line() const { return line_of(pos_); }
    // The column (from 1, in characters of UTF-8 text) of the character at `pos` in its line.
    int column_of(std::size_t pos) const;
    // The line of the next token: the current line after any white space.
    int next_line();

    void skip_space();

    // A run of characters without white space (a label or a one-word value).
    std::optional<std::string> word();
    // The same as a view into the text, valid while the reader lives; empty at the end.
    std::string_view token();
    std::optional<int> integer();
    std::optional<double> real();
    std::optional<float> real_float();

    // Every character from the current position to the end of the line (line feed and a
    // carriage return before it excluded), then all white space after it. Nothing at the
    // end of the file.
    std::optional<std::string> line_value();

    // The whole line from the current position, nothing skipped before or after; the
    // line feed is consumed. Nothing at the end of the file.
    std::optional<std::string> raw_line();

    // A label: one word, skipped like word(); a whole line for label_line(). When a label
    // log is attached, every label is recorded in it with its position.
    std::optional<std::string> label();
    std::optional<std::string> label_line();
    void record_labels(std::vector<LabelSeen>* log) { labels_ = log; }
    const std::string& text() const { return text_; }

    // Every character up to the next character of `stops` (not included) or the end of
    // the file; the stop character itself is consumed. Nothing at the end of the file.
    std::optional<std::string> until_any(const char* stops);

private:
    std::string text_;
    std::string name_;
    std::size_t pos_ = 0;
    // Where line_of last counted to: the position and its line.
    mutable std::size_t linePos_ = 0;
    mutable int lineNo_ = 1;
    std::vector<LabelSeen>* labels_ = nullptr;
};

// "run configuration "PATH" line L", or without the line when it is 0: the start of every
// message about a field of the run configuration at `path`.
std::string config_where(const std::string& path, int line);
