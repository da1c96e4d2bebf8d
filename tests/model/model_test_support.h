#pragma once
// Shared pieces of the model tests: a whole model-section builder, and running the three
// readers on a text.
#include <string>
#include <vector>

#include "model/model.h"
#include "core/console.h"
#include "core/text_reader.h"
#include "section_text.h"
#include "test_support.h"

using testsupport::MemoryConsole;

// The whole model section: structural, attribute and covariate blocks.
struct SectionSpec {
    bool structuralOn = true;
    std::vector<section_text::Entry> structural;  // one per structural effect, or empty = all out
    bool attributesOn = true;
    bool binaryOn = false, continuousOn = false, categoricalOn = false;
    std::vector<std::vector<section_text::Entry>> binary, continuous, categorical;
    bool covariatesOn = false;
    std::vector<std::vector<section_text::Entry>> covariates;
    std::string covariatePath = "cov.txt";
};

inline std::string section(NetworkKind kind, const SectionSpec& s) {
    using namespace section_text;
    std::string out;
    if (s.structuralOn) {
        std::vector<Entry> entries = s.structural;
        entries.resize(catalogue(kind).structural.size());
        out += structural(kind, entries);
    } else {
        out += "Structural 0\n";
    }
    out += std::string("Attributes ") + (s.attributesOn ? "1" : "0") + "\n";
    if (s.attributesOn) {
        out += attribute_kind(kind, AttrKind::Binary, s.binaryOn, s.binary, "bin attr.txt");
        out += attribute_kind(kind, AttrKind::Continuous, s.continuousOn, s.continuous, "cont.txt");
        out += attribute_kind(kind, AttrKind::Categorical, s.categoricalOn, s.categorical, "cat.txt");
    }
    out += std::string("Covariates ") + (s.covariatesOn ? "1" : "0") + "\n";
    if (s.covariatesOn) {
        out += std::to_string(s.covariates.size()) + "\n";
        out += "File " + s.covariatePath + "\n";
        out += kind_entries(kind, AttrKind::Covariate, s.covariates);
    }
    return out;
}

// Runs the three readers on `text` and returns the model.
inline Model read_section(NetworkKind kind, TextReader& in, Console& console) {
    Model model = model_reset(kind);
    model_read_structural(in, model, console);
    model_read_attributes(in, model, console);
    model_read_covariates(in, model, console);
    return model;
}

inline Model read_section(NetworkKind kind, const std::string& text) {
    TextReader in(text, "config");
    MemoryConsole console;
    return read_section(kind, in, console.console());
}

// An entry with flag 1 and the given value.
inline section_text::Entry on(double value, float lambda = 2.0f) { return {1, value, lambda}; }
inline section_text::Entry off(double value = 0.0, float lambda = 2.0f) { return {0, value, lambda}; }

// The example model section of the parameter layout (undirected): EdgeA, TriangleA, AS-A,
// EdgeB and EdgeAB in, two binary attributes, ActivityA on for attribute 1 and T3uA for
// attributes 0 and 1; ActivityA(0) has flag 2, so it stays out with its value kept.
inline std::string layout_example_text() {
    SectionSpec s;
    s.structural.resize(idx(UEff::Count));
    s.structural[idx(UEff::EdgeA)] = on(-1.0);
    s.structural[idx(UEff::TriangleA)] = on(0.5);
    s.structural[idx(UEff::ASA)] = on(0.25, 2.0f);
    s.structural[idx(UEff::EdgeB)] = on(-2.0);
    s.structural[idx(UEff::EdgeAB)] = on(1.5);
    s.binaryOn = true;
    s.binary.assign(2, std::vector<section_text::Entry>(22));
    // reading order: ActivityA first, T3uA tenth
    s.binary[0][9] = on(0.9);
    s.binary[1][9] = on(1.9);
    s.binary[1][0] = on(1.1);
    s.binary[0][0] = {2, 0.4, 0.0f};
    return section(NetworkKind::Undirected, s);
}

// Attribute and covariate names for the label tests: binary "sex" and "club", continuous
// "age", categorical "dept" and the covariate network "distance".
inline AttributeData example_attribute_names() {
    AttributeData data;
    data.table.binaryNames = {"sex", "club"};
    data.table.continuousNames = {"age"};
    data.table.categoricalNames = {"dept"};
    data.covariates.resize(1);
    data.covariates[0].name = "distance";
    return data;
}
