/*
 * Supplies the fixed labels, output formats and listing orders for the effects of undirected and
 * directed networks, where each effect belongs to block A, B or AB. The reading lists and update
 * orders hold integer ids rather than rows, so a user walks a list and looks each id up in the
 * structural or family table of the same network kind. One constant Catalogue per kind ties its
 * tables and lists together, and catalogue() hands out the matching one. The data is constant and
 * computed by the compiler, so there is no set-up call and no shared state to guard. The
 * static_asserts stop the build when block sizes or update orders no longer agree with the
 * enumerators.
 */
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

// label, block, alternating, update-file label, statistic header, value format, SPSS
// variable, SPSS format (and the SPSS plot name where it differs)
constexpr std::array<StructuralInfo, idx(UEff::Count)> kUndirectedStructural{{
    {"EdgeA", B::A, false, "EdgeA", "edgea ", "%.0f ", "edgea", "f8.0"},
    {"2-StarA", B::A, false, "2-StarA", "star2a ", "%.0f ", "star2a", "f8.0"},
    {"3-StarA", B::A, false, "3-StarA", "star3a ", "%.0f ", "star3a", "f8.0"},
    {"TriangleA", B::A, false, "TriangleA", "tria ", "%.0f ", "tria", "f8.0"},
    {"IsolateA", B::A, false, "IsolatesA", "isoa ", "%.0f ", "isoa", "f8.0"},
    {"AS-A", B::A, true, "AS-A", "kstara ", "%f ", "kstara", "f8.3"},
    {"AT-A", B::A, true, "AT-A", "ktria ", "%f ", "ktria", "f8.3"},
    {"A2P-A", B::A, true, "A2P-A", "alt2pa ", "%f ", "alt2pa", "f8.3"},

    {"EdgeB", B::B, false, "EdgeB", "edgeb ", "%.0f ", "edgeb", "f8.0"},
    {"2-StarB", B::B, false, "2-StarB", "star2b ", "%.0f ", "star2b", "f8.0"},
    {"3-StarB", B::B, false, "3-StarB", "star3b ", "%.0f ", "star3b", "f8.0"},
    {"TriangleB", B::B, false, "TriangleB", "trib ", "%.0f ", "trib", "f8.0"},
    {"IsolateB", B::B, false, "IsolatesB", "isob ", "%.0f ", "isob", "f8.0"},
    {"AS-B", B::B, true, "AS-B", "kstarb ", "%.2f ", "kstarb", "f8.3"},
    {"AT-B", B::B, true, "AT-B", "ktrib ", "%.2f ", "ktrib", "f8.3"},
    {"A2P-B", B::B, true, "A2P-B", "alt2pb ", "%.2f ", "alt2pb", "f8.3"},

    {"EdgeAB", B::AB, false, "EdgeAB", "edgeab ", "%.0f ", "edgeab", "f8.0"},
    {"2-StarAB", B::AB, false, "2-StarAB", "star2ab ", "%.0f ", "star2ab", "f8.0"},
    {"3-StarAAB", B::AB, false, "3-StarAAB", "star3aab ", "%.0f ", "star3aab", "f8.0"},
    {"3-StarABB", B::AB, false, "3-StarABB", "star3abb ", "%.0f ", "star3abb", "f8.0"},
    {"TriangleAAB", B::AB, false, "TriangleAAB", "triaab ", "%.0f ", "triaab", "f8.0"},
    {"TriangleABB", B::AB, false, "TriangleABB", "triabb ", "%.0f ", "triabb", "f8.0"},
    {"isolatesAB", B::AB, false, "isolatesAB", "isoab ", "%.0f ", "isoAB", "f8.0", "isoab"},
    {"AT-ABA", B::AB, true, "AT-ABA", "ktriaba ", "%.2f ", "ktriaba", "f8.0"},
    {"AT-BAB", B::AB, true, "AT-BAB", "ktribab ", "%.2f ", "ktribab", "f8.0"},
}};

