#pragma once
// Writes a run configuration in the layout the run reads back: one field per line, each
// behind its label, every effect of the catalogue in reading order. The same fields give
// the labels `quelt check` expects at each label the readers skip.
#include <array>
#include <string>
#include <vector>

#include "model/model.h"
#include "run/config.h"

// Everything a configuration file holds: the settings, the model section (switches,
// slots, values, lambdas, include flags, attribute counts and paths) and the attribute
// and covariate names, by AttrKind, that go into the labels of the family entries.
struct ConfigDraft {
    RunConfig config;
    Model model = model_reset(NetworkKind::Directed);
    std::array<std::vector<std::string>, 4> names;
};

// One field: its label and the text of its value(s). A label line (the permitted-dyad
// block) stands alone on its line, with the value on the next line.
struct ConfigField {
    std::string label;
    std::string value;
    bool labelLine = false;
    std::string familyLabel;  // family entries: the family label alone, blanks as underscores
};

// The fields in reading order: exactly one per label the readers skip.
std::vector<ConfigField> config_fields(const ConfigDraft& draft);
// The file text of the fields.
std::string config_text(const std::vector<ConfigField>& fields);

// The label of a family entry: the family label with its blanks as underscores, a hyphen
// and the attribute's name (blanks as underscores too); the family label alone when the
// name is not known.
std::string config_family_label(std::string_view familyLabel, std::string_view name);

// Numbers as the readers take them back to the same value: the shortest text that reads
// back exactly, in fixed notation where that is readable.
std::string config_number(double v);
std::string config_number(float v);
