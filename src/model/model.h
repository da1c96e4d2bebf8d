#pragma once
// The model state of one run: per structural effect its slot, value, lambda and weights
// table; per attribute or covariate family its include flags and values; the counts of
// statistics per block and kind; the attribute and covariate file paths.
#include <string>
#include <string_view>
#include <vector>

#include "model/catalogue.h"
#include "network/attributes.h"

class TextReader;
class Console;

using ParamVector = std::vector<double>;
using StatVector = std::vector<double>;
using AltWeights = std::vector<float>;

struct StructuralEffect {
    int slot = -1;          // EffectSlot: position within the block's structural part
    double value = 0.0;
    float lambda = 0.0f;
    AltWeights weights;     // (1 - 1/lambda)^k, k = 0..MaxAltOrder, entry 0 unused
};

struct FamilyEffect {
    std::vector<int> include;    // per attribute (covariate network); 1 = in the model
    std::vector<double> value;   // per attribute
    // O(1).
    bool in(int a) const { return a >= 0 && a < static_cast<int>(include.size()) && include[a] == 1; }
};

struct BlockCounts {
    int s = 0;  // structural
    int b = 0;  // binary attribute
    int c = 0;  // continuous attribute
    int k = 0;  // categorical attribute
    int v = 0;  // covariate
    int size() const { return s + b + c + k + v; }
};

struct ModelCounts {
    BlockCounts A, B, AB;
    int binaryAttributes = 0;
    int continuousAttributes = 0;
    int categoricalAttributes = 0;
    int covariateNetworks = 0;

    int nA() const { return A.size(); }
    int nB() const { return B.size(); }
    int nAB() const { return AB.size(); }
    int total() const { return nA() + nB() + nAB(); }
    const BlockCounts& block(Block b) const { return b == Block::A ? A : b == Block::B ? B : AB; }
    BlockCounts& block(Block b) { return b == Block::A ? A : b == Block::B ? B : AB; }
    // First position of a block in the parameter vector.
    int offset(Block b) const { return b == Block::A ? 0 : b == Block::B ? nA() : nA() + nB(); }
};

struct AttributePaths {
    std::string binary, continuous, categorical, covariate;
    // The lines of the paths in the configuration (0 for a path not read).
    int binaryLine = 0, continuousLine = 0, categoricalLine = 0, covariateLine = 0;
};

inline constexpr int kDefaultMaxAltOrder = 100;

// The switches of the model section as read: true where a block or subsection read 1.
struct ModelSwitches {
    bool structural = false;
    bool attributes = false;
    bool binary = false;
    bool continuous = false;
    bool categorical = false;
    bool covariates = false;
    bool operator==(const ModelSwitches&) const = default;
};

struct Model {
    NetworkKind kind = NetworkKind::Directed;
    int maxAltOrder = kDefaultMaxAltOrder;          // MaxAltOrder
    std::vector<StructuralEffect> structural;      // by effect id (UEff / DEff)
    std::vector<FamilyEffect> families;            // by family id (UFam / DFam)
    ModelCounts counts;
    AttributePaths paths;
    ModelSwitches switches;

    const StructuralEffect& operator[](UEff e) const { return structural[idx(e)]; }
    const StructuralEffect& operator[](DEff e) const { return structural[idx(e)]; }
    const FamilyEffect& operator[](UFam f) const { return families[idx(f)]; }
    const FamilyEffect& operator[](DFam f) const { return families[idx(f)]; }
    StructuralEffect& operator[](UEff e) { return structural[idx(e)]; }
    StructuralEffect& operator[](DEff e) { return structural[idx(e)]; }
    FamilyEffect& operator[](UFam f) { return families[idx(f)]; }
    FamilyEffect& operator[](DFam f) { return families[idx(f)]; }
};

// The reset state for a network kind: every slot -1, every value 0, no family arrays, the
// eight directed cross-network lambdas 2.0, MaxAltOrder 100, all counts 0.
Model model_reset(NetworkKind kind);

// The three model-section readers, in this order, on the open configuration. The
// undirected readers print their console lines to `console`.
void model_read_structural(TextReader& in, Model& model, Console& console);
void model_read_attributes(TextReader& in, Model& model, Console& console);
void model_read_covariates(TextReader& in, Model& model, Console& console);

AltWeights alt_weights_create(float lambda, int m);
// 1.0 for k = 0 (and below), the entry maxAltOrder above it, the entry k otherwise.
// O(1).
inline float alt_weight(int k, const AltWeights& table, int maxAltOrder) {
    if (k <= 0) return 1.0f;
    if (k > maxAltOrder) return table[maxAltOrder];
    return table[k];
}

// Writes every value into its position and creates the weights table of every
// alternating effect in the model. `vector` must have counts.total() entries, and the
// slots and flags must agree with the counts (as the readers leave them); otherwise
// RunError. The copy back visits the same positions.
void param_vector_fill(Model& model, ParamVector& vector);
void param_vector_copy_back(Model& model, const ParamVector& vector);
// Every effect of the catalogue into the model (goodness of fit after an estimation).
// The three steps, structural, attributes and covariates, one after the other.
void model_assign_all(Model& model);
void model_assign_all_structural(Model& model);
void model_assign_all_attributes(Model& model);
void model_assign_all_covariates(Model& model);

// One position of the parameter vector: a structural effect, or a family for one attribute.
struct ParamEntry {
    bool structural = true;
    int effect = 0;      // UEff / DEff id when structural, else UFam / DFam id
    int attribute = 0;   // attribute or covariate-network index (families only)
    Block block = Block::A;
    AttrKind kind = AttrKind::Binary;  // families only
};

// The parameter layout: entry p describes position p.
std::vector<ParamEntry> param_layout(const Model& model);

// The parameter-echo label of one position: the structural label, or for a family the
// family label, a hyphen and the attribute's (covariate network's) name, e.g.
// "Sender-A-sex".
std::string param_entry_label(const Model& model, const ParamEntry& entry, const AttributeData& data);

// The name of attribute `index` of a kind (the covariate network's name for
// AttrKind::Covariate); empty when the data hold no such name.
std::string_view attribute_data_name(const AttributeData& data, AttrKind kind, int index);

// The number of attributes (covariate networks) of a kind in the model.
int model_attribute_count(const Model& model, AttrKind kind);
