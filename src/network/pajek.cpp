/*
 * Turns the text of a Pajek file into a list of ties between actors numbered from 0, for a network
 * whose size the caller already knows. One pass over the lines checks the *Vertices line, then
 * handles each later line by the section it stands in. Arc lines, edge lines and nonzero matrix
 * entries all go through one function, which drops self-ties and uses a hash map to keep a
 * repeated tie from being listed twice. Input that cannot be read throws at once, while oddities
 * that can be read past are counted and reported after the last line, one warning for each kind.
 */
#include "network/pajek.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "core/console.h"
#include "core/text_reader.h"

namespace {

// The words are views into the caller's text, which must outlive them.
std::vector<std::string_view> split_words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t p = 0;
    while (p < line.size()) {
        while (p < line.size() && std::isspace(static_cast<unsigned char>(line[p]))) ++p;
        const std::size_t start = p;
        while (p < line.size() && !std::isspace(static_cast<unsigned char>(line[p]))) ++p;
        // Blanks at the end of a line leave p equal to start, so no empty word is stored; run
        // relies on this when it calls front() on the first word.
        if (p > start) words.push_back(line.substr(start, p - start));
    }
    return words;
}

std::string lower(std::string_view word) {
    std::string s(word);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The whole word must be an integer that fits: "12" gives 12, while "12a", "1.0", "+3" and an
// overflowing number give none.
std::optional<long long> to_integer(std::string_view word) {
    long long value = 0;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::optional<double> to_number(std::string_view word) {
    // strtod needs a terminated string, which a view into the middle of a line is not, hence the
    // copy.
    const std::string text(word);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0') return std::nullopt;
    return value;
}

std::string show(std::string_view word) { return echo_token(word); }

enum class Section { Vertices, Arcs, Edges, Matrix };

// Where a tie was first given and how, for the repeated-tie check.
struct Given {
    // Stays at the line that first gave the tie, since later sightings only set the flags below.
    int line = 0;
    // Undirected: given as an edge, as the arc low->high, as the arc high->low.
    bool edge = false, up = false, down = false;
};

class Reader {
public:
    Reader(const std::string& path, int n, bool directed, bool refuseShortMatrix)
        : file_(strprintf("network file \"%s\"", path.c_str())),
          n_(n),
          directed_(directed),
          refuseShortMatrix_(refuseShortMatrix) {}

    PajekNetwork run(const std::string& text);

private:
    [[noreturn]] void refuse(int line, const std::string& what) const {
        throw RunError(strprintf("%s line %d: %s", file_.c_str(), line, what.c_str()));
    }
    void warn_at(int line, const std::string& what) {
        out_.warnings.push_back(strprintf("%s line %d: %s", file_.c_str(), line, what.c_str()));
    }
    // File numbers 1 to n become 0 to n - 1. The range is tested on the 64-bit value, so a huge
    // number is refused before the cast could cut it down to a valid one.
    int actor(std::string_view word, int line) const {
        const std::optional<long long> v = to_integer(word);
        if (!v) refuse(line, strprintf("\"%s\" is not an actor number", show(word).c_str()));
        if (*v < 1 || *v > n_)
            refuse(line, strprintf("actor %lld is out of range (actors are numbered 1 to %d)", *v, n_));
        return static_cast<int>(*v - 1);
    }
    // Only counts values for the closing warning and keeps the first one; the tie itself is added
    // whatever the value on an arc or edge line.
    void value_seen(double value, std::string_view word, int line) {
        if (value == 1.0) return;
        if (otherValues_++ == 0) {
            otherLine_ = line;
            otherValue_ = show(word);
        }
    }
    // One tie of the file: an arc (asEdge false) or an edge from i to j.
    void tie(int i, int j, bool asEdge, int line);
    void header(const std::vector<std::string_view>& words, int line);
    void finish_matrix(int line);

    std::string file_;
    int n_;
    bool directed_;
    bool refuseShortMatrix_;
    PajekNetwork out_;
    // Keyed by the ordered pair for a directed network and by (low, high) for an undirected one,
    // so both arcs of an undirected pair meet in one entry.
    std::unordered_map<std::uint64_t, Given> given_;
    long long selfTies_ = 0, repeats_ = 0, otherValues_ = 0;
    int selfLine_ = 0, selfActor_ = 0, repeatLine_ = 0, repeatFirstLine_ = 0, otherLine_ = 0;
    std::string repeatTie_, otherValue_;
    // The matrix section being read: entries so far and where it began.
    bool inMatrix_ = false;
    // Also the row-by-row position of the next entry, from which its row and column are worked
    // out.
    long long matrixEntries_ = 0;
    int matrixLine_ = 0;
    bool anySection_ = false;
};

void Reader::tie(int i, int j, bool asEdge, int line) {
    if (i == j) {
        if (selfTies_++ == 0) {
            selfLine_ = line;
            selfActor_ = i + 1;
        }
        return;
    }
    // Called at most once for each call of tie, so an edge line whose two arcs were both given
    // before counts as one repeat.
    auto note_repeat = [&](int firstLine) {
        if (repeats_++ == 0) {
            repeatLine_ = line;
            repeatFirstLine_ = firstLine;
            repeatTie_ = directed_ && !asEdge ? strprintf("%d -> %d", i + 1, j + 1)
                                              : strprintf("{%d, %d}", std::min(i, j) + 1, std::max(i, j) + 1);
        }
    };
    // The product is taken in 64 bits, and b < n_ makes keys unique: with n_ = 5, (1, 2) gives 7
    // and (2, 1) gives 11.
    auto key = [&](int a, int b) { return static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(n_) + b; };
    if (directed_) {
        // An edge is both arcs; the line repeats a tie when either arc was given before.
        bool repeated = false;
        int firstLine = 0;
        const int arcs = asEdge ? 2 : 1;
        for (int a = 0; a < arcs; ++a) {
            const int from = a == 0 ? i : j, to = a == 0 ? j : i;
            // try_emplace leaves an existing entry alone, so its line is still the first one.
            // After the arc "1 2", the edge "1 2" finds 0->1 present but adds 1->0: two ties and
            // one repeat.
            auto [it, fresh] = given_.try_emplace(key(from, to), Given{line});
            if (fresh) {
                out_.ties.emplace_back(from, to);
            } else if (!repeated) {
                repeated = true;
                firstLine = it->second.line;
            }
        }
        if (repeated) note_repeat(firstLine);
        return;
    }
    // Undirected: the arcs i->j and j->i make one edge without a warning, as both triangles
    // of a matrix do; a tie given again the same way (or an edge given twice, or an edge and
    // an arc of the same pair) is a repeat.
    const int low = std::min(i, j), high = std::max(i, j);
    auto [it, fresh] = given_.try_emplace(key(low, high), Given{line});
    Given& g = it->second;
    if (fresh) out_.ties.emplace_back(low, high);
    const bool upward = i < j;
    // The flags still describe earlier lines here, so they must be set after this test. Arc "1 2"
    // sets up; "2 1" then finds down unset and is no repeat; a second "1 2" is one. Without
    // !fresh, the first sighting of an edge would count as its own repeat.
    const bool repeated = !fresh && (asEdge || g.edge || (upward ? g.up : g.down));
    if (repeated) note_repeat(g.line);
    if (asEdge) g.edge = true;
    else if (upward) g.up = true;
    else g.down = true;
}

// Runs at every section header and after the last line; it does nothing unless a matrix is open,
// and closing it first keeps a short matrix from being reported twice.
void Reader::finish_matrix(int line) {
    if (!inMatrix_) return;
    inMatrix_ = false;
    const long long total = static_cast<long long>(n_) * n_;
    if (matrixEntries_ < total && refuseShortMatrix_) {
        refuse(line, strprintf("the *Matrix section of line %d holds only %lld of %lld entries; a network of "
                               "actorCount %d needs %d x %d",
                               matrixLine_, matrixEntries_, total, n_, n_, n_));
    }
    if (matrixEntries_ < total) {
        warn_at(line, strprintf("the *Matrix section of line %d holds only %lld of %lld entries; the rest are "
                                "taken as no tie",
                                matrixLine_, matrixEntries_, total));
    }
}

void Reader::header(const std::vector<std::string_view>& words, int line) {
    if (words.size() < 2) refuse(line, "*Vertices needs the number of actors");
    const std::optional<long long> count = to_integer(words[1]);
    if (!count || *count < 0)
        refuse(line, strprintf("*Vertices needs the number of actors (got \"%s\")", show(words[1]).c_str()));
    // Only a numeric third word marks a two-mode network; any other word there is ignored.
    if (words.size() > 2 && to_integer(words[2]))
        refuse(line, "a two-mode network (*Vertices with a second count) cannot be read as a network of one "
                     "set of actors");
    if (*count != n_)
        refuse(line, strprintf("*Vertices %lld, but actorCount is %d; it cannot be read as this network", *count,
                               n_));
    out_.vertices = static_cast<int>(*count);
}

PajekNetwork Reader::run(const std::string& text) {
    // Lines before the first section header are skipped as vertex lines.
    Section section = Section::Vertices;
    int line = 0;
    bool first = true;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string_view raw(text.data() + pos, end - pos);
        pos = end + 1;
        ++line;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        const std::vector<std::string_view> words = split_words(raw);
        // The very first line must be *Vertices; blank and % lines are skipped only after it.
        if (first) {
            first = false;
            if (words.empty() || lower(words[0]) != "*vertices") refuse(line, "the first line is not *Vertices n");
            header(words, line);
            continue;
        }
        if (words.empty() || words[0].front() == '%') continue;
        if (words[0].front() == '*') {
            // Must come before the *Matrix branch resets the entry count and the start line, or a
            // short matrix followed by another one would go unnoticed.
            finish_matrix(line);
            const std::string key = lower(words[0]);
            if (key == "*arcs") {
                section = Section::Arcs;
            } else if (key == "*edges") {
                section = Section::Edges;
            } else if (key == "*matrix") {
                section = Section::Matrix;
                inMatrix_ = true;
                matrixEntries_ = 0;
                matrixLine_ = line;
            } else {
                refuse(line, strprintf("section \"%s\" cannot be read (only *Arcs, *Edges and *Matrix)",
                                       show(words[0]).c_str()));
            }
            anySection_ = true;
            continue;
        }
        switch (section) {
            case Section::Vertices:
                break;  // vertex labels and coordinates: not used
            case Section::Arcs:
            case Section::Edges: {
                if (words.size() < 2) refuse(line, "a tie line needs two actor numbers");
                const int i = actor(words[0], line);
                const int j = actor(words[1], line);
                if (words.size() > 2) {
                    // A third word that is not a number is passed over without a warning.
                    if (const std::optional<double> v = to_number(words[2])) value_seen(*v, words[2], line);
                }
                tie(i, j, section == Section::Edges, line);
                break;
            }
            case Section::Matrix: {
                const long long total = static_cast<long long>(n_) * n_;
                for (std::string_view w : words) {
                    const std::optional<double> v = to_number(w);
                    if (!v) refuse(line, strprintf("\"%s\" is not a number", show(w).c_str()));
                    // Tested before the division below: it keeps row under n_, and with n_ = 0 the
                    // total is 0, so the first entry is refused instead of dividing by zero.
                    if (matrixEntries_ >= total)
                        refuse(line, strprintf("the *Matrix section of line %d holds more than the %d x %d = %lld "
                                               "entries of actorCount %d",
                                               matrixLine_, n_, n_, total, n_));
                    // The place comes from the running count, not from line breaks, so a row may
                    // span several lines: with n_ = 3, entry 5 is row 1, column 2.
                    const int row = static_cast<int>(matrixEntries_ / n_);
                    const int col = static_cast<int>(matrixEntries_ % n_);
                    ++matrixEntries_;
                    // A zero still takes up its position, which is why the count went up first.
                    if (*v == 0.0) continue;
                    value_seen(*v, w, line);
                    // Passed as an arc, so a symmetric matrix read as undirected gives each pair
                    // once in each direction, without a repeat.
                    tie(row, col, false, line);
                }
                break;
            }
        }
    }
    // Reached with first still set only when the text is empty and the loop never ran.
    if (first) refuse(1, "the file is empty; the first line must be *Vertices n");
    finish_matrix(line);
    if (!anySection_) warn_at(line, "no *Arcs, *Edges or *Matrix section: the network has no tie");
    if (selfTies_ > 0) {
        warn_at(selfLine_, strprintf("%lld self-tie%s (first of actor %d) left out", selfTies_,
                                     selfTies_ == 1 ? "" : "s", selfActor_));
    }
    if (repeats_ > 0) {
        warn_at(repeatLine_, strprintf("%lld repeated tie%s (first %s, given on line %d) read once", repeats_,
                                       repeats_ == 1 ? "" : "s", repeatTie_.c_str(), repeatFirstLine_));
    }
    if (otherValues_ > 0) {
        warn_at(otherLine_, strprintf("%lld tie%s with a value other than 1 (first %s) read as ties", otherValues_,
                                      otherValues_ == 1 ? "" : "s", otherValue_.c_str()));
    }
    // A member is not moved on return by itself; the move avoids copying the ties but empties the
    // reader, so run serves one text only.
    return std::move(out_);
}

}  // namespace

bool pajek_recognised(const std::string& firstLine) {
    const std::vector<std::string_view> words = split_words(firstLine);
    return !words.empty() && lower(words[0]) == "*vertices";
}

bool pajek_text_recognised(const std::string& text) {
    const std::size_t end = text.find('\n');
    return pajek_recognised(text.substr(0, end == std::string::npos ? text.size() : end));
}

PajekNetwork pajek_read_text(const std::string& text, const std::string& path, int n, bool directed,
                             bool refuseShortMatrix) {
    // A negative n is taken as 0, which keeps the totals and keys from going negative; the header
    // check then accepts only "*Vertices 0".
    Reader reader(path, std::max(n, 0), directed, refuseShortMatrix);
    return reader.run(text);
}

PajekNetwork pajek_read(const std::string& path, int n, bool directed, const std::string& field) {
    // The reader must stay alive through the call below, which parses views into its text.
    const TextReader reader = TextReader::open(path, "network file", field);
    return pajek_read_text(reader.text(), path, n, directed);
}
