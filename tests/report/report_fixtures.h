#pragma once
// Models and attribute data for the report tests, built the way the model section reader
// builds them: slots in reading order per block, flags of 1 counted per kind and block.
#include <filesystem>
#include <string>
#include <vector>

#include "model/catalogue.h"
#include "model/model.h"
#include "network/attributes.h"
#include "core/rng.h"
#include "test_support.h"

namespace report_test {

using namespace testsupport;

inline int& kind_count(BlockCounts& bc, AttrKind kind) {
    switch (kind) {
        case AttrKind::Binary: return bc.b;
        case AttrKind::Continuous: return bc.c;
        case AttrKind::Categorical: return bc.k;
        case AttrKind::Covariate: break;
    }
    return bc.v;
}

inline int attribute_count(const ModelCounts& c, AttrKind kind) {
    switch (kind) {
        case AttrKind::Binary: return c.binaryAttributes;
        case AttrKind::Continuous: return c.continuousAttributes;
        case AttrKind::Categorical: return c.categoricalAttributes;
        case AttrKind::Covariate: break;
    }
    return c.covariateNetworks;
}

// A model of one kind with named attributes; effects are switched on one by one and the
// slots are handed out by finish(), in reading order, as the model section does.
class ModelBuilder {
public:
    ModelBuilder(NetworkKind kind, std::vector<std::string> binary, std::vector<std::string> continuous,
                 std::vector<std::string> categorical, std::vector<std::string> covariates)
        : model_(model_reset(kind)) {
        model_.counts.binaryAttributes = static_cast<int>(binary.size());
        model_.counts.continuousAttributes = static_cast<int>(continuous.size());
        model_.counts.categoricalAttributes = static_cast<int>(categorical.size());
        model_.counts.covariateNetworks = static_cast<int>(covariates.size());
        data_.table.binaryNames = std::move(binary);
        data_.table.continuousNames = std::move(continuous);
        data_.table.categoricalNames = std::move(categorical);
        for (auto& name : covariates) data_.covariates.push_back({std::move(name), {}});
        // The reader creates the arrays of every family of a kind that has attributes.
        const Catalogue& cat = catalogue(kind);
        for (std::size_t f = 0; f < cat.families.size(); ++f) {
            const int n = attribute_count(model_.counts, cat.families[f].kind);
            if (n > 0) {
                model_.families[f].include.assign(static_cast<std::size_t>(n), 0);
                model_.families[f].value.assign(static_cast<std::size_t>(n), 0.0);
            }
        }
        on_.assign(cat.structural.size(), false);
    }

    ModelBuilder& effect(int id) {
        on_[static_cast<std::size_t>(id)] = true;
        return *this;
    }
    ModelBuilder& effect(UEff e) { return effect(idx(e)); }
    ModelBuilder& effect(DEff e) { return effect(idx(e)); }

    ModelBuilder& family(int f, int attribute) {
        FamilyEffect& fam = model_.families[static_cast<std::size_t>(f)];
        if (fam.include[static_cast<std::size_t>(attribute)] != 1) {
            fam.include[static_cast<std::size_t>(attribute)] = 1;
            const FamilyInfo& info = catalogue(model_.kind).families[static_cast<std::size_t>(f)];
            ++kind_count(model_.counts.block(info.block), info.kind);
        }
        return *this;
    }
    ModelBuilder& family(UFam f, int attribute) { return family(idx(f), attribute); }
    ModelBuilder& family(DFam f, int attribute) { return family(idx(f), attribute); }

    Model& finish() {
        const Catalogue& cat = catalogue(model_.kind);
        for (Block b : {Block::A, Block::B, Block::AB}) model_.counts.block(b).s = 0;
        for (std::size_t e = 0; e < cat.structural.size(); ++e) {
            model_.structural[e].slot = on_[e] ? model_.counts.block(cat.structural[e].block).s++ : -1;
        }
        return model_;
    }

    Model& model() { return model_; }
    AttributeData& data() { return data_; }

private:
    Model model_;
    AttributeData data_;
    std::vector<bool> on_;
};

// A random model: every structural effect and every family entry in the model with
// probability `p` percent, for random numbers of attributes of each kind (0 to 4).
inline ModelBuilder random_model(NetworkKind kind, Rng& rng, int p) {
    auto names = [&rng](const char* stem) {
        std::vector<std::string> out;
        const int n = rng_mod(rng, 5);
        for (int i = 0; i < n; ++i) out.push_back(std::string(stem) + std::to_string(i));
        return out;
    };
    auto binary = names("bin");
    auto continuous = names("cont");
    auto categorical = names("cat");
    auto covariates = names("cov");
    ModelBuilder builder(kind, binary, continuous, categorical, covariates);
    const Catalogue& cat = catalogue(kind);
    for (std::size_t e = 0; e < cat.structural.size(); ++e) {
        if (rng_mod(rng, 100) < p) builder.effect(static_cast<int>(e));
    }
    for (std::size_t f = 0; f < cat.families.size(); ++f) {
        const int n = attribute_count(builder.model().counts, cat.families[f].kind);
        for (int a = 0; a < n; ++a) {
            if (rng_mod(rng, 100) < p) builder.family(static_cast<int>(f), a);
        }
    }
    builder.finish();
    return builder;
}

// The scratch folder of this test program, <build>/report-test-files/<pid>, removed with
// everything in it when the program ends.
struct ScratchRoot {
    std::filesystem::path path;
    ~ScratchRoot() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

inline const std::filesystem::path& scratch_root() {
    static const ScratchRoot root{std::filesystem::path(QUELT_BUILD_DIR) / "report-test-files" /
                                  std::to_string(::getpid())};
    return root.path;
}

// A fresh directory in the program's scratch folder for one test's files.
inline std::filesystem::path scratch_dir(const std::string& name) {
    auto dir = scratch_root() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace report_test
