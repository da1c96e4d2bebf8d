#include "model/catalogue.h"

#include <array>

// The catalogue tables. Each row holds every label of one effect; rows are indexed by the
// enumerators of catalogue.h, so the order of the rows is the order of the enumerators
// (reading order for structural effects, vector order for families). Reports that need
// another label add a column here rather than a chain of conditions elsewhere.

namespace {

using B = Block;
using K = AttrKind;

// ---------------------------------------------------------------------------------------
// Undirected catalogue

// label, block, alternating, update-file label
constexpr std::array<StructuralInfo, idx(UEff::Count)> kUndirectedStructural{{
    {"EdgeA", B::A, false, "EdgeA"},
    {"2-StarA", B::A, false, "2-StarA"},
    {"3-StarA", B::A, false, "3-StarA"},
    {"TriangleA", B::A, false, "TriangleA"},
    {"IsolateA", B::A, false, "IsolatesA"},
    {"AS-A", B::A, true, "AS-A"},
    {"AT-A", B::A, true, "AT-A"},
    {"A2P-A", B::A, true, "A2P-A"},

    {"EdgeB", B::B, false, "EdgeB"},
    {"2-StarB", B::B, false, "2-StarB"},
    {"3-StarB", B::B, false, "3-StarB"},
    {"TriangleB", B::B, false, "TriangleB"},
    {"IsolateB", B::B, false, "IsolatesB"},
    {"AS-B", B::B, true, "AS-B"},
    {"AT-B", B::B, true, "AT-B"},
    {"A2P-B", B::B, true, "A2P-B"},

    {"EdgeAB", B::AB, false, "EdgeAB"},
    {"2-StarAB", B::AB, false, "2-StarAB"},
    {"3-StarAAB", B::AB, false, "3-StarAAB"},
    {"3-StarABB", B::AB, false, "3-StarABB"},
    {"TriangleAAB", B::AB, false, "TriangleAAB"},
    {"TriangleABB", B::AB, false, "TriangleABB"},
    {"isolatesAB", B::AB, false, "isolatesAB"},
    {"AT-ABA", B::AB, true, "AT-ABA"},
    {"AT-BAB", B::AB, true, "AT-BAB"},
}};

// label, kind, block, update-file pattern
constexpr std::array<FamilyInfo, idx(UFam::Count)> kUndirectedFamilies{{
    {"T3uA", K::Binary, B::A, "T3u-AttributeA-%s"},
    {"T2uA", K::Binary, B::A, "T2u-AttributeA-%s"},
    {"T1uA", K::Binary, B::A, "T1u-AttributeA-%s"},
    {"O3uA", K::Binary, B::A, "O3u-AttributeA-%s"},
    {"O2auA", K::Binary, B::A, "O2au-AttributeA-%s"},
    {"O2bA", K::Binary, B::A, "O2b-AttributeA-%s"},
    {"O1auA", K::Binary, B::A, "O1au-AttributeA-%s"},
    {"O1buA", K::Binary, B::A, "O1bu-AttributeA-%s"},
    {"Interaction-A", K::Binary, B::A, "Rb-AttributeA-%s"},
    {"ActivityA", K::Binary, B::A, "R-AttributeA-%s"},

    {"T3uB", K::Binary, B::B, "T3u-AttributeB-%s"},
    {"T2uB", K::Binary, B::B, "T2u-AttributeB-%s"},
    {"T1uB", K::Binary, B::B, "T1u-AttributeB-%s"},
    {"O3uB", K::Binary, B::B, "O3u-AttributeB-%s"},
    {"O2auB", K::Binary, B::B, "O2au-AttributeB-%s"},
    {"O2bB", K::Binary, B::B, "O2b-AttributeB-%s"},
    {"O1auB", K::Binary, B::B, "O1au-AttributeB-%s"},
    {"O1buB", K::Binary, B::B, "O1bu-AttributeB-%s"},
    {"Interaction-B", K::Binary, B::B, "Rb-AttributeB-%s"},
    {"ActivityB", K::Binary, B::B, "R-AttributeB-%s"},

    {"Interaction", K::Binary, B::AB, "Rb-AttributeAB-%s"},
    {"Activity", K::Binary, B::AB, "R-AttributeAB-%s"},

    {"SumA of Continuous Attr", K::Continuous, B::A, "Sum-of-Continuous-AttrA-%s"},
    {"DifferenceA of Continuous Attr", K::Continuous, B::A, "Difference-of-Continuous-AttrA-%s"},
    {"ProductA of Continuous Attribute", K::Continuous, B::A, "Product-of-Continuous-AttributeA-%s"},
    {"SumB of Continuous Attr", K::Continuous, B::B, "Sum-of-Continuous-AttrB-%s"},
    {"DifferenceB of Continuous Attr", K::Continuous, B::B, "Difference-of-Continuous-AttrB-%s"},
    {"ProductB of Continuous Attribute", K::Continuous, B::B, "Product-of-Continuous-AttributeB-%s"},
    {"msumn of Continuous Attr", K::Continuous, B::AB, "Sum-of-Continuous-AttrAB-%s"},
    {"mdiffn of Continuous Attr", K::Continuous, B::AB, "Difference-of-Continuous-AttrAB-%s"},

    {"Matching EdgeA", K::Categorical, B::A, "Same-Category-EdgeA-Attribute-%s"},
    {"Mismatching EdgeA", K::Categorical, B::A, "Different-Category-EdgeA-Attribute-%s"},
    {"Matching EdgeB", K::Categorical, B::B, "Same-Category-EdgeB-Attribute-%s"},
    {"Mismatching EdgeB", K::Categorical, B::B, "Different-Category-EdgeB-Attribute-%s"},
    {"msamecn", K::Categorical, B::AB, "Same-Category-EdgeAB-Attribute-%s"},
    {"mdiffcn", K::Categorical, B::AB, "Different-Category-EdgeAB-Attribute-%s"},

    {"Covariate EdgeA", K::Covariate, B::A, "Cov-EdgeA-Attribute-%s"},
    {"Covariate EdgeB", K::Covariate, B::B, "Cov-EdgeB-Attribute-%s"},
    {"Covariate EdgeAB", K::Covariate, B::AB, "Cov-EdgeAB-Attribute-%s"},
}};

// One attribute's group of model-section lines, per kind.
constexpr std::array<int, 22> kUndirectedBinaryReading{{
    idx(UFam::ActivityA), idx(UFam::InteractionA), idx(UFam::O1auA), idx(UFam::O1buA),
    idx(UFam::O2auA), idx(UFam::O2bA), idx(UFam::O3uA), idx(UFam::T1uA), idx(UFam::T2uA),
    idx(UFam::T3uA),
    idx(UFam::ActivityB), idx(UFam::InteractionB), idx(UFam::O1auB), idx(UFam::O1buB),
    idx(UFam::O2auB), idx(UFam::O2bB), idx(UFam::O3uB), idx(UFam::T1uB), idx(UFam::T2uB),
    idx(UFam::T3uB),
    idx(UFam::ActivityAB), idx(UFam::InteractionAB),
}};
constexpr std::array<int, 8> kUndirectedContinuousReading{{
    idx(UFam::SumA), idx(UFam::DifferenceA), idx(UFam::ProductA),
    idx(UFam::SumB), idx(UFam::DifferenceB), idx(UFam::ProductB),
    idx(UFam::MsumnAB), idx(UFam::MdiffnAB),
}};
constexpr std::array<int, 6> kUndirectedCategoricalReading{{
    idx(UFam::MatchingEdgeA), idx(UFam::MismatchingEdgeA),
    idx(UFam::MatchingEdgeB), idx(UFam::MismatchingEdgeB),
    idx(UFam::MsamecnAB), idx(UFam::MdiffcnAB),
}};
constexpr std::array<int, 3> kUndirectedCovariateReading{{
    idx(UFam::CovariateEdgeA), idx(UFam::CovariateEdgeB), idx(UFam::CovariateEdgeAB),
}};

// The undirected structural update file follows reading order.
constexpr std::array<int, idx(UEff::Count)> kUndirectedUpdateOrder = [] {
    std::array<int, idx(UEff::Count)> order{};
    for (int i = 0; i < idx(UEff::Count); ++i) order[i] = i;
    return order;
}();

// ---------------------------------------------------------------------------------------
// Directed catalogue

constexpr std::array<StructuralInfo, idx(DEff::Count)> kDirectedStructural{{
    {"ArcA", B::A, false, "ArcA"},
    {"ReciprocityA", B::A, false, "ReciprocityA"},
    {"2-In-StarA", B::A, false, "In-2-StarA"},
    {"2-Out-StarA", B::A, false, "Out-2-StarA"},
    {"3-In-StarA", B::A, false, "In-3-StarA"},
    {"3-Out-StarA", B::A, false, "Out-3-StarA"},
    {"Mixed-2-StarA", B::A, false, "Mixed-2-StarA"},
    {"030TA", B::A, false, "Transitive-TriadA"},
    {"030CA", B::A, false, "Cyclic-TriadA"},
    {"SinkA", B::A, false, "SinkA"},
    {"SourceA", B::A, false, "SourceA"},
    {"IsoA", B::A, false, "isolatesA"},
    {"AinS-A", B::A, true, "AinS-A"},
    {"AoutS-A", B::A, true, "AoutS-A"},
    {"AinAoutS-A", B::A, true, "KL-StarA"},
    {"Ain1outS-A", B::A, true, "K-one-StarA"},
    {"1inAoutS-A", B::A, true, "One-L-StarA"},
    {"AT-T-A", B::A, true, "AKT-TA"},
    {"AT-C-A", B::A, true, "AKT-CA"},
    {"AT-D-A", B::A, true, "AKT-DA"},
    {"AT-U-A", B::A, true, "AKT-UA"},
    {"A2P-T-A", B::A, true, "A2P-TA"},
    {"A2P-D-A", B::A, true, "A2P-DA"},
    {"A2P-U-A", B::A, true, "A2P-UA"},

    {"ArcB", B::B, false, "ArcB"},
    {"ReciprocityB", B::B, false, "ReciprocityB"},
    {"2-In-StarB", B::B, false, "In-2-StarB"},
    {"2-Out-StarB", B::B, false, "Out-2-StarB"},
    {"3-In-StarB", B::B, false, "In-3-StarB"},
    {"3-Out-StarB", B::B, false, "Out-3-StarB"},
    {"Mixed-2-StarB", B::B, false, "Mixed-2-StarB"},
    {"030TB", B::B, false, "Transitive-TriadB"},
    {"030CB", B::B, false, "Cyclic-TriadB"},
    {"SinkB", B::B, false, "SinkB"},
    {"SourceB", B::B, false, "SourceB"},
    {"IsoB", B::B, false, "isolatesB"},
    {"K-In-StarB", B::B, true, "K-in-StarB"},
    {"AoutS-B", B::B, true, "AoutS-B"},
    {"AinAoutS-B", B::B, true, "KL-StarB"},
    {"Ain1outS-B", B::B, true, "K-one-StarB"},
    {"1inAoutS-B", B::B, true, "One-L-StarB"},
    {"AT-T-B", B::B, true, "AKT-TB"},
    {"AT-C-B", B::B, true, "AKT-CB"},
    {"AT-D-B", B::B, true, "AKT-DB"},
    {"AT-U-B", B::B, true, "AKT-UB"},
    {"A2P-T-B", B::B, true, "A2P-TB"},
    {"DA2P-B", B::B, true, "A2P-DB"},
    {"UA2P-B", B::B, true, "A2P-UB"},

    {"ArcAB", B::AB, false, "ArcAB"},
    {"ReciprocityAB", B::AB, false, "ReciprocityAB"},
    {"ReciprocityAAB", B::AB, false, "ReciprocityAAB"},
    {"ReciprocityABB", B::AB, false, "ReciprocityABB"},
    {"ReciprocityAABB", B::AB, false, "ReciprocityAABB"},
    {"2-In-StarAB", B::AB, false, "In-2-StarAB"},
    {"2-Out-StarAB", B::AB, false, "Out-2-StarAB"},
    {"3-In-StarAAB", B::AB, false, "In-3-StarAAB"},
    {"3-Out-StarAAB", B::AB, false, "Out-3-StarAAB"},
    {"3-In-StarABB", B::AB, false, "In-3-StarABB"},
    {"3-Out-StarABB", B::AB, false, "Out-3-StarABB"},
    {"Mixed-2-StarAB", B::AB, false, "Mixed-2-StarAB"},
    {"Mixed-2-starBA", B::AB, false, "Mixed-2-StarBA"},
    {"TABA", B::AB, false, "Transitive-TriadABA"},
    {"TABB", B::AB, false, "Transitive-TriadABB"},
    {"TBBA", B::AB, false, "Transitive-TriadBBA"},
    {"TBAB", B::AB, false, "Transitive-TriadBAB"},
    {"TAAB", B::AB, false, "Transitive-TriadAAB"},
    {"TBAA", B::AB, false, "Transitive-TriadBAA"},
    {"CAAB", B::AB, false, "Cyclic-TriadAAB"},
    {"CBBA", B::AB, false, "Cyclic-TriadABB"},
    {"IsoAB", B::AB, false, "IsolateAB"},
    {"AT-T-ABA", B::AB, true, "AT-T-ABA"},
    {"AT-C-ABA", B::AB, true, "AT-C-ABA"},
    {"AT-D-ABA", B::AB, true, "AT-D-ABA"},
    {"AT-U-ABA", B::AB, true, "AT-U-ABA"},
    {"AT-T-BAB", B::AB, true, "AT-T-BAB"},
    {"AT-C-BAB", B::AB, true, "AT-C-BAB"},
    {"AT-D-BAB", B::AB, true, "AT-D-BAB"},
    {"AT-U-BAB", B::AB, true, "AT-U-BAB"},
}};

constexpr std::array<FamilyInfo, idx(DFam::Count)> kDirectedFamilies{{
    {"Interaction-A", K::Binary, B::A, "RbA-Attribute-%s"},
    {"Sender-A", K::Binary, B::A, "RsA-Attribute-%s"},
    {"Receiver-A", K::Binary, B::A, "RrA-Attribute-%s"},
    {"T2u11A", K::Binary, B::A, "T2u11A-Attribute-%s"},
    {"T1u11A", K::Binary, B::A, "T1u11A-Attribute-%s"},
    {"T1au14A", K::Binary, B::A, "T1au14A-Attribute-%s"},
    {"T1au13A", K::Binary, B::A, "T1au13A-Attribute-%s"},
    {"T1au12A", K::Binary, B::A, "T1au12A-Attribute-%s"},

    {"Interaction-B", K::Binary, B::B, "RbB-Attribute-%s"},
    {"Sender-B", K::Binary, B::B, "RsB-Attribute-%s"},
    {"Receiver-B", K::Binary, B::B, "RrB-Attribute-%s"},
    {"T2u11B", K::Binary, B::B, "T2u11B-Attribute-%s"},
    {"T1u11B", K::Binary, B::B, "T1u11B-Attribute-%s"},
    {"T1au14B", K::Binary, B::B, "T1au14B-Attribute-%s"},
    {"T1au13B", K::Binary, B::B, "T1au13B-Attribute-%s"},
    {"T1au12B", K::Binary, B::B, "T1au12B-Attribute-%s"},

    {"Sender-AB", K::Binary, B::AB, "MRS-Attribute-%s"},
    {"Receiver-AB", K::Binary, B::AB, "MRR-Attribute-%s"},
    {"Exchange-AB", K::Binary, B::AB, "EXAB-Attribute-%s"},
    {"Exchange-BA", K::Binary, B::AB, "EXBA-Attribute-%s"},
    {"mrb", K::Binary, B::AB, "MRB-Attribute-%s"},
    {"mrbm", K::Binary, B::AB, "MRBM-Attribute-%s"},

    {"SenderA of Continuous Attr", K::Continuous, B::A, "SenderA-of-Continuous-Attr-%s"},
    {"ReceiverA of Continuous Attr", K::Continuous, B::A, "ReceiverA-of-Continuous-Attr-%s"},
    {"Single SumA of Continuous Attr", K::Continuous, B::A, "Single-SumA-of-Continuous-Attr-%s"},
    {"Single DifferenceA of Continuous Attr", K::Continuous, B::A, "Single-DiffA-of-Continuous-Attr-%s"},
    {"Single ProductA of Continuous Attr", K::Continuous, B::A, "Single-ProdA-of-Continuous-Attr-%s"},
    {"Mutual SumA of Continuous Attr", K::Continuous, B::A, "Mutual-sumA-of-Continuous-Attr-%s"},
    {"Mutual DifferenceA of Continuous Attr", K::Continuous, B::A, "Mutual-differenceA-of-Continuous-Attr-%s"},
    {"Mutual ProductA of Continuous Attr", K::Continuous, B::A, "Mutual-product-of-ContinuousA-Attribute-%s"},

    {"SenderB of Continuous Attr", K::Continuous, B::B, "SenderB-of-Continuous-Attr-%s"},
    {"ReceiverB of Continuous Attr", K::Continuous, B::B, "ReceiverB-of-Continuous-Attr-%s"},
    {"Single SumB of Continuous Attr", K::Continuous, B::B, "Single-SumB-of-Continuous-Attr-%s"},
    {"Single DifferenceB of Continuous Attr", K::Continuous, B::B, "Single-DiffB-of-Continuous-Attr-%s"},
    {"Single ProductB of Continuous Attr", K::Continuous, B::B, "Single-ProdB-of-Continuous-Attr-%s"},
    {"Mutual SumB of Continuous Attr", K::Continuous, B::B, "Mutual-sumB-of-Continuous-Attr-%s"},
    {"Mutual DifferenceB of Continuous Attr", K::Continuous, B::B, "Mutual-differenceB-of-Continuous-Attr-%s"},
    {"Mutual ProductB of Continuous Attr", K::Continuous, B::B, "Mutual-productB-of-Continuous-Attribute-%s"},

    // msender, mreceiver, mExchangeAB and mExchangeBA have no update record.
    {"msender of Continuous Attr", K::Continuous, B::AB, ""},
    {"mreceiver of Continuous Attr", K::Continuous, B::AB, ""},
    {"msum of Continuous Attr", K::Continuous, B::AB, "MSUM-Continuous-Attr-%s"},
    {"mdiff of Continuous Attr", K::Continuous, B::AB, "MDIFF-Continuous-Attr-%s"},
    {"mExchangeAB of Continuous Attr", K::Continuous, B::AB, ""},
    {"mExchangeBA of Continuous Attr", K::Continuous, B::AB, ""},
    {"msumm of Continuous Attr", K::Continuous, B::AB, "MSUMM-of-Continuous-Attr-%s"},
    {"mdiffm of Continuous Attr", K::Continuous, B::AB, "MDIFFM-of-Continuous-Attr-%s"},

    {"Matching ArcA", K::Categorical, B::A, "Same-CategoryA-Arc-Attribute-%s"},
    {"Mismatching ArcA", K::Categorical, B::A, "Different-CategoryA-Arc-Attribute-%s"},
    {"Matching ReciprocityA", K::Categorical, B::A, "Same-Category-ReciprocityA-Attribute-%s"},
    {"Mismatching ReciprocityA", K::Categorical, B::A, "Different-Category-ReciprocityA-Attribute-%s"},
    {"Matching ArcB", K::Categorical, B::B, "Same-Category-ArcB-Attribute-%s"},
    {"Mismatching ArcB", K::Categorical, B::B, "Different-Category-ArcB-Attribute-%s"},
    {"Matching ReciprocityB", K::Categorical, B::B, "Same-Category-ReciprocityB-Attribute-%s"},
    {"Mismatching ReciprocityB", K::Categorical, B::B, "Different-CategoryB-Reciprocity-Attribute-%s"},
    {"Matching ArcAB", K::Categorical, B::AB, "Same-Category-ArcAB-Attribute-%s"},
    {"Mismatching ArcAB", K::Categorical, B::AB, "Different-Category-ArcAB-Attribute-%s"},
    {"Matching ReciprocityAB", K::Categorical, B::AB, "Same-Category-ReciprocityAB-Attribute-%s"},
    {"Mismatching ReciprocityAB", K::Categorical, B::AB, "Different-Category-ReciprocityAB-Attribute-%s"},

    {"Covariate ArcA", K::Covariate, B::A, "Covariat-ArcA-%s"},
    {"Covariate ArcB", K::Covariate, B::B, "Covariat-ArcB-%s"},
    {"Covariate ArcAB", K::Covariate, B::AB, "Covariat-ArcAB-%s"},
}};

constexpr std::array<int, 22> kDirectedBinaryReading{{
    idx(DFam::InteractionA), idx(DFam::SenderA), idx(DFam::ReceiverA), idx(DFam::T1u11A),
    idx(DFam::T2u11A), idx(DFam::T1au12A), idx(DFam::T1au13A), idx(DFam::T1au14A),
    idx(DFam::InteractionB), idx(DFam::SenderB), idx(DFam::ReceiverB), idx(DFam::T1u11B),
    idx(DFam::T2u11B), idx(DFam::T1au12B), idx(DFam::T1au13B), idx(DFam::T1au14B),
    idx(DFam::SenderAB), idx(DFam::ReceiverAB), idx(DFam::ExchangeAB), idx(DFam::ExchangeBA),
    idx(DFam::MrbAB), idx(DFam::MrbmAB),
}};

// Families whose reading order is their vector order: a consecutive run of ids.
template <std::size_t N>
constexpr std::array<int, N> id_run(int first) {
    std::array<int, N> ids{};
    for (std::size_t i = 0; i < N; ++i) ids[i] = first + static_cast<int>(i);
    return ids;
}

constexpr auto kDirectedContinuousReading = id_run<24>(idx(DFam::SenderContA));
constexpr auto kDirectedCategoricalReading = id_run<12>(idx(DFam::MatchingArcA));
constexpr auto kDirectedCovariateReading = id_run<3>(idx(DFam::CovariateArcA));

// Blocks A and B of the directed structural update file follow reading order; block AB
// has its own order.
constexpr std::array<int, idx(DEff::Count)> kDirectedUpdateOrder = [] {
    std::array<int, idx(DEff::Count)> order{};
    int n = 0;
    for (int i = idx(DEff::ArcA); i < idx(DEff::ArcAB); ++i) order[n++] = i;
    constexpr DEff ab[] = {
        DEff::ArcAB, DEff::ReciprocityAB, DEff::ReciprocityAAB, DEff::ReciprocityABB,
        DEff::ReciprocityAABB, DEff::InStar2AB, DEff::OutStar2AB, DEff::MixedStar2AB,
        DEff::MixedStar2BA, DEff::InStar3AAB, DEff::InStar3ABB, DEff::OutStar3AAB,
        DEff::OutStar3ABB, DEff::TABB, DEff::TAAB, DEff::TABA, DEff::TBAA, DEff::TBBA,
        DEff::TBAB, DEff::CAAB, DEff::CBBA, DEff::IsoAB,
        DEff::ATTABA, DEff::ATCABA, DEff::ATDABA, DEff::ATUABA,
        DEff::ATTBAB, DEff::ATCBAB, DEff::ATDBAB, DEff::ATUBAB,
    };
    for (DEff e : ab) order[n++] = idx(e);
    return order;
}();

// Checks on the tables, made once by the compiler.
template <std::size_t N>
constexpr bool block_counts_are(const std::array<StructuralInfo, N>& rows, int a, int b, int ab) {
    int counts[3] = {0, 0, 0};
    for (const StructuralInfo& row : rows) ++counts[static_cast<int>(row.block)];
    return counts[0] == a && counts[1] == b && counts[2] == ab;
}
static_assert(block_counts_are(kUndirectedStructural, 8, 8, 9));
static_assert(block_counts_are(kDirectedStructural, 24, 24, 30));

template <std::size_t N>
constexpr bool is_permutation_of_ids(const std::array<int, N>& order) {
    std::array<bool, N> seen{};
    for (int id : order) {
        if (id < 0 || id >= static_cast<int>(N) || seen[id]) return false;
        seen[id] = true;
    }
    return true;
}
static_assert(is_permutation_of_ids(kUndirectedUpdateOrder));
static_assert(is_permutation_of_ids(kDirectedUpdateOrder));

constexpr Catalogue kUndirected{
    NetworkKind::Undirected,
    kUndirectedStructural,
    kUndirectedFamilies,
    {kUndirectedBinaryReading, kUndirectedContinuousReading, kUndirectedCategoricalReading,
     kUndirectedCovariateReading},
    kUndirectedUpdateOrder,
};

constexpr Catalogue kDirected{
    NetworkKind::Directed,
    kDirectedStructural,
    kDirectedFamilies,
    {kDirectedBinaryReading, kDirectedContinuousReading, kDirectedCategoricalReading,
     kDirectedCovariateReading},
    kDirectedUpdateOrder,
};

}  // namespace

const Catalogue& catalogue(NetworkKind kind) {
    return kind == NetworkKind::Undirected ? kUndirected : kDirected;
}
