/*
 * Looks up an effect's description by network kind and id, returning a view without copying the
 * text.
 */
#include "model/descriptions.h"

std::string_view effect_description_structural(NetworkKind kind, int effect) {
    const Catalogue& cat = catalogue(kind);
    // The cast keeps the comparison between signed ints.
    return effect >= 0 && effect < static_cast<int>(cat.structural.size()) ? cat.structural[effect].description
                                                                          : std::string_view();
}

std::string_view effect_description_family(NetworkKind kind, int family) {
    const Catalogue& cat = catalogue(kind);
    // A negative id or one past the last family gives an empty view.
    return family >= 0 && family < static_cast<int>(cat.families.size()) ? cat.families[family].description
                                                                        : std::string_view();
}
