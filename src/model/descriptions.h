#pragma once
// The line of a catalogue row saying what the statistic of the effect counts, for the
// effect listings of the command-line program.
#include <string_view>

#include "model/catalogue.h"

// The description of structural effect `effect` (UEff / DEff id); empty outside the catalogue.
std::string_view effect_description_structural(NetworkKind kind, int effect);
// The description of attribute or covariate family `family` (UFam / DFam id); "the
// attribute" stands for the attribute (or covariate network) the entry is for.
std::string_view effect_description_family(NetworkKind kind, int family);
