/*
 * Defines two immutable bundles of effect tables, one for undirected and one for directed
 * networks, and hands out the one that matches a NetworkKind. The order lists hold integer row ids
 * instead of rows, so a table can be walked in reading order or in update-file order without a
 * second copy of its labels. All the data are constexpr, hence ready before any dynamic
 * initialisation and never written to. The static_asserts test the hand-written parts at each
 * build: effects per block, presence of labels, matching report lines and completeness of the
 * update orders.
 */
#include "model/catalogue.h"

#include <array>

// The catalogue tables. Each row holds every label of one effect, in every output that
// names it; rows are indexed by the enumerators of catalogue.h, so the order of the rows is
// the order of the enumerators (reading order for structural effects, vector order for
// families). Every report walks these rows: a report that needs another label adds a column
// here rather than a table or a chain of conditions of its own. Adding an effect is one row
// here, one enumerator, its statistic and its change.

namespace {

using B = Block;
using K = AttrKind;

// ---------------------------------------------------------------------------------------
// Undirected catalogue

// label, block, alternating, update-file label, statistic header, value format, SPSS
// variable, SPSS format;
// estimation-summary label, goodness-of-fit label, description;
// graph-summary line (effects of A and B that have one) and SPSS plot name (where it
// differs from the variable)
constexpr std::array<StructuralInfo, idx(UEff::Count)> kUndirectedStructural{{
    {"EdgeA", B::A, false, "EdgeA", "edgea ", "%.0f ", "edgea", "f8.0",
     "EdgeA", "EdgeA", "edges of network A",
     "No. of edges: %8.0f\n"},
    {"2-StarA", B::A, false, "2-StarA", "star2a ", "%.0f ", "star2a", "f8.0",
     "2StarA", "2-StarA", "2-stars of A: pairs of edges at one actor",
     "No. of 2-stars: %8.1f\n"},
    {"3-StarA", B::A, false, "3-StarA", "star3a ", "%.0f ", "star3a", "f8.0",
     "3StarA", "3-StarA", "3-stars of A: triples of edges at one actor",
     "No. of 3-stars: %8.1f\n"},
    {"TriangleA", B::A, false, "TriangleA", "tria ", "%.0f ", "tria", "f8.0",
     "TriangleA", "TriangleA", "triangles of A",
     "No. of Triangles: %8.1f\n"},
    {"IsolateA", B::A, false, "IsolatesA", "isoa ", "%.0f ", "isoa", "f8.0",
     "IsolateA", "IsolateA", "isolated actors of A: degree 0",
     "No. of Isolates: %8.1f\n"},
    {"AS-A", B::A, true, "AS-A", "kstara ", "%f ", "kstara", "f8.3",
     "AS-A", "AAS-A", "alternating stars of A (degree spread), weights (1-1/lambda)^k",
     "No. of K-stars: %8.1f\n"},
    {"AT-A", B::A, true, "AT-A", "ktria ", "%f ", "ktria", "f8.3",
     "AT-A", "AKTA", "alternating k-triangles of A: edges weighted by their shared partners",
     "No. of K-Triangles:%8.1f\n"},
    {"A2P-A", B::A, true, "A2P-A", "alt2pa ", "%f ", "alt2pa", "f8.3",
     "A2P-A", "A2PA", "alternating 2-paths of A: all pairs weighted by their shared partners",
     "No. of AltTwoPaths:%8.1f\n"},

    {"EdgeB", B::B, false, "EdgeB", "edgeb ", "%.0f ", "edgeb", "f8.0",
     "EdgeB", "EdgeB", "edges of network B",
     "No. of edges: %8.0f\n"},
    {"2-StarB", B::B, false, "2-StarB", "star2b ", "%.0f ", "star2b", "f8.0",
     "2StarB", "2-StarB", "2-stars of B: pairs of edges at one actor",
     "No. of 2-stars: %8.1f\n"},
    {"3-StarB", B::B, false, "3-StarB", "star3b ", "%.0f ", "star3b", "f8.0",
     "3StarB", "3-StarB", "3-stars of B: triples of edges at one actor",
     "No. of 3-stars: %8.1f\n"},
    {"TriangleB", B::B, false, "TriangleB", "trib ", "%.0f ", "trib", "f8.0",
     "TriangleB", "TriangleB", "triangles of B",
     "No. of Triangles: %8.1f\n"},
    {"IsolateB", B::B, false, "IsolatesB", "isob ", "%.0f ", "isob", "f8.0",
     "IsolateB", "IsolateB", "isolated actors of B: degree 0",
     "No. of Isolates: %8.1f\n"},
    {"AS-B", B::B, true, "AS-B", "kstarb ", "%.2f ", "kstarb", "f8.3",
     "AS-B", "AAS-B", "alternating stars of B (degree spread), weights (1-1/lambda)^k",
     "No. of K-stars: %8.1f\n"},
    {"AT-B", B::B, true, "AT-B", "ktrib ", "%.2f ", "ktrib", "f8.3",
     "AT-B", "AKTB", "alternating k-triangles of B: edges weighted by their shared partners",
     "No. of K-Triangles:%8.1f\n"},
    {"A2P-B", B::B, true, "A2P-B", "alt2pb ", "%.2f ", "alt2pb", "f8.3",
     "A2P-B", "A2PB", "alternating 2-paths of B: all pairs weighted by their shared partners",
     "No. of AltTwoPaths:%8.1f\n"},

    {"EdgeAB", B::AB, false, "EdgeAB", "edgeab ", "%.0f ", "edgeab", "f8.0",
     "EdgeAB", "EdgeAB", "multiplex dyads: edges present in both A and B"},
    {"2-StarAB", B::AB, false, "2-StarAB", "star2ab ", "%.0f ", "star2ab", "f8.0",
     "2-StarAB", "2-Star-AB", "2-stars with one edge of A and one edge of B at one actor"},
    {"3-StarAAB", B::AB, false, "3-StarAAB", "star3aab ", "%.0f ", "star3aab", "f8.0",
     "3-StarAAB", "3-Star-AAB", "3-stars at one actor: two edges of A, one edge of B"},
    {"3-StarABB", B::AB, false, "3-StarABB", "star3abb ", "%.0f ", "star3abb", "f8.0",
     "3-StarABB", "3-Star-ABB", "3-stars at one actor: one edge of A, two edges of B"},
    {"TriangleAAB", B::AB, false, "TriangleAAB", "triaab ", "%.0f ", "triaab", "f8.0",
     "TriangleAAB", "Triangle-AAB", "triangles closing an edge of B with two edges of A"},
    {"TriangleABB", B::AB, false, "TriangleABB", "triabb ", "%.0f ", "triabb", "f8.0",
     "TriangleABB", "Triangle-ABB", "triangles closing an edge of A with two edges of B"},
    {"isolatesAB", B::AB, false, "isolatesAB", "isoab ", "%.0f ", "isoAB", "f8.0",
     "IsolateAB", "Isolate-AB", "actors of degree 0 in both A and B",
     "", "isoab"},
    {"AT-ABA", B::AB, true, "AT-ABA", "ktriaba ", "%.2f ", "ktriaba", "f8.0",
     "AT-ABA", "AKTABA", "alternating k-triangles: edges of B weighted by their shared partners in A"},
    {"AT-BAB", B::AB, true, "AT-BAB", "ktribab ", "%.2f ", "ktribab", "f8.0",
     "AT-BAB", "AKTBAB", "alternating k-triangles: edges of A weighted by their shared partners in B"},
}};

// label, kind, block, update-file pattern, statistic header, value format, SPSS variable,
// SPSS format;
// estimation-summary label, goodness-of-fit label, description
constexpr std::array<FamilyInfo, idx(UFam::Count)> kUndirectedFamilies{{
    {"T3uA", K::Binary, B::A, "T3u-AttributeA-%s", "t3uA-%s ", "%.0f ", "t3uA-%s", "f8.0",
     "T3uA for Attribute", "T3uAA", "triangles of A whose three actors all have the attribute"},
    {"T2uA", K::Binary, B::A, "T2u-AttributeA-%s", "t2uA-%s ", "%.0f ", "t2uA-%s", "f8.0",
     "T2uA for Attribute", "T2uA", "triangles of A, counting the pairs of their actors that both have the attribute"},
    {"T1uA", K::Binary, B::A, "T1u-AttributeA-%s", "t1uA-%s ", "%.0f ", "t1uA-%s", "f8.0",
     "T1uA for Attribute", "T1uA", "triangles of A, counting their actors that have the attribute"},
    {"O3uA", K::Binary, B::A, "O3u-AttributeA-%s", "o3uA-%s ", "%.0f ", "o3uA-%s", "f8.0",
     "O3uA for Attribute", "O3uA", "2-stars of A whose centre and both ends have the attribute"},
    {"O2auA", K::Binary, B::A, "O2au-AttributeA-%s", "o2auA-%s ", "%.0f ", "o2auA-%s", "f8.0",
     "O2auA for Attribute", "O2auA", "2-stars of A, centre with the attribute times the ends with it"},
    {"O2bA", K::Binary, B::A, "O2b-AttributeA-%s", "o2buA-%s ", "%.0f ", "o2buA-%s", "f8.0",
     "O2buA for Attribute", "O2buA", "2-stars of A whose two ends both have the attribute"},
    {"O1auA", K::Binary, B::A, "O1au-AttributeA-%s", "o1auA-%s ", "%.0f ", "o1auA-%s", "f8.0",
     "O1au for Attribute", "O1auA", "2-stars of A centred on actors with the attribute"},
    {"O1buA", K::Binary, B::A, "O1bu-AttributeA-%s", "o1buA-%s ", "%.0f ", "o1buA-%s", "f8.0",
     "O1buA for Attribute", "O1buA", "2-stars of A, counting their ends that have the attribute"},
    {"Interaction-A", K::Binary, B::A, "Rb-AttributeA-%s", "Interaction-A-%s ", "%.0f ", "Interaction-A-%s", "f8.0",
     "Interaction-A for Attribute", "RbA", "edges of A between two actors with the attribute (interaction)"},
    {"ActivityA", K::Binary, B::A, "R-AttributeA-%s", "rA-%s ", "%.0f ", "rA-%s", "f8.0",
     "rA for Attribute", "RA", "edges of A, counting their actors that have the attribute (activity)"},

    {"T3uB", K::Binary, B::B, "T3u-AttributeB-%s", "t3uB-%s ", "%.0f ", "t3uB-%s", "f8.0",
     "T3uB for Attribute", "T3uAB", "triangles of B whose three actors all have the attribute"},
    {"T2uB", K::Binary, B::B, "T2u-AttributeB-%s", "t2uB-%s ", "%.0f ", "t2uB-%s", "f8.0",
     "T2uB for Attribute", "T2uB", "triangles of B, counting the pairs of their actors that both have the attribute"},
    {"T1uB", K::Binary, B::B, "T1u-AttributeB-%s", "t1uB-%s ", "%.0f ", "t1uB-%s", "f8.0",
     "T1uB for Attribute", "T1uB", "triangles of B, counting their actors that have the attribute"},
    {"O3uB", K::Binary, B::B, "O3u-AttributeB-%s", "o3uB-%s ", "%.0f ", "o3uB-%s", "f8.0",
     "O3uB for Attribute", "O3uB", "2-stars of B whose centre and both ends have the attribute"},
    {"O2auB", K::Binary, B::B, "O2au-AttributeB-%s", "o2auB-%s ", "%.0f ", "o2auB-%s", "f8.0",
     "O2auB for Attribute", "O2auB", "2-stars of B, centre with the attribute times the ends with it"},
    {"O2bB", K::Binary, B::B, "O2b-AttributeB-%s", "o2buB-%s ", "%.0f ", "o2buB-%s", "f8.0",
     "O2buB for Attribute", "O2buB", "2-stars of B whose two ends both have the attribute"},
    {"O1auB", K::Binary, B::B, "O1au-AttributeB-%s", "o1auB-%s ", "%.0f ", "o1auB-%s", "f8.0",
     "O1au for Bttribute", "O1auB", "2-stars of B centred on actors with the attribute"},
    {"O1buB", K::Binary, B::B, "O1bu-AttributeB-%s", "o1buB-%s ", "%.0f ", "o1buB-%s", "f8.0",
     "O1buB for Bttribute", "O1buB", "2-stars of B, counting their ends that have the attribute"},
    {"Interaction-B", K::Binary, B::B, "Rb-AttributeB-%s", "Interaction-B-%s ", "%.0f ", "Interaction-B-%s", "f8.0",
     "Interaction-B for Bttribute", "RbB", "edges of B between two actors with the attribute (interaction)"},
    {"ActivityB", K::Binary, B::B, "R-AttributeB-%s", "rB-%s ", "%.0f ", "rB-%s", "f8.0",
     "ActivityB", "RB", "edges of B, counting their actors that have the attribute (activity)"},

    {"Interaction", K::Binary, B::AB, "Rb-AttributeAB-%s", "Interaction-%s ", "%.0f ", "Interaction-%s", "f8.0",
     "M-b for Attribute", "mb", "multiplex dyads between two actors with the attribute"},
    {"Activity", K::Binary, B::AB, "R-AttributeAB-%s", "Activity-%s ", "%.0f ", "Activity-%s", "f8.0",
     "M-r for Attribute", "mr", "multiplex dyads, counting their actors that have the attribute"},

    {"SumA of Continuous Attr", K::Continuous, B::A, "Sum-of-Continuous-AttrA-%s", "sumA-%s ", "%.0f ", "sumA-%s", "f8.0",
     "SumA of Continuous Attribute", "SumA", "sum x_u + x_v over the edges of A"},
    {"DifferenceA of Continuous Attr", K::Continuous, B::A, "Difference-of-Continuous-AttrA-%s", "diffA-%s ", "%.0f ", "diffA-%s", "f8.0",
     "DifferencesA of Continuous Attribute", "DifferenceA", "absolute difference |x_u - x_v| over the edges of A"},
    {"ProductA of Continuous Attribute", K::Continuous, B::A, "Product-of-Continuous-AttributeA-%s", "prodA-%s ", "%.0f ", "prodA-%s", "f8.0",
     "ProductsA of Continuous Attribute", "ProductA", "product x_u x_v over the edges of A"},

    {"SumB of Continuous Attr", K::Continuous, B::B, "Sum-of-Continuous-AttrB-%s", "sumB-%s ", "%.0f ", "sumB-%s", "f8.0",
     "SumB of Continuous Attribute", "SumB", "sum x_u + x_v over the edges of B"},
    {"DifferenceB of Continuous Attr", K::Continuous, B::B, "Difference-of-Continuous-AttrB-%s", "diffB-%s ", "%.0f ", "diffB-%s", "f8.0",
     "DifferencesB of Continuous Attribute", "DifferenceB", "absolute difference |x_u - x_v| over the edges of B"},
    {"ProductB of Continuous Attribute", K::Continuous, B::B, "Product-of-Continuous-AttributeB-%s", "prodB-%s ", "%.0f ", "prodB-%s", "f8.0",
     "ProductsB of Continuous Attribute", "ProductB", "product x_u x_v over the edges of B"},

    {"msumn of Continuous Attr", K::Continuous, B::AB, "Sum-of-Continuous-AttrAB-%s", "msum-%s ", "%.5f ", "msum-%s", "f8.0",
     "M-Sum for Attribute", "msum", "sum x_u + x_v over multiplex dyads"},
    {"mdiffn of Continuous Attr", K::Continuous, B::AB, "Difference-of-Continuous-AttrAB-%s", "mdiff-%s ", "%.5f ", "mdiff-%s", "f8.0",
     "M-Difference for Attribute", "mdiff", "absolute difference |x_u - x_v| over multiplex dyads"},

    {"Matching EdgeA", K::Categorical, B::A, "Same-Category-EdgeA-Attribute-%s", "sameCA-%s ", "%.0f ", "sameECA-%s", "f8.0",
     "Matching EdgeA for Attribute", "Matching A", "edges of A within a category"},
    {"Mismatching EdgeA", K::Categorical, B::A, "Different-Category-EdgeA-Attribute-%s", "diffCA-%s ", "%.0f ", "diffECA-%s", "f8.0",
     "Mismatching EdgeA for Attribute", "Mismatching A", "edges of A across categories"},

    {"Matching EdgeB", K::Categorical, B::B, "Same-Category-EdgeB-Attribute-%s", "sameCB-%s ", "%.0f ", "sameECB-%s", "f8.0",
     "Matching EdgeB for Attribute", "Matching B", "edges of B within a category"},
    {"Mismatching EdgeB", K::Categorical, B::B, "Different-Category-EdgeB-Attribute-%s", "diffCB-%s ", "%.0f ", "diffECB-%s", "f8.0",
     "Mismatching EdgeB for Attribute", "Mismatching B", "edges of B across categories"},

    {"msamecn", K::Categorical, B::AB, "Same-Category-EdgeAB-Attribute-%s", "msamec-%s ", "%.0f ", "msamec-%s", "f8.0",
     "M-Matching for Attribute", "Matching EdgeAB", "multiplex dyads within a category"},
    {"mdiffcn", K::Categorical, B::AB, "Different-Category-EdgeAB-Attribute-%s", "mdiffc-%s ", "%.0f ", "mdiffc-%s", "f8.0",
     "M-Mismatching for Attribute", "Mismatching EdgeAB", "multiplex dyads across categories"},

    {"Covariate EdgeA", K::Covariate, B::A, "Cov-EdgeA-Attribute-%s", "covEA-%s ", "%.3f ", "covEA-%s", "f8.0",
     "Covariate EdgeA for Attribute", "Covariate EdgeA", "sum of the covariate over the edges of A"},

    {"Covariate EdgeB", K::Covariate, B::B, "Cov-EdgeB-Attribute-%s", "covEB-%s ", "%.3f ", "covEB-%s", "f8.0",
     "Covariate EdgeB for Attribute", "Covariate EdgeB", "sum of the covariate over the edges of B"},

    {"Covariate EdgeAB", K::Covariate, B::AB, "Cov-EdgeAB-Attribute-%s", "covEAB-%s ", "%.3f ", "covEAB-%s", "f8.0",
     "Covariate EdgeAB for Attribute", "Covariate EdgeAB", "sum of the covariate over multiplex dyads"},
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
// Sum, difference and product for A, the same three for B, then sum and difference for AB, which
// has no product family: 3 + 3 + 2 = 8. The ids run in row order, 22 to 29, directly after the 22
// binary rows, but they are spelled out by name, so a new continuous family needs an entry here as
// well as its row. Raising the 8 without adding the entry would compile and pad the list with id
// 0, which is the row T3uA, a binary family.
constexpr std::array<int, 8> kUndirectedContinuousReading{{
    idx(UFam::SumA), idx(UFam::DifferenceA), idx(UFam::ProductA),
    idx(UFam::SumB), idx(UFam::DifferenceB), idx(UFam::ProductB),
    idx(UFam::MsumnAB), idx(UFam::MdiffnAB),
}};
// Each block contributes a pair, matching before mismatching, in the order A, B, AB, so 2 + 2 + 2
// = 6. The rows stand at ids 30 to 35 in this same sequence. Swapping two names here changes only
// the place of their lines within the group: the id still selects the same row, so labels and
// effect stay together.
constexpr std::array<int, 6> kUndirectedCategoricalReading{{
    idx(UFam::MatchingEdgeA), idx(UFam::MismatchingEdgeA),
    idx(UFam::MatchingEdgeB), idx(UFam::MismatchingEdgeB),
    idx(UFam::MsamecnAB), idx(UFam::MdiffcnAB),
}};
// One covariate family per block, at ids 36 to 38, the last rows of the table. Together the four
// reading lists reach 22 + 8 + 6 + 3 = 39 families, which is the number of rows, and no id occurs
// in two lists. Keep that sum equal to UFam::Count when families are added, because a row that
// stands in no list has no place in the reading order.
constexpr std::array<int, 3> kUndirectedCovariateReading{{
    idx(UFam::CovariateEdgeA), idx(UFam::CovariateEdgeB), idx(UFam::CovariateEdgeAB),
}};

// The undirected structural update file follows reading order.
constexpr std::array<int, idx(UEff::Count)> kUndirectedUpdateOrder = [] {
    // The braces set all elements to zero first. Constant evaluation may not read an element that
    // was never given a value, so the array has to start out initialised even though the loop
    // overwrites each slot.
    std::array<int, idx(UEff::Count)> order{};
    // Builds the identity: slot 0 holds id 0 and so on up to slot 24 with id 24. The bound is the
    // enumerator count, so a new undirected effect joins the update order at its own row position
    // without a change here. An order that departs from the rows would have to be written out, as
    // is done for block AB of the directed catalogue.
    for (int i = 0; i < idx(UEff::Count); ++i) order[i] = i;
    return order;
}();

// ---------------------------------------------------------------------------------------
// Directed catalogue

// The columns of the undirected rows; the report line is the start-statistics report's.
constexpr std::array<StructuralInfo, idx(DEff::Count)> kDirectedStructural{{
    {"ArcA", B::A, false, "ArcA", "arca ", "%.0f ", "arca", "f8.0",
     "ArcA", "ArcA", "arcs of network A",
     "* No. of Arcs: %8.0f\n"},
    {"ReciprocityA", B::A, false, "ReciprocityA", "recipa ", "%.0f ", "recipa", "f8.0",
     "ReciprocityA", "ReciprocityA", "mutual dyads of A: pairs tied both ways",
     "* No. of mutual arcs: %8.0f\n"},
    {"2-In-StarA", B::A, false, "In-2-StarA", "in2sa ", "%.0f ", "in2sa", "f8.0",
     "In2StarA", "2-In-StarA", "in-2-stars of A: pairs of arcs into one actor",
     "* No. of in-2stars: %8.1f\n"},
    {"2-Out-StarA", B::A, false, "Out-2-StarA", "out2sa ", "%.0f ", "out2sa", "f8.0",
     "Out2StarA", "2-Out-StarA", "out-2-stars of A: pairs of arcs from one actor",
     "* No. of out-2stars: %8.1f\n"},
    {"3-In-StarA", B::A, false, "In-3-StarA", "in3sa ", "%.0f ", "in3sa", "f8.0",
     "In3StarA", "3-In-StarA", "in-3-stars of A: triples of arcs into one actor",
     "* No. of in-3stars: %8.1f\n"},
    {"3-Out-StarA", B::A, false, "Out-3-StarA", "out3sa ", "%.0f ", "out3sa", "f8.0",
     "Out3StarA", "3-Out-StarA", "out-3-stars of A: triples of arcs from one actor",
     "* No. of out-3stars: %8.1f\n"},
    {"Mixed-2-StarA", B::A, false, "Mixed-2-StarA", "mix2sa ", "%.0f ", "mix2sa", "f8.0",
     "Mix2StarA", "Mixed-2-StarA", "directed 2-paths u->v->w of A, w not u",
     "* No. of mixed-2-stars: %8.1f\n"},
    {"030TA", B::A, false, "Transitive-TriadA", "s030ta ", "%.0f ", "s030ta", "f8.0",
     "030tA", "030TA", "transitive triads of A, counted through their shortcut arc",
     "* No. of 030T: %8.1f\n"},
    {"030CA", B::A, false, "Cyclic-TriadA", "s030ca ", "%.0f ", "s030ca", "f8.0",
     "030cA", "030CA", "cyclic triads (3-cycles) of A",
     "* No. of 030C: %8.1f\n"},
    {"SinkA", B::A, false, "SinkA", "sinka ", "%.0f ", "sinka", "f8.0",
     "SinkA", "SinkA", "actors of A that receive arcs and send none",
     "* No. of sinks: %8.1f\n"},
    {"SourceA", B::A, false, "SourceA", "sourcea ", "%.0f ", "sourcea", "f8.0",
     "SourceA", "SourceA", "actors of A that send arcs and receive none",
     "* No. of sources: %8.1f\n"},
    {"IsoA", B::A, false, "isolatesA", "isoa ", "%.0f ", "isoa", "f8.0",
     "IsolatesA", "IsolatesA", "isolated actors of A: no arc in or out",
     "* No. of isolates: %8.1f\n"},
    {"AinS-A", B::A, true, "AinS-A", "kinsa ", "%.2f ", "kinsa", "f8.0",
     "In-AS-A", "AinS-A", "alternating in-stars of A (popularity spread), weights (1-1/lambda)^k",
     "* No. of K-in-stars: %7.2f\n"},
    {"AoutS-A", B::A, true, "AoutS-A", "koutsa ", "%.2f ", "koutsa", "f8.0",
     "Out-AS-A", "AoutS-A", "alternating out-stars of A (activity spread), weights (1-1/lambda)^k",
     "* No. of K-out-stars: %7.2f\n"},
    {"AinAoutS-A", B::A, true, "KL-StarA", "klsa ", "%.2f ", "klstara", "f8.0",
     "AinAoutS-A", "AinAoutS-A", "alternating in-out stars of A: in- and out-degrees of the same actors combined",
     "* No. of K-L-stars: %7.2f\n"},
    {"Ain1outS-A", B::A, true, "K-one-StarA", "konesa ", "%.2f ", "konestara", "f8.0",
     "Ain1outS-A", "Ain1outS-A", "alternating in-stars of the senders of A's arcs (popular actors send)",
     "* No. of K-1-stars: %7.2f\n"},
    {"1inAoutS-A", B::A, true, "One-L-StarA", "onelsa ", "%.2f ", "onelstara", "f8.0",
     "1inAoutS-A", "1inAoutS-A", "alternating out-stars of the receivers of A's arcs (active actors receive)",
     "* No. of 1-L-stars: %7.2f\n"},
    {"AT-T-A", B::A, true, "AKT-TA", "tktria ", "%.2f ", "tktria", "f8.0",
     "AKT-TA", "AKT-TA", "alternating transitive k-triangles of A: arcs a->b with 2-paths a->k->b",
     "* No. of TK-triangles: %7.2f\n"},
    {"AT-C-A", B::A, true, "AKT-CA", "cktria ", "%.2f ", "cktria", "f8.0",
     "AKT-CA", "AKT-CA", "alternating cyclic k-triangles of A: arcs a->b with 2-paths b->k->a",
     "* No. of CK-triangles: %7.2f\n"},
    {"AT-D-A", B::A, true, "AKT-DA", "dktria ", "%.2f ", "dktria", "f8.0",
     "AKT-DA", "AKT-DA", "alternating k-triangles of A on shared senders: arcs a->b with k->a and k->b",
     "* No. of DK-triangles: %7.2f\n"},
    {"AT-U-A", B::A, true, "AKT-UA", "uktria ", "%.2f ", "uktria", "f8.0",
     "AKT-UA", "AKT-UA", "alternating k-triangles of A on shared receivers: arcs a->b with a->k and b->k",
     "* No. of UK-triangles: %7.2f\n"},
    {"A2P-T-A", B::A, true, "A2P-TA", "talt2pa ", "%.2f ", "talt2pa", "f8.0",
     "A2P-TA", "A2P-TA", "alternating 2-paths a->k->b of A over all ordered pairs (a,b)",
     "* No. of TK-2-paths: %7.2f\n"},
    {"A2P-D-A", B::A, true, "A2P-DA", "dalt2pa ", "%.2f ", "dalt2pa", "f8.0",
     "A2P-DA", "A2P-DA", "alternating shared senders of A over all pairs (k->a and k->b)",
     "* No. of DK-2-paths: %7.2f\n"},
    {"A2P-U-A", B::A, true, "A2P-UA", "ualt2pa ", "%.2f ", "ualt2pa", "f8.0",
     "A2P-UA", "A2P-UA", "alternating shared receivers of A over all pairs (a->k and b->k)",
     "* No. of UK-2-paths: %7.2f\n"},

    {"ArcB", B::B, false, "ArcB", "arcb ", "%.0f ", "arcb", "f8.0",
     "ArcB", "ArcB", "arcs of network B",
     "* No. of Arcs: %8.0f\n"},
    {"ReciprocityB", B::B, false, "ReciprocityB", "recipb ", "%.0f ", "recipb", "f8.0",
     "ReciprocityB", "ReciprocityB", "mutual dyads of B: pairs tied both ways",
     "* No. of mutual arcs: %8.0f\n"},
    {"2-In-StarB", B::B, false, "In-2-StarB", "in2sb ", "%.0f ", "in2sb", "f8.0",
     "In2StarB", "2-In-StarB", "in-2-stars of B: pairs of arcs into one actor",
     "* No. of in-2stars: %8.1f\n"},
    {"2-Out-StarB", B::B, false, "Out-2-StarB", "out2sb ", "%.0f ", "out2sb", "f8.0",
     "Out2StarB", "2-Out-StarB", "out-2-stars of B: pairs of arcs from one actor",
     "* No. of out-2stars: %8.1f\n"},
    {"3-In-StarB", B::B, false, "In-3-StarB", "in3sb ", "%.0f ", "in3sb", "f8.0",
     "In3StarB", "3-In-StarB", "in-3-stars of B: triples of arcs into one actor",
     "* No. of in-3stars: %8.1f\n"},
    {"3-Out-StarB", B::B, false, "Out-3-StarB", "out3sb ", "%.0f ", "out3sb", "f8.0",
     "Out3StarB", "3-Out-StarB", "out-3-stars of B: triples of arcs from one actor",
     "* No. of out-3stars: %8.1f\n"},
    {"Mixed-2-StarB", B::B, false, "Mixed-2-StarB", "mix2sb ", "%.0f ", "mix2sb", "f8.0",
     "Mix2StarB", "Mixed-2-StarB", "directed 2-paths u->v->w of B, w not u",
     "* No. of mixed-2-stars: %8.1f\n"},
    {"030TB", B::B, false, "Transitive-TriadB", "s030tb ", "%.0f ", "s030tb", "f8.0",
     "030tB", "030TB", "transitive triads of B, counted through their shortcut arc",
     "* No. of 030T: %8.1f\n"},
    {"030CB", B::B, false, "Cyclic-TriadB", "s030cb ", "%.0f ", "s030cb", "f8.0",
     "030cB", "030CB", "cyclic triads (3-cycles) of B",
     "* No. of 030C: %8.1f\n"},
    {"SinkB", B::B, false, "SinkB", "sinkb ", "%.0f ", "sinkb", "f8.0",
     "SinkB", "SinkB", "actors of B that receive arcs and send none",
     "* No. of sinks: %8.1f\n"},
    {"SourceB", B::B, false, "SourceB", "sourceb ", "%.0f ", "sourceb", "f8.0",
     "SourceB", "SourceB", "actors of B that send arcs and receive none",
     "* No. of sources: %8.1f\n"},
    {"IsoB", B::B, false, "isolatesB", "isob ", "%.0f ", "isob", "f8.0",
     "IsolatesB", "IsolatesB", "isolated actors of B: no arc in or out",
     "* No. of isolates: %8.1f\n"},
    {"K-In-StarB", B::B, true, "K-in-StarB", "kinsb ", "%.2f ", "kinsb", "f8.0",
     "In-AS-B", "K-In-StarB", "alternating in-stars of B (popularity spread), weights (1-1/lambda)^k",
     "* No. of K-in-stars: %7.2f\n"},
    {"AoutS-B", B::B, true, "AoutS-B", "koutsb ", "%.2f ", "koutsb", "f8.0",
     "Out-AS-B", "AoutS-B", "alternating out-stars of B (activity spread), weights (1-1/lambda)^k",
     "* No. of K-out-stars: %7.2f\n"},
    {"AinAoutS-B", B::B, true, "KL-StarB", "klsb ", "%.2f ", "klstarb", "f8.0",
     "AinAoutS-B", "AinAoutS-B", "alternating in-out stars of B: in- and out-degrees of the same actors combined",
     "* No. of K-L-stars: %7.2f\n"},
    {"Ain1outS-B", B::B, true, "K-one-StarB", "konesb ", "%.2f ", "konestarb", "f8.0",
     "Ain1outS-B", "Ain1outS-B", "alternating in-stars of the senders of B's arcs (popular actors send)",
     "* No. of K-1-stars: %7.2f\n"},
    {"1inAoutS-B", B::B, true, "One-L-StarB", "onelsb ", "%.2f ", "onelstarb", "f8.0",
     "1inAoutS-B", "1inAoutS-B", "alternating out-stars of the receivers of B's arcs (active actors receive)",
     "* No. of 1-L-stars: %7.2f\n"},
    {"AT-T-B", B::B, true, "AKT-TB", "tktrib ", "%.2f ", "tktrib", "f8.0",
     "AKT-TB", "AKT-TB", "alternating transitive k-triangles of B: arcs a->b with 2-paths a->k->b",
     "* No. of TK-triangles: %7.2f\n"},
    {"AT-C-B", B::B, true, "AKT-CB", "cktrib ", "%.2f ", "cktrib", "f8.0",
     "AKT-CB", "AKT-CB", "alternating cyclic k-triangles of B: arcs a->b with 2-paths b->k->a",
     "* No. of CK-triangles: %7.2f\n"},
    {"AT-D-B", B::B, true, "AKT-DB", "dktrib ", "%.2f ", "dktrib", "f8.0",
     "AKT-DB", "AKT-DB", "alternating k-triangles of B on shared senders: arcs a->b with k->a and k->b",
     "* No. of DK-triangles: %7.2f\n"},
    {"AT-U-B", B::B, true, "AKT-UB", "uktrib ", "%.2f ", "uktrib", "f8.0",
     "AKT-UB", "AKT-UB", "alternating k-triangles of B on shared receivers: arcs a->b with a->k and b->k",
     "* No. of UK-triangles: %7.2f\n"},
    {"A2P-T-B", B::B, true, "A2P-TB", "talt2pb ", "%.2f ", "talt2pb", "f8.0",
     "A2P-TB", "A2P-TB", "alternating 2-paths a->k->b of B over all ordered pairs (a,b)",
     "* No. of TK-2-paths: %7.2f\n"},
    {"DA2P-B", B::B, true, "A2P-DB", "dalt2pb ", "%.2f ", "dalt2pb", "f8.0",
     "A2P-DB", "A2P-DB", "alternating shared senders of B over all pairs (k->a and k->b)",
     "* No. of DK-2-paths: %7.2f\n"},
    {"UA2P-B", B::B, true, "A2P-UB", "ualt2pb ", "%.2f ", "ualt2pb", "f8.0",
     "A2P-UB", "A2P-UB", "alternating shared receivers of B over all pairs (a->k and b->k)",
     "* No. of UK-2-paths: %7.2f\n"},

    // The goodness-of-fit labels of the four cross-network 3-stars are their estimation-summary
    // labels, so that a model holding them (every assessment after an estimation does) shows
    // their lines too.
    {"ArcAB", B::AB, false, "ArcAB", "arcab ", "%.0f ", "arcab", "f8.0",
     "ArcAB", "ArcAB", "arcs u->v present in both A and B"},
    {"ReciprocityAB", B::AB, false, "ReciprocityAB", "recipab ", "%.0f ", "recipab", "f8.0",
     "ReciprocityAB", "ReciprocityAB", "pairs with u->v in A answered by v->u in B"},
    {"ReciprocityAAB", B::AB, false, "ReciprocityAAB", "recipaab ", "%.0f ", "recipaab", "f8.0",
     "ReciprocityAAB", "ReciprocityAAB", "mutual dyads of A, counting the arcs of B between the pair"},
    {"ReciprocityABB", B::AB, false, "ReciprocityABB", "recipabb ", "%.0f ", "recipabb", "f8.0",
     "ReciprocityABB", "ReciprocityABB", "mutual dyads of B, counting the arcs of A between the pair"},
    {"ReciprocityAABB", B::AB, false, "ReciprocityAABB", "reciaabb ", "%.0f ", "reciaabb", "f8.0",
     "ReciprocityAABB", "ReciprocityAABB", "pairs tied both ways in A and both ways in B"},
    {"2-In-StarAB", B::AB, false, "In-2-StarAB", "in2sab ", "%.0f ", "in2sab", "f8.0",
     "In2StarAB", "In2StarAB", "in-2-stars with one arc of A and one arc of B into one actor"},
    {"2-Out-StarAB", B::AB, false, "Out-2-StarAB", "out2sab ", "%.0f ", "out2sab", "f8.0",
     "Out2StarAB", "Out2StarAB", "out-2-stars with one arc of A and one arc of B from one actor"},
    {"3-In-StarAAB", B::AB, false, "In-3-StarAAB", "in3saab ", "%.0f ", "in3saab", "f8.0",
     "In3StarAAB", "In3StarAAB", "in-3-stars into one actor: two arcs of A, one arc of B"},
    {"3-Out-StarAAB", B::AB, false, "Out-3-StarAAB", "out3saab ", "%.0f ", "out3saab", "f8.0",
     "Out3StarAAB", "Out3StarAAB", "out-3-stars from one actor: two arcs of A, one arc of B"},
    {"3-In-StarABB", B::AB, false, "In-3-StarABB", "in3sabb ", "%.0f ", "in3sabb", "f8.0",
     "In3StarABB", "In3StarABB", "in-3-stars into one actor: one arc of A, two arcs of B"},
    {"3-Out-StarABB", B::AB, false, "Out-3-StarABB", "out3sabb ", "%.0f ", "out3sabb", "f8.0",
     "Out3StarABB", "Out3StarABB", "out-3-stars from one actor: one arc of A, two arcs of B"},
    {"Mixed-2-StarAB", B::AB, false, "Mixed-2-StarAB", "mix2sab ", "%.0f ", "mix2sab", "f8.0",
     "Mixed2StarAB", "Mix2StarAB", "2-paths u->v in A, v->w in B, w not u"},
    {"Mixed-2-starBA", B::AB, false, "Mixed-2-StarBA", "mix2sba ", "%.0f ", "mix2sba", "f8.0",
     "Mixed2StarBA", "Mix2StarBA", "2-paths u->v in B, v->w in A, w not u"},
    {"TABA", B::AB, false, "Transitive-TriadABA", "taba ", "%.0f ", "taba", "f8.0",
     "TABA", "TABA", "transitive triads: 2-path a->k->b in A closed by a->b in B"},
    {"TABB", B::AB, false, "Transitive-TriadABB", "tabb ", "%.0f ", "tabb", "f8.0",
     "TABB", "TABB", "transitive triads: a->b in A with a->k and b->k in B"},
    {"TBBA", B::AB, false, "Transitive-TriadBBA", "tbba ", "%.0f ", "tbba", "f8.0",
     "TBBA", "TBBA", "transitive triads: k->a and k->b in B with a->b in A"},
    {"TBAB", B::AB, false, "Transitive-TriadBAB", "tbab ", "%.0f ", "tbab", "f8.0",
     "TBAB", "TBAB", "transitive triads: 2-path a->k->b in B closed by a->b in A"},
    {"TAAB", B::AB, false, "Transitive-TriadAAB", "taab ", "%.0f ", "taab", "f8.0",
     "TAAB", "TAAB", "transitive triads: k->a and k->b in A with a->b in B"},
    {"TBAA", B::AB, false, "Transitive-TriadBAA", "tbaa ", "%.0f ", "tbaa", "f8.0",
     "TBAA", "TBAA", "transitive triads: a->b in B with a->k and b->k in A"},
    {"CAAB", B::AB, false, "Cyclic-TriadAAB", "caab ", "%.0f ", "caab", "f8.0",
     "CAAB", "CAAB", "cycles a->b->c in A closed by c->a in B"},
    {"CBBA", B::AB, false, "Cyclic-TriadABB", "cbba ", "%.0f ", "cbba", "f8.0",
     "CBBA", "CBBA", "cycles a->b->c in B closed by c->a in A"},
    {"IsoAB", B::AB, false, "IsolateAB", "isoab ", "%.0f ", "isoab", "f8.0",
     "isoAB", "IsolatesAB", "actors without any arc in A and in B"},
    {"AT-T-ABA", B::AB, true, "AT-T-ABA", "tktaba ", "%.2f ", "tktaba", "f8.0",
     "AT-T-ABA", "AT-T-ABA", "alternating transitive k-triangles: base arcs in B, 2-paths in A"},
    {"AT-C-ABA", B::AB, true, "AT-C-ABA", "cktaba ", "%.2f ", "cktaba", "f8.0",
     "AT-C-ABA", "AT-C-ABA", "alternating cyclic k-triangles: base arcs in B, 2-paths in A"},
    {"AT-D-ABA", B::AB, true, "AT-D-ABA", "dktaba ", "%.2f ", "dktaba", "f8.0",
     "AT-D-ABA", "AT-D-ABA", "alternating k-triangles on shared senders: base arcs in B, senders in A"},
    {"AT-U-ABA", B::AB, true, "AT-U-ABA", "uktaba ", "%.2f ", "uktaba", "f8.0",
     "AT-U-ABA", "AT-U-ABA", "alternating k-triangles on shared receivers: base arcs in B, receivers in A"},
    {"AT-T-BAB", B::AB, true, "AT-T-BAB", "tktbab ", "%.2f ", "tktbab", "f8.0",
     "AT-T-BAB", "AT-T-BAB", "alternating transitive k-triangles: base arcs in A, 2-paths in B"},
    {"AT-C-BAB", B::AB, true, "AT-C-BAB", "cktbab ", "%.2f ", "cktbab", "f8.0",
     "AT-C-BAB", "AT-C-BAB", "alternating cyclic k-triangles: base arcs in A, 2-paths in B"},
    {"AT-D-BAB", B::AB, true, "AT-D-BAB", "dktbab ", "%.2f ", "dktbab", "f8.0",
     "AT-D-BAB", "AT-D-BAB", "alternating k-triangles on shared senders: base arcs in A, senders in B"},
    {"AT-U-BAB", B::AB, true, "AT-U-BAB", "uktbab ", "%.2f ", "uktbab", "f8.0",
     "AT-U-BAB", "AT-U-BAB", "alternating k-triangles on shared receivers: base arcs in A, receivers in B"},
}};

// The columns of the undirected rows.
constexpr std::array<FamilyInfo, idx(DFam::Count)> kDirectedFamilies{{
    {"Interaction-A", K::Binary, B::A, "RbA-Attribute-%s", "Interaction-A-%s ", "%.0f ", "Interaction-A-%s", "f8.0",
     "Interaction-A for Attribute", "RbA", "arcs of A between two actors with the attribute (interaction)"},
    {"Sender-A", K::Binary, B::A, "RsA-Attribute-%s", "Sender-A-%s ", "%.0f ", "Sender-A-%s", "f8.0",
     "Sender-A for Attribute", "RsA", "arcs of A sent by actors with the attribute (sender)"},
    {"Receiver-A", K::Binary, B::A, "RrA-Attribute-%s", "Receiver-A-%s ", "%.0f ", "Receiver-A-%s", "f8.0",
     "Receiver-A for Attribute", "RrA", "arcs of A received by actors with the attribute (receiver)"},
    {"T2u11A", K::Binary, B::A, "T2u11A-Attribute-%s", "t2u11A-%s ", "%.0f ", "t2u11A-%s", "f8.0",
     "t2u11A for Attribute", "T2u11A", "mutual dyads of A with both actors having the attribute"},
    {"T1u11A", K::Binary, B::A, "T1u11A-Attribute-%s", "t1u11A-%s ", "%.0f ", "t1u11A-%s", "f8.0",
     "T1u11A", "T1u11A", "mutual dyads of A with at least one actor having the attribute"},
    {"T1au14A", K::Binary, B::A, "T1au14A-Attribute-%s", "t1au14A-%s ", "%.0f ", "t1au14A-%s", "f8.0",
     "T1au14A", "T1au14A", "in-2-stars of A centred on actors with the attribute"},
    {"T1au13A", K::Binary, B::A, "T1au13A-Attribute-%s", "t1au13A-%s ", "%.0f ", "t1au13A-%s", "f8.0",
     "t1au13A for Attribute", "T1au13A", "2-paths of A whose middle actor has the attribute"},
    {"T1au12A", K::Binary, B::A, "T1au12A-Attribute-%s", "t1au12A-%s ", "%.0f ", "t1au12A-%s", "f8.0",
     "t1au12 for Attribute", "T1au12A", "out-2-stars of A centred on actors with the attribute"},

    {"Interaction-B", K::Binary, B::B, "RbB-Attribute-%s", "Interaction-B-%s ", "%.0f ", "Interaction-B-%s", "f8.0",
     "Interaction-B for Attribute", "RbB", "arcs of B between two actors with the attribute (interaction)"},
    {"Sender-B", K::Binary, B::B, "RsB-Attribute-%s", "Sender-B-%s ", "%.0f ", "Sender-B-%s", "f8.0",
     "Sender-B for Attribute", "RsB", "arcs of B sent by actors with the attribute (sender)"},
    {"Receiver-B", K::Binary, B::B, "RrB-Attribute-%s", "Receiver-B-%s ", "%.0f ", "Receiver-B-%s", "f8.0",
     "Receiver-B for Attribute", "RrB", "arcs of B received by actors with the attribute (receiver)"},
    {"T2u11B", K::Binary, B::B, "T2u11B-Attribute-%s", "t2u11B-%s ", "%.0f ", "t2u11B-%s", "f8.0",
     "t2u11B for Attribute", "T2u11B", "mutual dyads of B with both actors having the attribute"},
    {"T1u11B", K::Binary, B::B, "T1u11B-Attribute-%s", "t1u11B-%s ", "%.0f ", "t1u11B-%s", "f8.0",
     "T1u11B", "T1u11B", "mutual dyads of B with at least one actor having the attribute"},
    {"T1au14B", K::Binary, B::B, "T1au14B-Attribute-%s", "t1au14B-%s ", "%.0f ", "t1au14B-%s", "f8.0",
     "T1au14B", "T1au14B", "in-2-stars of B centred on actors with the attribute"},
    {"T1au13B", K::Binary, B::B, "T1au13B-Attribute-%s", "t1au13B-%s ", "%.0f ", "t1au13B-%s", "f8.0",
     "t1au13B for Attribute", "T1au13B", "2-paths of B whose middle actor has the attribute"},
    {"T1au12B", K::Binary, B::B, "T1au12B-Attribute-%s", "t1au12B-%s ", "%.0f ", "t1au12B-%s", "f8.0",
     "t1au12 for Bttribute", "T1au12B", "out-2-stars of B centred on actors with the attribute"},

    {"Sender-AB", K::Binary, B::AB, "MRS-Attribute-%s", "Sender-AB-%s ", "%.0f ", "Sender-AB-%s", "f8.0",
     "M-Sender for Attribute", "mrs", "arcs present in both A and B sent by actors with the attribute"},
    {"Receiver-AB", K::Binary, B::AB, "MRR-Attribute-%s", "Receiver-AB-%s ", "%.0f ", "Receiver-AB-%s", "f8.0",
     "M-Receiver for Attribute", "mrr", "arcs present in both A and B received by actors with the attribute"},
    {"Exchange-AB", K::Binary, B::AB, "EXAB-Attribute-%s", "Exchange-AB-%s ", "%.0f ", "Exchange-AB-%s", "f8.0",
     "M-ExchangeAB for Attribute", "exab", "pairs with u->v in A and v->u in B, u having the attribute"},
    {"Exchange-BA", K::Binary, B::AB, "EXBA-Attribute-%s", "Exchange-BA-%s ", "%.0f ", "Exchange-BA-%s", "f8.0",
     "M-ExchangeBA for Attribute", "exba", "pairs with u->v in B and v->u in A, u having the attribute"},
    {"mrb", K::Binary, B::AB, "MRB-Attribute-%s", "mrb-%s ", "%.0f ", "mrb-%s", "f8.0",
     "M-Interaction for Attribute", "mrb", "arcs present in both A and B between two actors with the attribute"},
    {"mrbm", K::Binary, B::AB, "MRBM-Attribute-%s", "mrbm-%s ", "%.0f ", "mrbm-%s", "f8.0",
     "M-rbm for Attribute", "mrbm", "pairs with u->v in A and v->u in B, both actors having the attribute"},

    {"SenderA of Continuous Attr", K::Continuous, B::A, "SenderA-of-Continuous-Attr-%s", "SenderA-%s ", "%.0f ", "SenderA-%s", "f8.0",
     "SenderA of Continuous Attribute", "SenderA", "sum of the senders' values over the arcs of A"},
    {"ReceiverA of Continuous Attr", K::Continuous, B::A, "ReceiverA-of-Continuous-Attr-%s", "RenderA-%s ", "%.0f ", "RenderA-%s", "f8.0",
     "RenderA of Continuous Attribute", "ReceiverA", "sum of the receivers' values over the arcs of A"},
    {"Single SumA of Continuous Attr", K::Continuous, B::A, "Single-SumA-of-Continuous-Attr-%s", "rbsumA-%s ", "%.0f ", "rbsumA-%s", "f8.0",
     "rbSumA of Continuous Attribute", "Single SumA", "sum of the two actors' values (x_u + x_v) over the arcs of A"},
    {"Single DifferenceA of Continuous Attr", K::Continuous, B::A, "Single-DiffA-of-Continuous-Attr-%s", "rbdifA-%s ", "%.0f ", "rbdifA-%s", "f8.0",
     "rbDiffA of Continuous Attribute", "Single DifferenceA", "absolute difference |x_u - x_v| over the arcs of A"},
    {"Single ProductA of Continuous Attr", K::Continuous, B::A, "Single-ProdA-of-Continuous-Attr-%s", "rbproA-%s ", "%.0f ", "rbproA-%s", "f8.0",
     "rbProdA of Continuous Attribute", "Single ProductA", "product x_u x_v over the arcs of A"},
    {"Mutual SumA of Continuous Attr", K::Continuous, B::A, "Mutual-sumA-of-Continuous-Attr-%s", "sumA-%s ", "%.0f ", "sumA-%s", "f8.0",
     "mutual sumA of Continuous Attribute", "Mutual SumA", "sum x_u + x_v over the mutual dyads of A"},
    {"Mutual DifferenceA of Continuous Attr", K::Continuous, B::A, "Mutual-differenceA-of-Continuous-Attr-%s", "diffA-%s ", "%.0f ", "diffA-%s", "f8.0",
     "mutual differenceA of Continuous Attribute", "Mutual DifferenceA", "absolute difference |x_u - x_v| over the mutual dyads of A"},
    {"Mutual ProductA of Continuous Attr", K::Continuous, B::A, "Mutual-product-of-ContinuousA-Attribute-%s", "prodA-%s ", "%.0f ", "prodA-%s", "f8.0",
     "mutual productsA of Continuous Attribute", "Mutual ProductA", "product x_u x_v over the mutual dyads of A"},

    {"SenderB of Continuous Attr", K::Continuous, B::B, "SenderB-of-Continuous-Attr-%s", "SenderB-%s ", "%.0f ", "SenderB-%s", "f8.0",
     "SenderB of Continuous Attribute", "SenderB", "sum of the senders' values over the arcs of B"},
    {"ReceiverB of Continuous Attr", K::Continuous, B::B, "ReceiverB-of-Continuous-Attr-%s", "RenderB-%s ", "%.0f ", "RenderB-%s", "f8.0",
     "RenderB of Continuous Attribute", "ReceiverB", "sum of the receivers' values over the arcs of B"},
    {"Single SumB of Continuous Attr", K::Continuous, B::B, "Single-SumB-of-Continuous-Attr-%s", "rbsumB-%s ", "%.0f ", "rbsumB-%s", "f8.0",
     "rbSumB of Continuous Attribute", "Single SumB", "sum of the two actors' values (x_u + x_v) over the arcs of B"},
    {"Single DifferenceB of Continuous Attr", K::Continuous, B::B, "Single-DiffB-of-Continuous-Attr-%s", "rbdifB-%s ", "%.0f ", "rbdifB-%s", "f8.0",
     "rbDiffB of Continuous Attribute", "Single DifferenceB", "absolute difference |x_u - x_v| over the arcs of B"},
    {"Single ProductB of Continuous Attr", K::Continuous, B::B, "Single-ProdB-of-Continuous-Attr-%s", "rbproB-%s ", "%.0f ", "rbproB-%s", "f8.0",
     "rbProdB of Continuous Attribute", "Single ProductB", "product x_u x_v over the arcs of B"},
    {"Mutual SumB of Continuous Attr", K::Continuous, B::B, "Mutual-sumB-of-Continuous-Attr-%s", "sumB-%s ", "%.0f ", "sumB-%s", "f8.0",
     "mutual sumB of Continuous Attribute", "Mutual SumB", "sum x_u + x_v over the mutual dyads of B"},
    {"Mutual DifferenceB of Continuous Attr", K::Continuous, B::B, "Mutual-differenceB-of-Continuous-Attr-%s", "diffB-%s ", "%.0f ", "diffB-%s", "f8.0",
     "mutual differenceB of Continuous Attribute", "Mutual DifferenceB", "absolute difference |x_u - x_v| over the mutual dyads of B"},
    {"Mutual ProductB of Continuous Attr", K::Continuous, B::B, "Mutual-productB-of-Continuous-Attribute-%s", "prodB-%s ", "%.0f ", "prodB-%s", "f8.0",
     "mutual productsB of Continuous Attribute", "Mutual ProductB", "product x_u x_v over the mutual dyads of B"},

    // msender, mreceiver, mExchangeAB and mExchangeBA have no update record.
    {"msender of Continuous Attr", K::Continuous, B::AB, "", "msender-%s ", "%.0f ", "msender-%s", "f8.0",
     "M-sender for Attribute", "msender", "senders' values over arcs present in both A and B"},
    {"mreceiver of Continuous Attr", K::Continuous, B::AB, "", "mreceiver-%s ", "%.0f ", "mreceiver-%s", "f8.0",
     "M-receiver for Attribute", "mreceiver", "receivers' values over arcs present in both A and B"},
    {"msum of Continuous Attr", K::Continuous, B::AB, "MSUM-Continuous-Attr-%s", "msum-%s ", "%.0f ", "msum-%s", "f8.0",
     "M-sum for Attribute", "msum", "sum x_u + x_v over arcs present in both A and B"},
    {"mdiff of Continuous Attr", K::Continuous, B::AB, "MDIFF-Continuous-Attr-%s", "mdiff-%s ", "%.0f ", "mdiff-%s", "f8.0",
     "M-diff for Attribute", "mdiff", "absolute difference |x_u - x_v| over arcs present in both A and B"},
    {"mExchangeAB of Continuous Attr", K::Continuous, B::AB, "", "mExchangeAB-%s ", "%.0f ", "mexabm-%s", "f8.0",
     "M-exchangeAB for Attribute", "mexabm ", "x_u over pairs with u->v in A and v->u in B"},
    {"mExchangeBA of Continuous Attr", K::Continuous, B::AB, "", "mExchangeBA-%s ", "%.0f ", "mexbam-%s", "f8.0",
     "M-exchangeBA for Attribute", "mexbam ", "x_u over pairs with u->v in B and v->u in A"},
    {"msumm of Continuous Attr", K::Continuous, B::AB, "MSUMM-of-Continuous-Attr-%s", "msumm-%s ", "%.0f ", "msumm-%s", "f8.0",
     "M-summ for Attribute", "msumm ", "sum x_u + x_v over pairs with u->v in A and v->u in B"},
    {"mdiffm of Continuous Attr", K::Continuous, B::AB, "MDIFFM-of-Continuous-Attr-%s", "mdiffm-%s ", "%.0f ", "mdiffm-%s", "f8.0",
     "M-diffm for Attribute", "mdiffm", "absolute difference |x_u - x_v| over pairs with u->v in A and v->u in B"},

    {"Matching ArcA", K::Categorical, B::A, "Same-CategoryA-Arc-Attribute-%s", "sameACA-%s ", "%.0f ", "sameACA-%s", "f8.0",
     "Matching ArcA for Attribute", "Matching A Arc", "arcs of A between actors of the same category"},
    {"Mismatching ArcA", K::Categorical, B::A, "Different-CategoryA-Arc-Attribute-%s", "diffACA-%s ", "%.0f ", "diffACA-%s", "f8.0",
     "Mismatching ArcA for Attribute", "Mismatching A Arc", "arcs of A between actors of different categories"},
    {"Matching ReciprocityA", K::Categorical, B::A, "Same-Category-ReciprocityA-Attribute-%s", "sameMCA-%s ", "%.0f ", "sameMCA-%s", "f8.0",
     "Matching MutualA for Attribute", "Matching A Reciprocity", "mutual dyads of A within a category"},
    {"Mismatching ReciprocityA", K::Categorical, B::A, "Different-Category-ReciprocityA-Attribute-%s", "diffMCA-%s ", "%.0f ", "diffMCA-%s", "f8.0",
     "Mismatching MutualA for Attribute", "Mismatching A Reciprocity", "mutual dyads of A across categories"},

    {"Matching ArcB", K::Categorical, B::B, "Same-Category-ArcB-Attribute-%s", "sameACB-%s ", "%.0f ", "sameACB-%s", "f8.0",
     "Matching ArcB for Attribute", "Matching B Arc", "arcs of B between actors of the same category"},
    {"Mismatching ArcB", K::Categorical, B::B, "Different-Category-ArcB-Attribute-%s", "diffACB-%s ", "%.0f ", "diffACB-%s", "f8.0",
     "Mismatching ArcB for Attribute", "Mismatching B Arc", "arcs of B between actors of different categories"},
    {"Matching ReciprocityB", K::Categorical, B::B, "Same-Category-ReciprocityB-Attribute-%s", "sameMCB-%s ", "%.0f ", "sameMCB-%s", "f8.0",
     "Matching MutualB for Attribute", "Matching B Reciprocity", "mutual dyads of B within a category"},
    {"Mismatching ReciprocityB", K::Categorical, B::B, "Different-CategoryB-Reciprocity-Attribute-%s", "diffMCB-%s ", "%.0f ", "diffMCB-%s", "f8.0",
     "Mismatching MutualB for Attribute", "Mismatching B Reciprocity", "mutual dyads of B across categories"},

    {"Matching ArcAB", K::Categorical, B::AB, "Same-Category-ArcAB-Attribute-%s", "msamec-%s ", "%.0f ", "msamec-%s", "f8.0",
     "M-matching for Attribute", "Matching ArcAB", "arcs present in both A and B within a category"},
    {"Mismatching ArcAB", K::Categorical, B::AB, "Different-Category-ArcAB-Attribute-%s", "mdiffc-%s ", "%.0f ", "mdiffc-%s", "f8.0",
     "M-mismatching for Attribute", "Mismatching ArcAB", "arcs present in both A and B across categories"},
    {"Matching ReciprocityAB", K::Categorical, B::AB, "Same-Category-ReciprocityAB-Attribute-%s", "msamecm-%s ", "%.0f ", "msamecm-%s", "f8.0",
     "M-same-category-m for Attribute", "Matching ReciprocityAB", "pairs with u->v in A and v->u in B within a category"},
    {"Mismatching ReciprocityAB", K::Categorical, B::AB, "Different-Category-ReciprocityAB-Attribute-%s", "mdiffcm-%s ", "%.0f ", "mdiffcm-%s", "f8.0",
     "M-different-category-m for Attribute", "Mismatching ReciprocityAB", "pairs with u->v in A and v->u in B across categories"},

    {"Covariate ArcA", K::Covariate, B::A, "Covariat-ArcA-%s", "covArcA-%s ", "%.3f ", "covArcA-%s", "f8.0",
     "Covariate ArcA for Attribute", "Covariate ArcA", "sum of the covariate over the arcs of A"},

    {"Covariate ArcB", K::Covariate, B::B, "Covariat-ArcB-%s", "covArcB-%s ", "%.3f ", "covArcB-%s", "f8.0",
     "Covariate ArcB for Attribute", "Covariate ArcB", "sum of the covariate over the arcs of B"},

    {"Covariate ArcAB", K::Covariate, B::AB, "Covariat-ArcAB-%s", "covArcAB-%s ", "%.3f ", "covArcAB-%s", "f8.0",
     "Covariate ArcAB for Attribute", "Covariate ArcAB", "sum of the covariate over arcs present in both A and B"},
}};

// Reading order differs from row order inside blocks A and B, which is why this list is written by
// hand and not made by id_run. The rows have T2u11 before T1u11 and then T1au14, T1au13, T1au12;
// the lines read T1u11, T2u11 and then T1au12, T1au13, T1au14. The six AB families keep their row
// order. The count is 8 + 8 + 6 = 22, and a binary family added to the table has to be added here
// by name too, with the array length raised by one.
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
    // The length is the template argument and the first id the function argument, so the length
    // has to be known at compile time while the start can follow an enumerator. A length of 0
    // would give an empty list, since the loop body would not run.
    std::array<int, N> ids{};
    // Slot i receives first + i: id_run<3>(58) gives 58, 59, 60. Casting i keeps the sum in int,
    // the type of the ids, instead of passing it through the unsigned std::size_t. No upper limit
    // is applied, so the caller has to pick a length that ends inside the family table and within
    // one attribute kind.
    for (std::size_t i = 0; i < N; ++i) ids[i] = first + static_cast<int>(i);
    return ids;
}

// Eight families each for A, B and AB make 24, at ids 22 to 45. The start is tied to an
// enumerator, so rows added to the binary group ahead of it move the run along by themselves. The
// length is not: a continuous family inserted inside the run while the 24 stays would push the
// last one, mdiffm, out of the reading order, so both must change together.
constexpr auto kDirectedContinuousReading = id_run<24>(idx(DFam::SenderContA));
// Matching and mismatching for arcs, then for reciprocity, make four families per block and 12 in
// all. The run covers ids 46 to 57 and begins exactly where the continuous run ends, 22 + 24 = 46.
// Comparing the end of one run with the start of the next is a quick way to confirm the lengths
// after a change to the rows.
constexpr auto kDirectedCategoricalReading = id_run<12>(idx(DFam::MatchingArcA));
// The last three rows, ids 58 to 60, one each for A, B and AB. Since 58 + 3 = 61 is the number of
// directed family rows, the run stops at the end of the table, and a greater length would produce
// ids with no row behind them.
constexpr auto kDirectedCovariateReading = id_run<3>(idx(DFam::CovariateArcA));

// Blocks A and B of the directed structural update file follow reading order; block AB
// has its own order.
constexpr std::array<int, idx(DEff::Count)> kDirectedUpdateOrder = [] {
    // Starts as zeros, which also has a use beyond initialisation: a slot that neither loop fills
    // keeps id 0, a second mention of ArcA, and is_permutation_of_ids then rejects the list at
    // compile time.
    std::array<int, idx(DEff::Count)> order{};
    // The next free slot, shared by the two loops so that block AB continues where blocks A and B
    // stop, whatever their size.
    int n = 0;
    // Copies the ids from ArcA up to but not including ArcAB, that is 0 to 47, and leaves n at 48.
    // This works only while ArcAB is the first cross-network enumerator and the effects of A and B
    // all stand before it. A new effect of A or B placed in its own block is picked up here
    // without an edit.
    for (int i = idx(DEff::ArcA); i < idx(DEff::ArcAB); ++i) order[n++] = i;
    // Two groups depart from the rows. The mixed 2-stars come before the 3-stars, and both
    // in-3-stars before both out-3-stars; the transitive triads have a sequence of their own. As
    // an example, MixedStar2AB is row 59 but fills slot 55, while InStar3AAB is row 55 and fills
    // slot 57. The position in this list is therefore no guide to the id, and a value read by
    // update-file position has to go through this order to find its row.
    constexpr DEff ab[] = {
        DEff::ArcAB, DEff::ReciprocityAB, DEff::ReciprocityAAB, DEff::ReciprocityABB,
        DEff::ReciprocityAABB, DEff::InStar2AB, DEff::OutStar2AB, DEff::MixedStar2AB,
        DEff::MixedStar2BA, DEff::InStar3AAB, DEff::InStar3ABB, DEff::OutStar3AAB,
        DEff::OutStar3ABB, DEff::TABB, DEff::TAAB, DEff::TABA, DEff::TBAA, DEff::TBBA,
        DEff::TBAB, DEff::CAAB, DEff::CBBA, DEff::IsoAB,
        DEff::ATTABA, DEff::ATCABA, DEff::ATDABA, DEff::ATUABA,
        DEff::ATTBAB, DEff::ATCBAB, DEff::ATDBAB, DEff::ATUBAB,
    };
    // Appends 30 ids to the 48 already placed, which makes 78, the size of the array. A name too
    // many would write past the end, which constant evaluation refuses, and a name too few leaves
    // a zero in the last slot for the permutation check to find. Both mistakes therefore stop the
    // build and cannot shift records at run time.
    for (DEff e : ab) order[n++] = idx(e);
    return order;
}();

// Checks on the tables, made once by the compiler.
template <std::size_t N>
constexpr bool block_counts_are(const std::array<StructuralInfo, N>& rows, int a, int b, int ab) {
    // One counter for each block, in the order A, B, AB. They have to start at zero explicitly,
    // because they are incremented during constant evaluation.
    int counts[3] = {0, 0, 0};
    // Uses the numeric value of the block as an index, so the enumerators of Block have to be 0, 1
    // and 2. A value outside that range would index beyond the array, and since the function is
    // evaluated inside static_assert that is a compile error and not a stray write.
    for (const StructuralInfo& row : rows) ++counts[static_cast<int>(row.block)];
    // Compares totals only and says nothing of where the rows stand. A row of B placed among those
    // of A would still pass here; the position of the blocks matters to report_lines_are_twins and
    // to the loop that fills the directed update order.
    return counts[0] == a && counts[1] == b && counts[2] == ab;
}
// 8 + 8 + 9 = 25 rows. An effect added to network A changes the first number and, because the two
// networks mirror each other in the report lines, calls for a counterpart in B and a new 8 in the
// twin check further down.
static_assert(block_counts_are(kUndirectedStructural, 8, 8, 9));
// 24 + 24 + 30 = 78 rows. The first two numbers add up to 48, the row of ArcAB and the slot from
// which the directed update order stops following the rows. The 30 has to agree with the length of
// the list of AB effects in that order.
static_assert(block_counts_are(kDirectedStructural, 24, 24, 30));

// Every row names its effect in every output.
template <typename Row, std::size_t N>
constexpr bool every_row_is_labelled(const std::array<Row, N>& rows) {
    // Row is a template parameter because structural effects and families are different types that
    // share the names of the fields read below. One function can thus serve all four tables, as
    // long as those fields keep their names in both types.
    for (const Row& row : rows) {
        // Leaves out three columns on purpose of the data: the update-file text, which is empty
        // for four directed continuous families, the report line, which AB effects do not have,
        // and the plot name, which is given only where it differs from the variable. For the other
        // columns only emptiness is tested, so a wrong number format, or a family pattern that has
        // lost its %s, still compiles and has to be checked by eye.
        if (row.label.empty() || row.statHeader.empty() || row.statFormat.empty() || row.spssName.empty() ||
            row.spssFormat.empty() || row.summaryLabel.empty() || row.gofLabel.empty() ||
            row.description.empty())
            return false;
    }
    // Reached only when no row failed, which also means that a table without rows would pass. The
    // tables take their length from the Count enumerators, so their size is settled there and not
    // in this function.
    return true;
}
// Rows are initialised by position, so a string dropped from the middle of a row moves the later
// ones forward by one column. In a row of A or B the report line then lands in the description
// column, so no checked column is empty here; it is the twin check on report lines that notices
// the gap.
static_assert(every_row_is_labelled(kUndirectedStructural));
// The same shift in an AB row, which ends with its description, leaves the description empty and
// does fail this check. A string added twice is not caught in this way, because all the columns
// stay filled.
static_assert(every_row_is_labelled(kDirectedStructural));
// Covers 39 rows. Family rows carry an attribute kind between the label and the block where
// structural rows carry the alternating flag after the block, so a row copied from one table to
// the other does not fit as it stands.
static_assert(every_row_is_labelled(kUndirectedFamilies));
// Covers 61 rows, among them msender, mreceiver, mExchangeAB and mExchangeBA, which pass with an
// empty update-file pattern because that column is not part of the test.
static_assert(every_row_is_labelled(kDirectedFamilies));

// The graph-summary and start-statistics reports have a line for the effects of A and B
// (the same line for both networks), none for those of AB.
template <std::size_t N>
constexpr bool report_lines_are_twins(const std::array<StructuralInfo, N>& rows, int perNetwork) {
    // Pairs row k of A with row k + perNetwork of B, so the effects of B have to be listed in the
    // same sequence as those of A. With perNetwork = 8, row 1 (2-StarA) is paired with row 9
    // (2-StarB), and both carry the line for 2-stars.
    for (int k = 0; k < perNetwork; ++k) {
        // Both tests are needed. The comparison alone would accept a pair in which both lines are
        // empty, and the emptiness test alone would accept two different texts. Equality covers
        // the whole format string, spacing, number format and line break included, so an edit to
        // the line of one network has to be repeated in the other.
        if (rows[k].reportLine.empty() || rows[k].reportLine != rows[k + perNetwork].reportLine) return false;
    }
    // Starts after the rows of both networks, at 16 for the undirected table and 48 for the
    // directed one, and runs to the end. AB rows normally stop at the description and leave the
    // report line to its default; isolatesAB writes an empty string there because its plot name
    // comes after that column and the values go by position.
    for (std::size_t k = 2 * perNetwork; k < N; ++k)
        if (!rows[k].reportLine.empty()) return false;
    // Success means that a report can take its line from either network's row and print the same
    // text. It also confirms indirectly that the A, B and AB rows lie in consecutive stretches of
    // the expected length, as far as their report lines can show it.
    return true;
}
// The 8 must equal the first two counts of the block check above. If it were 7, row 0 (EdgeA)
// would be compared with row 7 (A2P-A), whose lines differ, and the build would stop.
static_assert(report_lines_are_twins(kUndirectedStructural, 8));
// Only the report lines have to agree between the networks; labels may differ. Row 12 is labelled
// AinS-A and its partner, row 36, K-In-StarB, yet both carry the line for K-in-stars. A label of B
// can therefore not be derived from that of A by changing the last letter, and has to be read from
// its row.
static_assert(report_lines_are_twins(kDirectedStructural, 24));

// Accepts a list of N ids if each lies between 0 and N - 1 and none occurs twice. N different ids
// in a range of N values must use up the range, so no separate search for absent ids is needed.
// For N = 3, {0, 2, 1} passes, {0, 2, 2} fails at the second 2, and {0, 1, 3} fails on the range.
template <std::size_t N>
constexpr bool is_permutation_of_ids(const std::array<int, N>& order) {
    // One flag per id, all false at the start. The braces matter, because a flag is read before it
    // is set for the first time.
    std::array<bool, N> seen{};
    for (int id : order) {
        // The order of the tests matters: the range is tested first, and || stops at the first
        // true operand, so seen is never read with a negative or too large id. N is cast to int to
        // keep the comparison signed; against an unsigned N a negative id would be converted to a
        // very large number.
        if (id < 0 || id >= static_cast<int>(N) || seen[id]) return false;
        // Marked after the test, so that the first occurrence of an id passes and the second is
        // the one that fails.
        seen[id] = true;
    }
    // By now N ids have been marked without a repeat, so each row has exactly one place in the
    // order and no effect is written twice or left out.
    return true;
}
// Holds by construction while the order is the identity. It becomes useful once that order is
// replaced by a list written by hand, where an id could be repeated or forgotten.
static_assert(is_permutation_of_ids(kUndirectedUpdateOrder));
// Guards the 30 names typed for block AB. If TABB were entered twice and TAAB forgotten, the
// length would still be 78 and only the repeated id would give the mistake away. The check cannot
// judge the sequence itself: two names swapped still form a permutation, so the order has to be
// compared with the update file by hand.
static_assert(is_permutation_of_ids(kDirectedUpdateOrder));

// The values go by position: the kind, the structural rows, the family rows, the four reading
// orders and the update order. The reading orders are listed as binary, continuous, categorical,
// covariate, the sequence in which the families themselves are grouped in the table. Two of them
// swapped would have the same element type and might well compile, yet would give an attribute the
// lines of another kind.
constexpr Catalogue kUndirected{
    NetworkKind::Undirected,
    kUndirectedStructural,
    kUndirectedFamilies,
    {kUndirectedBinaryReading, kUndirectedContinuousReading, kUndirectedCategoricalReading,
     kUndirectedCovariateReading},
    kUndirectedUpdateOrder,
};

// Has the same shape as the undirected bundle, so code that takes a Catalogue can work with either
// and find its sizes in the tables: 78 structural rows and 61 families here, 25 and 39 there. Ids
// are meaningful only within their own bundle: id 0 is ArcA among these structural rows but EdgeA
// in the other, so an id must not be carried from one catalogue to the other.
constexpr Catalogue kDirected{
    NetworkKind::Directed,
    kDirectedStructural,
    kDirectedFamilies,
    {kDirectedBinaryReading, kDirectedContinuousReading, kDirectedCategoricalReading,
     kDirectedCovariateReading},
    kDirectedUpdateOrder,
};

}  // namespace

// The single way from other source files to these tables, which sit in an unnamed namespace. The
// result refers to a constant with static storage, so callers may keep the reference for the whole
// run, and repeated calls with the same kind return the same object. Nothing is built or changed
// on a call, so calls from several threads at once do not disturb each other.
const Catalogue& catalogue(NetworkKind kind) {
    // A kind other than Undirected selects the directed tables, so a further NetworkKind would
    // need a branch of its own here to avoid being treated as directed. Both operands are const
    // objects of the same type, so the conditional yields the object itself and no temporary is
    // created that the returned reference could outlive.
    return kind == NetworkKind::Undirected ? kUndirected : kDirected;
}