// label, kind, block, update-file pattern, statistic header, value format, SPSS variable,
// SPSS format
constexpr std::array<FamilyInfo, idx(UFam::Count)> kUndirectedFamilies{{
    {"T3uA", K::Binary, B::A, "T3u-AttributeA-%s", "t3uA-%s ", "%.0f ", "t3uA-%s", "f8.0"},
    {"T2uA", K::Binary, B::A, "T2u-AttributeA-%s", "t2uA-%s ", "%.0f ", "t2uA-%s", "f8.0"},
    {"T1uA", K::Binary, B::A, "T1u-AttributeA-%s", "t1uA-%s ", "%.0f ", "t1uA-%s", "f8.0"},
    {"O3uA", K::Binary, B::A, "O3u-AttributeA-%s", "o3uA-%s ", "%.0f ", "o3uA-%s", "f8.0"},
    {"O2auA", K::Binary, B::A, "O2au-AttributeA-%s", "o2auA-%s ", "%.0f ", "o2auA-%s", "f8.0"},
    {"O2bA", K::Binary, B::A, "O2b-AttributeA-%s", "o2buA-%s ", "%.0f ", "o2buA-%s", "f8.0"},
    {"O1auA", K::Binary, B::A, "O1au-AttributeA-%s", "o1auA-%s ", "%.0f ", "o1auA-%s", "f8.0"},
    {"O1buA", K::Binary, B::A, "O1bu-AttributeA-%s", "o1buA-%s ", "%.0f ", "o1buA-%s", "f8.0"},
    {"Interaction-A", K::Binary, B::A, "Rb-AttributeA-%s", "Interaction-A-%s ", "%.0f ", "Interaction-A-%s", "f8.0"},
    {"ActivityA", K::Binary, B::A, "R-AttributeA-%s", "rA-%s ", "%.0f ", "rA-%s", "f8.0"},

    {"T3uB", K::Binary, B::B, "T3u-AttributeB-%s", "t3uB-%s ", "%.0f ", "t3uB-%s", "f8.0"},
    {"T2uB", K::Binary, B::B, "T2u-AttributeB-%s", "t2uB-%s ", "%.0f ", "t2uB-%s", "f8.0"},
    {"T1uB", K::Binary, B::B, "T1u-AttributeB-%s", "t1uB-%s ", "%.0f ", "t1uB-%s", "f8.0"},
    {"O3uB", K::Binary, B::B, "O3u-AttributeB-%s", "o3uB-%s ", "%.0f ", "o3uB-%s", "f8.0"},
    {"O2auB", K::Binary, B::B, "O2au-AttributeB-%s", "o2auB-%s ", "%.0f ", "o2auB-%s", "f8.0"},
    {"O2bB", K::Binary, B::B, "O2b-AttributeB-%s", "o2buB-%s ", "%.0f ", "o2buB-%s", "f8.0"},
    {"O1auB", K::Binary, B::B, "O1au-AttributeB-%s", "o1auB-%s ", "%.0f ", "o1auB-%s", "f8.0"},
    {"O1buB", K::Binary, B::B, "O1bu-AttributeB-%s", "o1buB-%s ", "%.0f ", "o1buB-%s", "f8.0"},
    {"Interaction-B", K::Binary, B::B, "Rb-AttributeB-%s", "Interaction-B-%s ", "%.0f ", "Interaction-B-%s", "f8.0"},
    {"ActivityB", K::Binary, B::B, "R-AttributeB-%s", "rB-%s ", "%.0f ", "rB-%s", "f8.0"},

    {"Interaction", K::Binary, B::AB, "Rb-AttributeAB-%s", "Interaction-%s ", "%.0f ", "Interaction-%s", "f8.0"},
    {"Activity", K::Binary, B::AB, "R-AttributeAB-%s", "Activity-%s ", "%.0f ", "Activity-%s", "f8.0"},

    {"SumA of Continuous Attr", K::Continuous, B::A, "Sum-of-Continuous-AttrA-%s", "sumA-%s ", "%.0f ", "sumA-%s", "f8.0"},
    {"DifferenceA of Continuous Attr", K::Continuous, B::A, "Difference-of-Continuous-AttrA-%s", "diffA-%s ", "%.0f ", "diffA-%s", "f8.0"},
    {"ProductA of Continuous Attribute", K::Continuous, B::A, "Product-of-Continuous-AttributeA-%s", "prodA-%s ", "%.0f ", "prodA-%s", "f8.0"},
    {"SumB of Continuous Attr", K::Continuous, B::B, "Sum-of-Continuous-AttrB-%s", "sumB-%s ", "%.0f ", "sumB-%s", "f8.0"},
    {"DifferenceB of Continuous Attr", K::Continuous, B::B, "Difference-of-Continuous-AttrB-%s", "diffB-%s ", "%.0f ", "diffB-%s", "f8.0"},
    {"ProductB of Continuous Attribute", K::Continuous, B::B, "Product-of-Continuous-AttributeB-%s", "prodB-%s ", "%.0f ", "prodB-%s", "f8.0"},
    {"msumn of Continuous Attr", K::Continuous, B::AB, "Sum-of-Continuous-AttrAB-%s", "msum-%s ", "%.5f ", "msum-%s", "f8.0"},
    {"mdiffn of Continuous Attr", K::Continuous, B::AB, "Difference-of-Continuous-AttrAB-%s", "mdiff-%s ", "%.5f ", "mdiff-%s", "f8.0"},

    {"Matching EdgeA", K::Categorical, B::A, "Same-Category-EdgeA-Attribute-%s", "sameCA-%s ", "%.0f ", "sameECA-%s", "f8.0"},
    {"Mismatching EdgeA", K::Categorical, B::A, "Different-Category-EdgeA-Attribute-%s", "diffCA-%s ", "%.0f ", "diffECA-%s", "f8.0"},
    {"Matching EdgeB", K::Categorical, B::B, "Same-Category-EdgeB-Attribute-%s", "sameCB-%s ", "%.0f ", "sameECB-%s", "f8.0"},
    {"Mismatching EdgeB", K::Categorical, B::B, "Different-Category-EdgeB-Attribute-%s", "diffCB-%s ", "%.0f ", "diffECB-%s", "f8.0"},
    {"msamecn", K::Categorical, B::AB, "Same-Category-EdgeAB-Attribute-%s", "msamec-%s ", "%.0f ", "msamec-%s", "f8.0"},
    {"mdiffcn", K::Categorical, B::AB, "Different-Category-EdgeAB-Attribute-%s", "mdiffc-%s ", "%.0f ", "mdiffc-%s", "f8.0"},

    {"Covariate EdgeA", K::Covariate, B::A, "Cov-EdgeA-Attribute-%s", "covEA-%s ", "%.3f ", "covEA-%s", "f8.0"},
    {"Covariate EdgeB", K::Covariate, B::B, "Cov-EdgeB-Attribute-%s", "covEB-%s ", "%.3f ", "covEB-%s", "f8.0"},
    {"Covariate EdgeAB", K::Covariate, B::AB, "Cov-EdgeAB-Attribute-%s", "covEAB-%s ", "%.3f ", "covEAB-%s", "f8.0"},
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
// Ids into kUndirectedFamilies for one continuous attribute: sum, difference and product for A,
// the same three for B, then two for AB, which has no product row. By the table's row order these
// are ids 22 to 29, because 22 binary rows come first. The length is written by hand: an extra id
// does not compile, but a missing one leaves a trailing 0, which is the id of the first row, T3uA,
// a binary family.
constexpr std::array<int, 8> kUndirectedContinuousReading{{
    idx(UFam::SumA), idx(UFam::DifferenceA), idx(UFam::ProductA),
    idx(UFam::SumB), idx(UFam::DifferenceB), idx(UFam::ProductB),
    idx(UFam::MsumnAB), idx(UFam::MdiffnAB),
}};
// Each block lists its matching family before its mismatching one, A first, then B, then AB. These
// are rows 30 to 35 of kUndirectedFamilies. The four undirected lists have 22, 8, 6 and 3 ids,
// together the 39 rows of that table, so a new family needs both a row and a place in the list of
// its kind.
constexpr std::array<int, 6> kUndirectedCategoricalReading{{
    idx(UFam::MatchingEdgeA), idx(UFam::MismatchingEdgeA),
    idx(UFam::MatchingEdgeB), idx(UFam::MismatchingEdgeB),
    idx(UFam::MsamecnAB), idx(UFam::MdiffcnAB),
}};
// One covariate family per block, the last three rows of kUndirectedFamilies, ids 36 to 38. A
// family added before them in the table moves these numbers, which is why the list names
// enumerators and not literals.
constexpr std::array<int, 3> kUndirectedCovariateReading{{
    idx(UFam::CovariateEdgeA), idx(UFam::CovariateEdgeB), idx(UFam::CovariateEdgeAB),
}};

// The undirected structural update file follows reading order.
constexpr std::array<int, idx(UEff::Count)> kUndirectedUpdateOrder = [] {
    // The braces set each slot to 0. Constant evaluation may not read an indeterminate value, and
    // before C++20 a constexpr function could not even declare an uninitialised local.
    std::array<int, idx(UEff::Count)> order{};
    // Position and id are the same here: slot 0 holds id 0 and, with 25 effects, slot 24 holds id
    // 24. A new enumerator is picked up without an edit, at the place it has in the enumeration.
    for (int i = 0; i < idx(UEff::Count); ++i) order[i] = i;
    return order;
}();

// ---------------------------------------------------------------------------------------
// Directed catalogue

constexpr std::array<StructuralInfo, idx(DEff::Count)> kDirectedStructural{{
    {"ArcA", B::A, false, "ArcA", "arca ", "%.0f ", "arca", "f8.0"},
    {"ReciprocityA", B::A, false, "ReciprocityA", "recipa ", "%.0f ", "recipa", "f8.0"},
    {"2-In-StarA", B::A, false, "In-2-StarA", "in2sa ", "%.0f ", "in2sa", "f8.0"},
    {"2-Out-StarA", B::A, false, "Out-2-StarA", "out2sa ", "%.0f ", "out2sa", "f8.0"},
    {"3-In-StarA", B::A, false, "In-3-StarA", "in3sa ", "%.0f ", "in3sa", "f8.0"},
    {"3-Out-StarA", B::A, false, "Out-3-StarA", "out3sa ", "%.0f ", "out3sa", "f8.0"},
    {"Mixed-2-StarA", B::A, false, "Mixed-2-StarA", "mix2sa ", "%.0f ", "mix2sa", "f8.0"},
    {"030TA", B::A, false, "Transitive-TriadA", "s030ta ", "%.0f ", "s030ta", "f8.0"},
    {"030CA", B::A, false, "Cyclic-TriadA", "s030ca ", "%.0f ", "s030ca", "f8.0"},
    {"SinkA", B::A, false, "SinkA", "sinka ", "%.0f ", "sinka", "f8.0"},
    {"SourceA", B::A, false, "SourceA", "sourcea ", "%.0f ", "sourcea", "f8.0"},
    {"IsoA", B::A, false, "isolatesA", "isoa ", "%.0f ", "isoa", "f8.0"},
    {"AinS-A", B::A, true, "AinS-A", "kinsa ", "%.2f ", "kinsa", "f8.0"},
    {"AoutS-A", B::A, true, "AoutS-A", "koutsa ", "%.2f ", "koutsa", "f8.0"},
    {"AinAoutS-A", B::A, true, "KL-StarA", "klsa ", "%.2f ", "klstara", "f8.0"},
    {"Ain1outS-A", B::A, true, "K-one-StarA", "konesa ", "%.2f ", "konestara", "f8.0"},
    {"1inAoutS-A", B::A, true, "One-L-StarA", "onelsa ", "%.2f ", "onelstara", "f8.0"},
    {"AT-T-A", B::A, true, "AKT-TA", "tktria ", "%.2f ", "tktria", "f8.0"},
    {"AT-C-A", B::A, true, "AKT-CA", "cktria ", "%.2f ", "cktria", "f8.0"},
    {"AT-D-A", B::A, true, "AKT-DA", "dktria ", "%.2f ", "dktria", "f8.0"},
    {"AT-U-A", B::A, true, "AKT-UA", "uktria ", "%.2f ", "uktria", "f8.0"},
    {"A2P-T-A", B::A, true, "A2P-TA", "talt2pa ", "%.2f ", "talt2pa", "f8.0"},
    {"A2P-D-A", B::A, true, "A2P-DA", "dalt2pa ", "%.2f ", "dalt2pa", "f8.0"},
    {"A2P-U-A", B::A, true, "A2P-UA", "ualt2pa ", "%.2f ", "ualt2pa", "f8.0"},

    {"ArcB", B::B, false, "ArcB", "arcb ", "%.0f ", "arcb", "f8.0"},
    {"ReciprocityB", B::B, false, "ReciprocityB", "recipb ", "%.0f ", "recipb", "f8.0"},
    {"2-In-StarB", B::B, false, "In-2-StarB", "in2sb ", "%.0f ", "in2sb", "f8.0"},
    {"2-Out-StarB", B::B, false, "Out-2-StarB", "out2sb ", "%.0f ", "out2sb", "f8.0"},
    {"3-In-StarB", B::B, false, "In-3-StarB", "in3sb ", "%.0f ", "in3sb", "f8.0"},
    {"3-Out-StarB", B::B, false, "Out-3-StarB", "out3sb ", "%.0f ", "out3sb", "f8.0"},
    {"Mixed-2-StarB", B::B, false, "Mixed-2-StarB", "mix2sb ", "%.0f ", "mix2sb", "f8.0"},
    {"030TB", B::B, false, "Transitive-TriadB", "s030tb ", "%.0f ", "s030tb", "f8.0"},
    {"030CB", B::B, false, "Cyclic-TriadB", "s030cb ", "%.0f ", "s030cb", "f8.0"},
    {"SinkB", B::B, false, "SinkB", "sinkb ", "%.0f ", "sinkb", "f8.0"},
    {"SourceB", B::B, false, "SourceB", "sourceb ", "%.0f ", "sourceb", "f8.0"},
    {"IsoB", B::B, false, "isolatesB", "isob ", "%.0f ", "isob", "f8.0"},
    {"K-In-StarB", B::B, true, "K-in-StarB", "kinsb ", "%.2f ", "kinsb", "f8.0"},
    {"AoutS-B", B::B, true, "AoutS-B", "koutsb ", "%.2f ", "koutsb", "f8.0"},
    {"AinAoutS-B", B::B, true, "KL-StarB", "klsb ", "%.2f ", "klstarb", "f8.0"},
    {"Ain1outS-B", B::B, true, "K-one-StarB", "konesb ", "%.2f ", "konestarb", "f8.0"},
    {"1inAoutS-B", B::B, true, "One-L-StarB", "onelsb ", "%.2f ", "onelstarb", "f8.0"},
    {"AT-T-B", B::B, true, "AKT-TB", "tktrib ", "%.2f ", "tktrib", "f8.0"},
    {"AT-C-B", B::B, true, "AKT-CB", "cktrib ", "%.2f ", "cktrib", "f8.0"},
    {"AT-D-B", B::B, true, "AKT-DB", "dktrib ", "%.2f ", "dktrib", "f8.0"},
    {"AT-U-B", B::B, true, "AKT-UB", "uktrib ", "%.2f ", "uktrib", "f8.0"},
    {"A2P-T-B", B::B, true, "A2P-TB", "talt2pb ", "%.2f ", "talt2pb", "f8.0"},
    {"DA2P-B", B::B, true, "A2P-DB", "dalt2pb ", "%.2f ", "dalt2pb", "f8.0"},
    {"UA2P-B", B::B, true, "A2P-UB", "ualt2pb ", "%.2f ", "ualt2pb", "f8.0"},

    {"ArcAB", B::AB, false, "ArcAB", "arcab ", "%.0f ", "arcab", "f8.0"},
    {"ReciprocityAB", B::AB, false, "ReciprocityAB", "recipab ", "%.0f ", "recipab", "f8.0"},
    {"ReciprocityAAB", B::AB, false, "ReciprocityAAB", "recipaab ", "%.0f ", "recipaab", "f8.0"},
    {"ReciprocityABB", B::AB, false, "ReciprocityABB", "recipabb ", "%.0f ", "recipabb", "f8.0"},
    {"ReciprocityAABB", B::AB, false, "ReciprocityAABB", "reciaabb ", "%.0f ", "reciaabb", "f8.0"},
    {"2-In-StarAB", B::AB, false, "In-2-StarAB", "in2sab ", "%.0f ", "in2sab", "f8.0"},
    {"2-Out-StarAB", B::AB, false, "Out-2-StarAB", "out2sab ", "%.0f ", "out2sab", "f8.0"},
    {"3-In-StarAAB", B::AB, false, "In-3-StarAAB", "in3saab ", "%.0f ", "in3saab", "f8.0"},
    {"3-Out-StarAAB", B::AB, false, "Out-3-StarAAB", "out3saab ", "%.0f ", "out3saab", "f8.0"},
    {"3-In-StarABB", B::AB, false, "In-3-StarABB", "in3sabb ", "%.0f ", "in3sabb", "f8.0"},
    {"3-Out-StarABB", B::AB, false, "Out-3-StarABB", "out3sabb ", "%.0f ", "out3sabb", "f8.0"},
    {"Mixed-2-StarAB", B::AB, false, "Mixed-2-StarAB", "mix2sab ", "%.0f ", "mix2sab", "f8.0"},
    {"Mixed-2-starBA", B::AB, false, "Mixed-2-StarBA", "mix2sba ", "%.0f ", "mix2sba", "f8.0"},
    {"TABA", B::AB, false, "Transitive-TriadABA", "taba ", "%.0f ", "taba", "f8.0"},
    {"TABB", B::AB, false, "Transitive-TriadABB", "tabb ", "%.0f ", "tabb", "f8.0"},
    {"TBBA", B::AB, false, "Transitive-TriadBBA", "tbba ", "%.0f ", "tbba", "f8.0"},
    {"TBAB", B::AB, false, "Transitive-TriadBAB", "tbab ", "%.0f ", "tbab", "f8.0"},
    {"TAAB", B::AB, false, "Transitive-TriadAAB", "taab ", "%.0f ", "taab", "f8.0"},
    {"TBAA", B::AB, false, "Transitive-TriadBAA", "tbaa ", "%.0f ", "tbaa", "f8.0"},
    {"CAAB", B::AB, false, "Cyclic-TriadAAB", "caab ", "%.0f ", "caab", "f8.0"},
    {"CBBA", B::AB, false, "Cyclic-TriadABB", "cbba ", "%.0f ", "cbba", "f8.0"},
    {"IsoAB", B::AB, false, "IsolateAB", "isoab ", "%.0f ", "isoab", "f8.0"},
    {"AT-T-ABA", B::AB, true, "AT-T-ABA", "tktaba ", "%.2f ", "tktaba", "f8.0"},
    {"AT-C-ABA", B::AB, true, "AT-C-ABA", "cktaba ", "%.2f ", "cktaba", "f8.0"},
    {"AT-D-ABA", B::AB, true, "AT-D-ABA", "dktaba ", "%.2f ", "dktaba", "f8.0"},
    {"AT-U-ABA", B::AB, true, "AT-U-ABA", "uktaba ", "%.2f ", "uktaba", "f8.0"},
    {"AT-T-BAB", B::AB, true, "AT-T-BAB", "tktbab ", "%.2f ", "tktbab", "f8.0"},
    {"AT-C-BAB", B::AB, true, "AT-C-BAB", "cktbab ", "%.2f ", "cktbab", "f8.0"},
    {"AT-D-BAB", B::AB, true, "AT-D-BAB", "dktbab ", "%.2f ", "dktbab", "f8.0"},
    {"AT-U-BAB", B::AB, true, "AT-U-BAB", "uktbab ", "%.2f ", "uktbab", "f8.0"},
}};

// Columns are the same as in kUndirectedFamilies. The %s in the update pattern, statistic header
// and SPSS variable takes the attribute's name, while the value format takes a double. The header
// and the SPSS variable are separate columns because they can differ by more than the trailing
// space: mExchangeAB has the header mExchangeAB-%s but the variable mexabm-%s. Rows run binary
// (22), continuous (24), categorical (12), covariate (3), and the id_run lists below depend on
// each of the last three kinds staying in one unbroken stretch.
constexpr std::array<FamilyInfo, idx(DFam::Count)> kDirectedFamilies{{
    {"Interaction-A", K::Binary, B::A, "RbA-Attribute-%s", "Interaction-A-%s ", "%.0f ", "Interaction-A-%s", "f8.0"},
    {"Sender-A", K::Binary, B::A, "RsA-Attribute-%s", "Sender-A-%s ", "%.0f ", "Sender-A-%s", "f8.0"},
    {"Receiver-A", K::Binary, B::A, "RrA-Attribute-%s", "Receiver-A-%s ", "%.0f ", "Receiver-A-%s", "f8.0"},
    {"T2u11A", K::Binary, B::A, "T2u11A-Attribute-%s", "t2u11A-%s ", "%.0f ", "t2u11A-%s", "f8.0"},
    {"T1u11A", K::Binary, B::A, "T1u11A-Attribute-%s", "t1u11A-%s ", "%.0f ", "t1u11A-%s", "f8.0"},
    {"T1au14A", K::Binary, B::A, "T1au14A-Attribute-%s", "t1au14A-%s ", "%.0f ", "t1au14A-%s", "f8.0"},
    {"T1au13A", K::Binary, B::A, "T1au13A-Attribute-%s", "t1au13A-%s ", "%.0f ", "t1au13A-%s", "f8.0"},
    {"T1au12A", K::Binary, B::A, "T1au12A-Attribute-%s", "t1au12A-%s ", "%.0f ", "t1au12A-%s", "f8.0"},

    {"Interaction-B", K::Binary, B::B, "RbB-Attribute-%s", "Interaction-B-%s ", "%.0f ", "Interaction-B-%s", "f8.0"},
    {"Sender-B", K::Binary, B::B, "RsB-Attribute-%s", "Sender-B-%s ", "%.0f ", "Sender-B-%s", "f8.0"},
    {"Receiver-B", K::Binary, B::B, "RrB-Attribute-%s", "Receiver-B-%s ", "%.0f ", "Receiver-B-%s", "f8.0"},
    {"T2u11B", K::Binary, B::B, "T2u11B-Attribute-%s", "t2u11B-%s ", "%.0f ", "t2u11B-%s", "f8.0"},
    {"T1u11B", K::Binary, B::B, "T1u11B-Attribute-%s", "t1u11B-%s ", "%.0f ", "t1u11B-%s", "f8.0"},
    {"T1au14B", K::Binary, B::B, "T1au14B-Attribute-%s", "t1au14B-%s ", "%.0f ", "t1au14B-%s", "f8.0"},
    {"T1au13B", K::Binary, B::B, "T1au13B-Attribute-%s", "t1au13B-%s ", "%.0f ", "t1au13B-%s", "f8.0"},
    {"T1au12B", K::Binary, B::B, "T1au12B-Attribute-%s", "t1au12B-%s ", "%.0f ", "t1au12B-%s", "f8.0"},

    {"Sender-AB", K::Binary, B::AB, "MRS-Attribute-%s", "Sender-AB-%s ", "%.0f ", "Sender-AB-%s", "f8.0"},
    {"Receiver-AB", K::Binary, B::AB, "MRR-Attribute-%s", "Receiver-AB-%s ", "%.0f ", "Receiver-AB-%s", "f8.0"},
    {"Exchange-AB", K::Binary, B::AB, "EXAB-Attribute-%s", "Exchange-AB-%s ", "%.0f ", "Exchange-AB-%s", "f8.0"},
    {"Exchange-BA", K::Binary, B::AB, "EXBA-Attribute-%s", "Exchange-BA-%s ", "%.0f ", "Exchange-BA-%s", "f8.0"},
    {"mrb", K::Binary, B::AB, "MRB-Attribute-%s", "mrb-%s ", "%.0f ", "mrb-%s", "f8.0"},
    {"mrbm", K::Binary, B::AB, "MRBM-Attribute-%s", "mrbm-%s ", "%.0f ", "mrbm-%s", "f8.0"},

    {"SenderA of Continuous Attr", K::Continuous, B::A, "SenderA-of-Continuous-Attr-%s", "SenderA-%s ", "%.0f ", "SenderA-%s", "f8.0"},
    {"ReceiverA of Continuous Attr", K::Continuous, B::A, "ReceiverA-of-Continuous-Attr-%s", "RenderA-%s ", "%.0f ", "RenderA-%s", "f8.0"},
    {"Single SumA of Continuous Attr", K::Continuous, B::A, "Single-SumA-of-Continuous-Attr-%s", "rbsumA-%s ", "%.0f ", "rbsumA-%s", "f8.0"},
    {"Single DifferenceA of Continuous Attr", K::Continuous, B::A, "Single-DiffA-of-Continuous-Attr-%s", "rbdifA-%s ", "%.0f ", "rbdifA-%s", "f8.0"},
    {"Single ProductA of Continuous Attr", K::Continuous, B::A, "Single-ProdA-of-Continuous-Attr-%s", "rbproA-%s ", "%.0f ", "rbproA-%s", "f8.0"},
    {"Mutual SumA of Continuous Attr", K::Continuous, B::A, "Mutual-sumA-of-Continuous-Attr-%s", "sumA-%s ", "%.0f ", "sumA-%s", "f8.0"},
    {"Mutual DifferenceA of Continuous Attr", K::Continuous, B::A, "Mutual-differenceA-of-Continuous-Attr-%s", "diffA-%s ", "%.0f ", "diffA-%s", "f8.0"},
    {"Mutual ProductA of Continuous Attr", K::Continuous, B::A, "Mutual-product-of-ContinuousA-Attribute-%s", "prodA-%s ", "%.0f ", "prodA-%s", "f8.0"},

    {"SenderB of Continuous Attr", K::Continuous, B::B, "SenderB-of-Continuous-Attr-%s", "SenderB-%s ", "%.0f ", "SenderB-%s", "f8.0"},
    {"ReceiverB of Continuous Attr", K::Continuous, B::B, "ReceiverB-of-Continuous-Attr-%s", "RenderB-%s ", "%.0f ", "RenderB-%s", "f8.0"},
    {"Single SumB of Continuous Attr", K::Continuous, B::B, "Single-SumB-of-Continuous-Attr-%s", "rbsumB-%s ", "%.0f ", "rbsumB-%s", "f8.0"},
    {"Single DifferenceB of Continuous Attr", K::Continuous, B::B, "Single-DiffB-of-Continuous-Attr-%s", "rbdifB-%s ", "%.0f ", "rbdifB-%s", "f8.0"},
    {"Single ProductB of Continuous Attr", K::Continuous, B::B, "Single-ProdB-of-Continuous-Attr-%s", "rbproB-%s ", "%.0f ", "rbproB-%s", "f8.0"},
    {"Mutual SumB of Continuous Attr", K::Continuous, B::B, "Mutual-sumB-of-Continuous-Attr-%s", "sumB-%s ", "%.0f ", "sumB-%s", "f8.0"},
    {"Mutual DifferenceB of Continuous Attr", K::Continuous, B::B, "Mutual-differenceB-of-Continuous-Attr-%s", "diffB-%s ", "%.0f ", "diffB-%s", "f8.0"},
    {"Mutual ProductB of Continuous Attr", K::Continuous, B::B, "Mutual-productB-of-Continuous-Attribute-%s", "prodB-%s ", "%.0f ", "prodB-%s", "f8.0"},

    // msender, mreceiver, mExchangeAB and mExchangeBA have no update record.
    {"msender of Continuous Attr", K::Continuous, B::AB, "", "msender-%s ", "%.0f ", "msender-%s", "f8.0"},
    {"mreceiver of Continuous Attr", K::Continuous, B::AB, "", "mreceiver-%s ", "%.0f ", "mreceiver-%s", "f8.0"},
    {"msum of Continuous Attr", K::Continuous, B::AB, "MSUM-Continuous-Attr-%s", "msum-%s ", "%.0f ", "msum-%s", "f8.0"},
    {"mdiff of Continuous Attr", K::Continuous, B::AB, "MDIFF-Continuous-Attr-%s", "mdiff-%s ", "%.0f ", "mdiff-%s", "f8.0"},
    {"mExchangeAB of Continuous Attr", K::Continuous, B::AB, "", "mExchangeAB-%s ", "%.0f ", "mexabm-%s", "f8.0"},
    {"mExchangeBA of Continuous Attr", K::Continuous, B::AB, "", "mExchangeBA-%s ", "%.0f ", "mexbam-%s", "f8.0"},
    {"msumm of Continuous Attr", K::Continuous, B::AB, "MSUMM-of-Continuous-Attr-%s", "msumm-%s ", "%.0f ", "msumm-%s", "f8.0"},
    {"mdiffm of Continuous Attr", K::Continuous, B::AB, "MDIFFM-of-Continuous-Attr-%s", "mdiffm-%s ", "%.0f ", "mdiffm-%s", "f8.0"},

    {"Matching ArcA", K::Categorical, B::A, "Same-CategoryA-Arc-Attribute-%s", "sameACA-%s ", "%.0f ", "sameACA-%s", "f8.0"},
    {"Mismatching ArcA", K::Categorical, B::A, "Different-CategoryA-Arc-Attribute-%s", "diffACA-%s ", "%.0f ", "diffACA-%s", "f8.0"},
    {"Matching ReciprocityA", K::Categorical, B::A, "Same-Category-ReciprocityA-Attribute-%s", "sameMCA-%s ", "%.0f ", "sameMCA-%s", "f8.0"},
    {"Mismatching ReciprocityA", K::Categorical, B::A, "Different-Category-ReciprocityA-Attribute-%s", "diffMCA-%s ", "%.0f ", "diffMCA-%s", "f8.0"},
    {"Matching ArcB", K::Categorical, B::B, "Same-Category-ArcB-Attribute-%s", "sameACB-%s ", "%.0f ", "sameACB-%s", "f8.0"},
    {"Mismatching ArcB", K::Categorical, B::B, "Different-Category-ArcB-Attribute-%s", "diffACB-%s ", "%.0f ", "diffACB-%s", "f8.0"},
    {"Matching ReciprocityB", K::Categorical, B::B, "Same-Category-ReciprocityB-Attribute-%s", "sameMCB-%s ", "%.0f ", "sameMCB-%s", "f8.0"},
    {"Mismatching ReciprocityB", K::Categorical, B::B, "Different-CategoryB-Reciprocity-Attribute-%s", "diffMCB-%s ", "%.0f ", "diffMCB-%s", "f8.0"},
    {"Matching ArcAB", K::Categorical, B::AB, "Same-Category-ArcAB-Attribute-%s", "msamec-%s ", "%.0f ", "msamec-%s", "f8.0"},
    {"Mismatching ArcAB", K::Categorical, B::AB, "Different-Category-ArcAB-Attribute-%s", "mdiffc-%s ", "%.0f ", "mdiffc-%s", "f8.0"},
    {"Matching ReciprocityAB", K::Categorical, B::AB, "Same-Category-ReciprocityAB-Attribute-%s", "msamecm-%s ", "%.0f ", "msamecm-%s", "f8.0"},
    {"Mismatching ReciprocityAB", K::Categorical, B::AB, "Different-Category-ReciprocityAB-Attribute-%s", "mdiffcm-%s ", "%.0f ", "mdiffcm-%s", "f8.0"},

    {"Covariate ArcA", K::Covariate, B::A, "Covariat-ArcA-%s", "covArcA-%s ", "%.3f ", "covArcA-%s", "f8.0"},
    {"Covariate ArcB", K::Covariate, B::B, "Covariat-ArcB-%s", "covArcB-%s ", "%.3f ", "covArcB-%s", "f8.0"},
    {"Covariate ArcAB", K::Covariate, B::AB, "Covariat-ArcAB-%s", "covArcAB-%s ", "%.3f ", "covArcAB-%s", "f8.0"},
}};

// Written out because reading order and row order differ inside blocks A and B. The table has
// T2u11 before T1u11 and then T1au14, T1au13, T1au12, whereas the lines are read as T1u11, T2u11,
// T1au12, T1au13, T1au14. For block A the ids therefore go 0, 1, 2, 4, 3, 7, 6, 5. Block AB keeps
// its row order, ids 16 to 21. Reordering this list changes only the reading order; reordering the
// table rows would detach labels from their enumerators.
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
    // N cannot be deduced from the int argument, so each caller states the length. It has to equal
    // the number of families in the run: too small drops the last ones, too large runs on into the
    // ids of the next kind.
    std::array<int, N> ids{};
    // Slot i gets first + i, so id_run<3>(58) gives 58, 59, 60. The cast keeps the sum in int;
    // without it the addition would be done in the unsigned type of i and converted back.
    for (std::size_t i = 0; i < N; ++i) ids[i] = first + static_cast<int>(i);
    return ids;
}

// Eight continuous families for each of A, B and AB, starting at row 22 just after the binary
// rows, so ids 22 to 45. A continuous family inserted in the enumeration needs 24 raised to match,
// or the last one of the run is left out of the list.
constexpr auto kDirectedContinuousReading = id_run<24>(idx(DFam::SenderContA));
// Four families per block, ids 46 to 57: matching and mismatching arc, then matching and
// mismatching reciprocity. The first enumerator of the run is named here, so a family placed ahead
// of MatchingArcA would stay outside the list.
constexpr auto kDirectedCategoricalReading = id_run<12>(idx(DFam::MatchingArcA));
// The final three rows, ids 58 to 60, one for each block. With this run the four directed lists
// cover 22 + 24 + 12 + 3 = 61 rows, the whole of kDirectedFamilies.
constexpr auto kDirectedCovariateReading = id_run<3>(idx(DFam::CovariateArcA));

// Blocks A and B of the directed structural update file follow reading order; block AB
// has its own order.
constexpr std::array<int, idx(DEff::Count)> kDirectedUpdateOrder = [] {
    // Zero-filled at the start, which also helps the check further down: a slot that is never
    // written keeps 0, and that repeats the id of ArcA.
    std::array<int, idx(DEff::Count)> order{};
    // Next free slot, shared by both loops, so that block AB continues exactly where block B
    // stopped.
    int n = 0;
    // Copies blocks A and B as they stand. ArcAB is the first id of block AB, so with 24 rows in
    // each of the first two blocks this writes ids 0 to 47 and leaves n at 48. It relies on the
    // enumerators being grouped by block, with no AB effect ahead of ArcAB.
    for (int i = idx(DEff::ArcA); i < idx(DEff::ArcAB); ++i) order[n++] = i;
    // Compared with the table rows, the two mixed 2-stars move ahead of the 3-stars, both
    // 3-in-stars come before the 3-out-stars, and the transitive triads run TABB, TAAB, TABA,
    // TBAA, TBBA, TBAB. The other effects keep their relative order. A new AB effect must be added
    // here by hand as well as to the enumeration and the table.
    constexpr DEff ab[] = {
        DEff::ArcAB, DEff::ReciprocityAB, DEff::ReciprocityAAB, DEff::ReciprocityABB,
        DEff::ReciprocityAABB, DEff::InStar2AB, DEff::OutStar2AB, DEff::MixedStar2AB,
        DEff::MixedStar2BA, DEff::InStar3AAB, DEff::InStar3ABB, DEff::OutStar3AAB,
        DEff::OutStar3ABB, DEff::TABB, DEff::TAAB, DEff::TABA, DEff::TBAA, DEff::TBBA,
        DEff::TBAB, DEff::CAAB, DEff::CBBA, DEff::IsoAB,
        DEff::ATTABA, DEff::ATCABA, DEff::ATDABA, DEff::ATUABA,
        DEff::ATTBAB, DEff::ATCBAB, DEff::ATDBAB, DEff::ATUBAB,
    };
    // Fills slots 48 to 77 from the 30 entries above, giving 78 in all. One entry too many would
    // write past the array, which constant evaluation rejects, so the build fails. One too few
    // leaves slot 77 at 0, a second ArcA, which the permutation check catches.
    for (DEff e : ab) order[n++] = idx(e);
    return order;
}();

// Checks on the tables, made once by the compiler.
template <std::size_t N>
constexpr bool block_counts_are(const std::array<StructuralInfo, N>& rows, int a, int b, int ab) {
    // One counter each for A, B and AB, in that order. The block's numeric value is used as the
    // index, so Block has to number its enumerators 0, 1, 2; a value outside that range would be
    // an invalid access and could not be evaluated by the compiler.
    int counts[3] = {0, 0, 0};
    // Each row adds to exactly one counter, so the three counters always sum to N, the number of
    // enumerators.
    for (const StructuralInfo& row : rows) ++counts[static_cast<int>(row.block)];
    // All three must match. Comparing only the total would miss a row tagged with the wrong block:
    // an A row marked B turns 8, 8, 9 into 7, 9, 9, with the sum still 25. The order of rows
    // inside a block is not looked at, so two swapped rows pass.
    return counts[0] == a && counts[1] == b && counts[2] == ab;
}
// 8 + 8 + 9 = 25 rows. Since the counters sum to UEff::Count, adding an enumerator breaks this
// line until the numbers are raised, which is the reminder to add its row too.
static_assert(block_counts_are(kUndirectedStructural, 8, 8, 9));
// 24 + 24 + 30 = 78 rows. The same split underlies kDirectedUpdateOrder, which takes the first 48
// ids in sequence and the remaining 30 from its own list.
static_assert(block_counts_are(kDirectedStructural, 24, 24, 30));

// Tells whether the array holds each id from 0 to N - 1 exactly once. N is both the length and the
// upper limit for ids, so this suits only an order over a whole table. A reading list covers part
// of a table and would be turned down: the covariate ids 36 to 38 are all out of range for a
// length of 3.
template <std::size_t N>
constexpr bool is_permutation_of_ids(const std::array<int, N>& order) {
    // One flag per possible id, all false at first.
    std::array<bool, N> seen{};
    for (int id : order) {
        // The range tests have to come before seen[id], because || stops at the first true operand
        // and so never indexes the flags with a bad id. The last test finds repeats: for the order
        // 0, 2, 2 the second 2 meets a flag that is already set and the result is false.
        if (id < 0 || id >= static_cast<int>(N) || seen[id]) return false;
        // Set only after the test, otherwise each id would look like a repeat of itself.
        seen[id] = true;
    }
    // No second pass for missing ids is needed: N different ids that all lie in 0 to N - 1 must
    // use up the whole range.
    return true;
}
// Holds by construction while the order is the plain sequence; it starts to matter if that loop is
// replaced by a hand-written order such as the directed one.
static_assert(is_permutation_of_ids(kUndirectedUpdateOrder));
// Guards the hand-written AB part. Naming an effect twice, or leaving one out, makes some id
// appear twice and stops the build, instead of an effect being printed twice or lost from the
// update file.
static_assert(is_permutation_of_ids(kDirectedUpdateOrder));

// The inner braces hold the reading lists in the order binary, continuous, categorical, covariate.
// They are all plain int lists, and the checks above do not cover their order, so keep it the same
// here and in kDirected. Tables and lists must come from the same network kind, because an id has
// a meaning only within its own enumeration: family id 0 is T3uA here but Interaction-A in the
// directed table.
constexpr Catalogue kUndirected{
    NetworkKind::Undirected,
    kUndirectedStructural,
    kUndirectedFamilies,
    {kUndirectedBinaryReading, kUndirectedContinuousReading, kUndirectedCategoricalReading,
     kUndirectedCovariateReading},
    kUndirectedUpdateOrder,
};

// Takes the same fields in the same order as kUndirected, although the arrays differ in length: 78
// structural rows against 25, and 61 families against 39. Code that uses a catalogue should
// therefore take its sizes from the catalogue it was given and not assume those of one kind.
constexpr Catalogue kDirected{
    NetworkKind::Directed,
    kDirectedStructural,
    kDirectedFamilies,
    {kDirectedBinaryReading, kDirectedContinuousReading, kDirectedCategoricalReading,
     kDirectedCovariateReading},
    kDirectedUpdateOrder,
};

}  // namespace

// The result refers to a constant with static storage, so callers may keep the reference for the
// life of the program and must not free it. Both objects are initialised at compile time, which
// means the call also works from the initialiser of another global.
const Catalogue& catalogue(NetworkKind kind) {
    // Both operands are lvalues of the same const type, so the conditional yields a reference and
    // copies nothing. Any kind other than Undirected gets the directed catalogue, so a further
    // NetworkKind would need its own case here.
    return kind == NetworkKind::Undirected ? kUndirected : kDirected;
}
