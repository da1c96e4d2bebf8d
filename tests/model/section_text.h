#pragma once
// Builds model-section text for the reader tests: one entry per effect with the label,
// include flag, value and (for alternating effects) lambda, in the layout a front end
// writes.
#include <cstdio>
#include <string>
#include <vector>

#include "model/catalogue.h"

namespace section_text {

struct Entry {
    int flag = 0;
    double value = 0.0;
    float lambda = 2.0f;
};

inline std::string number(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

inline std::string number(float v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// "label flag value [lambda]" on one line, or with lambda on the next line.
inline std::string entry(std::string_view label, const Entry& e, bool alternating,
                         bool lambdaOnNextLine = false) {
    std::string out(label);
    out += ' ';
    out += std::to_string(e.flag);
    out += ' ';
    out += number(e.value);
    if (alternating) {
        out += lambdaOnNextLine ? '\n' : ' ';
        out += number(e.lambda);
    }
    out += '\n';
    return out;
}

// The structural block with its switch 1 and one entry per structural effect.
inline std::string structural(NetworkKind kind, const std::vector<Entry>& entries,
                              bool lambdaOnNextLine = false) {
    const Catalogue& cat = catalogue(kind);
    std::string out = "Structural 1\n";
    for (std::size_t e = 0; e < cat.structural.size(); ++e) {
        out += entry(cat.structural[e].label, entries.at(e), cat.structural[e].alternating,
                     lambdaOnNextLine);
    }
    return out;
}

// Entries of one attribute kind: per attribute the families in reading order.
// entries[i][j] is attribute i, j-th family in reading order.
inline std::string kind_entries(NetworkKind kind, AttrKind attrKind,
                                const std::vector<std::vector<Entry>>& entries) {
    const Catalogue& cat = catalogue(kind);
    std::string out;
    for (const auto& attribute : entries) {
        std::size_t j = 0;
        for (int f : cat.readingOrder[static_cast<int>(attrKind)]) {
            // labels in files are single words: replace spaces
            std::string label(cat.families[f].label);
            for (char& c : label) if (c == ' ') c = '_';
            out += entry(label, attribute.at(j++), false);
        }
    }
    return out;
}

// One attribute subsection: absent (switch 0) when `entries` is empty and `on` is false.
inline std::string attribute_kind(NetworkKind kind, AttrKind attrKind, bool on,
                                  const std::vector<std::vector<Entry>>& entries,
                                  const std::string& path) {
    std::string out = "Subsection " + std::string(on ? "1" : "0") + "\n";
    if (!on) return out;
    out += std::to_string(entries.size()) + "\n";
    if (entries.empty()) return out;
    out += "File " + path + "\n";
    out += kind_entries(kind, attrKind, entries);
    return out;
}

}  // namespace section_text
