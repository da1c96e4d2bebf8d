// The catalogue tables against the labels as the front end and the output files know
// them, written out here independently of the tables in catalogue.cpp.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "model/catalogue.h"

namespace {

using Labels = std::vector<std::string>;

// Copies the labels in row order. The tests compare the result whole, so a missing, added or
// swapped row fails as surely as a misspelt label.
Labels structural_labels(NetworkKind kind) {
    Labels out;
    for (const StructuralInfo& s : catalogue(kind).structural) out.emplace_back(s.label);
    return out;
}

// Same walk as structural_labels, keeping the rows with the alternating flag. Relative order
// survives the filter, so a test may index the result: directed block A has 12 such effects, which
// makes element 12 the first of block B.
Labels alternating_labels(NetworkKind kind) {
    Labels out;
    for (const StructuralInfo& s : catalogue(kind).structural) {
        if (s.alternating) out.emplace_back(s.label);
    }
    return out;
}

// Gives one group of families in vector order, the order of the table rows, which also decides
// parameter positions. The order in which a section lists them comes from reading_labels.
Labels family_labels(NetworkKind kind, AttrKind attrKind, Block block) {
    Labels out;
    for (const FamilyInfo& f : catalogue(kind).families) {
        if (f.kind == attrKind && f.block == block) out.emplace_back(f.label);
    }
    return out;
}

// Follows readingOrder, which holds a list of indices into families for each attribute kind. The
// integer value of AttrKind selects the list, so renumbering the enum without moving the lists
// would return another kind's labels.
Labels reading_labels(NetworkKind kind, AttrKind attrKind) {
    Labels out;
    const Catalogue& cat = catalogue(kind);
    for (int f : cat.readingOrder[static_cast<int>(attrKind)]) out.emplace_back(cat.families[f].label);
    return out;
}

// Resolves updateOrder, whose elements are row numbers of the structural table, one per record in
// file order. The position in the result is the record's position; the number stored there tells
// which effect the record belongs to.
Labels structural_update_labels(NetworkKind kind) {
    Labels out;
    const Catalogue& cat = catalogue(kind);
    for (int e : cat.updateOrder) out.emplace_back(cat.structural[e].updateLabel);
    return out;
}

// Update patterns of one attribute's records, in file order (reading order, families
// without a record left out).
Labels family_update_patterns(NetworkKind kind, AttrKind attrKind) {
    Labels out;
    const Catalogue& cat = catalogue(kind);
    for (int f : cat.readingOrder[static_cast<int>(attrKind)]) {
        // An empty update label marks a family without a record. Skipping it moves the later
        // patterns up: the 24 directed continuous families give 20 patterns, so a position here
        // need not be the position in the reading order.
        if (!cat.families[f].updateLabel.empty()) out.emplace_back(cat.families[f].updateLabel);
    }
    return out;
}

// Expects 25 rows in blocks of 8, 8 and 9. The comparison is exact in case and spelling: the
// isolates effect is IsolateA and IsolateB in the first two blocks but isolatesAB in the third.
TEST(Catalogue, UndirectedStructuralLabelsInReadingOrder) {
    EXPECT_EQ(structural_labels(NetworkKind::Undirected),
              (Labels{"EdgeA", "2-StarA", "3-StarA", "TriangleA", "IsolateA", "AS-A", "AT-A", "A2P-A",
                      "EdgeB", "2-StarB", "3-StarB", "TriangleB", "IsolateB", "AS-B", "AT-B", "A2P-B",
                      "EdgeAB", "2-StarAB", "3-StarAAB", "3-StarABB", "TriangleAAB", "TriangleABB",
                      "isolatesAB", "AT-ABA", "AT-BAB"}));
    EXPECT_EQ(alternating_labels(NetworkKind::Undirected),
              (Labels{"AS-A", "AT-A", "A2P-A", "AS-B", "AT-B", "A2P-B", "AT-ABA", "AT-BAB"}));
}

// Expects 78 rows in blocks of 24, 24 and 30. A and B run in parallel, yet their labels don't
// follow one pattern: A2P-D-A stands opposite DA2P-B and AinS-A opposite K-In-StarB, so a label of
// B can't be had by changing the last letter.
TEST(Catalogue, DirectedStructuralLabelsInReadingOrder) {
    EXPECT_EQ(structural_labels(NetworkKind::Directed),
              (Labels{"ArcA", "ReciprocityA", "2-In-StarA", "2-Out-StarA", "3-In-StarA", "3-Out-StarA",
                      "Mixed-2-StarA", "030TA", "030CA", "SinkA", "SourceA", "IsoA", "AinS-A", "AoutS-A",
                      "AinAoutS-A", "Ain1outS-A", "1inAoutS-A", "AT-T-A", "AT-C-A", "AT-D-A", "AT-U-A",
                      "A2P-T-A", "A2P-D-A", "A2P-U-A",
                      "ArcB", "ReciprocityB", "2-In-StarB", "2-Out-StarB", "3-In-StarB", "3-Out-StarB",
                      "Mixed-2-StarB", "030TB", "030CB", "SinkB", "SourceB", "IsoB", "K-In-StarB", "AoutS-B",
                      "AinAoutS-B", "Ain1outS-B", "1inAoutS-B", "AT-T-B", "AT-C-B", "AT-D-B", "AT-U-B",
                      "A2P-T-B", "DA2P-B", "UA2P-B",
                      "ArcAB", "ReciprocityAB", "ReciprocityAAB", "ReciprocityABB", "ReciprocityAABB",
                      "2-In-StarAB", "2-Out-StarAB", "3-In-StarAAB", "3-Out-StarAAB", "3-In-StarABB",
                      "3-Out-StarABB", "Mixed-2-StarAB", "Mixed-2-starBA", "TABA", "TABB", "TBBA", "TBAB",
                      "TAAB", "TBAA", "CAAB", "CBBA", "IsoAB", "AT-T-ABA", "AT-C-ABA", "AT-D-ABA",
                      "AT-U-ABA", "AT-T-BAB", "AT-C-BAB", "AT-D-BAB", "AT-U-BAB"}));
    Labels alternating = alternating_labels(NetworkKind::Directed);
    // The 32 are 12 in A, 12 in B and 8 in AB. The probes sit on block borders, so a flag lost in
    // A and gained in B shifts the middle one even though the total still matches.
    EXPECT_EQ(alternating.size(), 32u);
    EXPECT_EQ(alternating.front(), "AinS-A");
    EXPECT_EQ(alternating[12], "K-In-StarB");
    EXPECT_EQ(alternating.back(), "AT-U-BAB");
}

// Enumerators serve as row numbers, so enums and tables have to change together. The sizes, 25 and
// 78 effects and 39 and 61 families, show a row added on one side alone; the label probes show a
// shift at the probed rows that leaves the sizes equal.
TEST(Catalogue, EnumeratorsMatchRows) {
    const Catalogue& u = catalogue(NetworkKind::Undirected);
    const Catalogue& d = catalogue(NetworkKind::Directed);
    EXPECT_EQ(u.kind, NetworkKind::Undirected);
    EXPECT_EQ(d.kind, NetworkKind::Directed);
    EXPECT_EQ(u.structural.size(), static_cast<std::size_t>(idx(UEff::Count)));
    EXPECT_EQ(d.structural.size(), static_cast<std::size_t>(idx(DEff::Count)));
    EXPECT_EQ(u.families.size(), static_cast<std::size_t>(idx(UFam::Count)));
    EXPECT_EQ(d.families.size(), static_cast<std::size_t>(idx(DFam::Count)));
    // A few enumerators named after the effect they index.
    EXPECT_EQ(u.structural[idx(UEff::IsolatesAB)].label, "isolatesAB");
    EXPECT_EQ(u.structural[idx(UEff::ATBAB)].label, "AT-BAB");
    EXPECT_EQ(d.structural[idx(DEff::KInStarB)].label, "K-In-StarB");
    EXPECT_EQ(d.structural[idx(DEff::MixedStar2BA)].label, "Mixed-2-starBA");
    EXPECT_EQ(d.structural[idx(DEff::IsoAB)].label, "IsoAB");
    // Labels of block AB need not name their block: InteractionAB goes with plain Interaction. The
    // block has to be taken from the row's block field, not read off the label.
    EXPECT_EQ(u.families[idx(UFam::InteractionAB)].label, "Interaction");
    EXPECT_EQ(u.families[idx(UFam::MdiffcnAB)].label, "mdiffcn");
    EXPECT_EQ(d.families[idx(DFam::T1au12A)].label, "T1au12A");
    EXPECT_EQ(d.families[idx(DFam::MExchangeBA)].label, "mExchangeBA of Continuous Attr");
    EXPECT_EQ(d.families[idx(DFam::CovariateArcAB)].label, "Covariate ArcAB");
}

struct FamilyCase {
    NetworkKind kind;
    AttrKind attrKind;
    Block block;
    Labels vectorOrder;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FamilyCase; without it a case would be printed as raw bytes. The test for an empty list is
// needed because front() on an empty vector is undefined.
void PrintTo(const FamilyCase& c, std::ostream* os) {
    *os << (c.vectorOrder.empty() ? std::string("none") : c.vectorOrder.front());
}

class FamilyVectorOrder : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(FamilyVectorOrder, LabelsOfBlock) {
    const FamilyCase& c = GetParam();
    EXPECT_EQ(family_labels(c.kind, c.attrKind, c.block), c.vectorOrder);
}

// The 24 cases cover each combination of two network kinds, four attribute kinds and three blocks.
// For undirected binary families the table runs nearly backwards to the reading order: T3uA is
// first and ActivityA last, but O2auA still precedes O2bA and O1auA precedes O1buA.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, FamilyVectorOrder,
    ::testing::Values(
        FamilyCase{NetworkKind::Undirected, AttrKind::Binary, Block::A,
                   {"T3uA", "T2uA", "T1uA", "O3uA", "O2auA", "O2bA", "O1auA", "O1buA", "Interaction-A",
                    "ActivityA"}},
        FamilyCase{NetworkKind::Undirected, AttrKind::Binary, Block::B,
                   {"T3uB", "T2uB", "T1uB", "O3uB", "O2auB", "O2bB", "O1auB", "O1buB", "Interaction-B",
                    "ActivityB"}},
        FamilyCase{NetworkKind::Undirected, AttrKind::Binary, Block::AB, {"Interaction", "Activity"}},
        FamilyCase{NetworkKind::Undirected, AttrKind::Continuous, Block::A,
                   {"SumA of Continuous Attr", "DifferenceA of Continuous Attr",
                    "ProductA of Continuous Attribute"}},
        FamilyCase{NetworkKind::Undirected, AttrKind::Continuous, Block::B,
                   {"SumB of Continuous Attr", "DifferenceB of Continuous Attr",
                    "ProductB of Continuous Attribute"}},
        FamilyCase{NetworkKind::Undirected, AttrKind::Continuous, Block::AB,
                   {"msumn of Continuous Attr", "mdiffn of Continuous Attr"}},
        FamilyCase{NetworkKind::Undirected, AttrKind::Categorical, Block::A,
                   {"Matching EdgeA", "Mismatching EdgeA"}},
        FamilyCase{NetworkKind::Undirected, AttrKind::Categorical, Block::B,
                   {"Matching EdgeB", "Mismatching EdgeB"}},
        FamilyCase{NetworkKind::Undirected, AttrKind::Categorical, Block::AB, {"msamecn", "mdiffcn"}},
        FamilyCase{NetworkKind::Undirected, AttrKind::Covariate, Block::A, {"Covariate EdgeA"}},
        FamilyCase{NetworkKind::Undirected, AttrKind::Covariate, Block::B, {"Covariate EdgeB"}},
        FamilyCase{NetworkKind::Undirected, AttrKind::Covariate, Block::AB, {"Covariate EdgeAB"}},
        FamilyCase{NetworkKind::Directed, AttrKind::Binary, Block::A,
                   {"Interaction-A", "Sender-A", "Receiver-A", "T2u11A", "T1u11A", "T1au14A", "T1au13A",
                    "T1au12A"}},
        FamilyCase{NetworkKind::Directed, AttrKind::Binary, Block::B,
                   {"Interaction-B", "Sender-B", "Receiver-B", "T2u11B", "T1u11B", "T1au14B", "T1au13B",
                    "T1au12B"}},
        FamilyCase{NetworkKind::Directed, AttrKind::Binary, Block::AB,
                   {"Sender-AB", "Receiver-AB", "Exchange-AB", "Exchange-BA", "mrb", "mrbm"}},
        FamilyCase{NetworkKind::Directed, AttrKind::Continuous, Block::A,
                   {"SenderA of Continuous Attr", "ReceiverA of Continuous Attr",
                    "Single SumA of Continuous Attr", "Single DifferenceA of Continuous Attr",
                    "Single ProductA of Continuous Attr", "Mutual SumA of Continuous Attr",
                    "Mutual DifferenceA of Continuous Attr", "Mutual ProductA of Continuous Attr"}},
        FamilyCase{NetworkKind::Directed, AttrKind::Continuous, Block::B,
                   {"SenderB of Continuous Attr", "ReceiverB of Continuous Attr",
                    "Single SumB of Continuous Attr", "Single DifferenceB of Continuous Attr",
                    "Single ProductB of Continuous Attr", "Mutual SumB of Continuous Attr",
                    "Mutual DifferenceB of Continuous Attr", "Mutual ProductB of Continuous Attr"}},
        FamilyCase{NetworkKind::Directed, AttrKind::Continuous, Block::AB,
                   {"msender of Continuous Attr", "mreceiver of Continuous Attr", "msum of Continuous Attr",
                    "mdiff of Continuous Attr", "mExchangeAB of Continuous Attr",
                    "mExchangeBA of Continuous Attr", "msumm of Continuous Attr", "mdiffm of Continuous Attr"}},
        FamilyCase{NetworkKind::Directed, AttrKind::Categorical, Block::A,
                   {"Matching ArcA", "Mismatching ArcA", "Matching ReciprocityA", "Mismatching ReciprocityA"}},
        FamilyCase{NetworkKind::Directed, AttrKind::Categorical, Block::B,
                   {"Matching ArcB", "Mismatching ArcB", "Matching ReciprocityB", "Mismatching ReciprocityB"}},
        FamilyCase{NetworkKind::Directed, AttrKind::Categorical, Block::AB,
                   {"Matching ArcAB", "Mismatching ArcAB", "Matching ReciprocityAB",
                    "Mismatching ReciprocityAB"}},
        FamilyCase{NetworkKind::Directed, AttrKind::Covariate, Block::A, {"Covariate ArcA"}},
        FamilyCase{NetworkKind::Directed, AttrKind::Covariate, Block::B, {"Covariate ArcB"}},
        FamilyCase{NetworkKind::Directed, AttrKind::Covariate, Block::AB, {"Covariate ArcAB"}}));

// Comparing neighbours is enough: if no row has a smaller key than the one before it, the whole
// table is sorted. A walk in table order within one block then meets the attribute kinds in enum
// order, as the parameter layout has them.
TEST(Catalogue, FamiliesAreGroupedByKindThenBlock) {
    for (NetworkKind kind : {NetworkKind::Undirected, NetworkKind::Directed}) {
        const Catalogue& cat = catalogue(kind);
        for (std::size_t f = 1; f < cat.families.size(); ++f) {
            // Pairs compare their first members first, so the kind decides and the block breaks
            // ties. The block number may fall from AB back to A where a new kind starts, but not
            // inside a kind.
            auto key = [&](std::size_t i) {
                return std::pair(static_cast<int>(cat.families[i].kind), static_cast<int>(cat.families[i].block));
            };
            EXPECT_LE(key(f - 1), key(f)) << cat.families[f].label;
        }
    }
}

// For binary families the reading order differs from vector order and is written out. For the
// other kinds it's compared with the vector order, which the parameterized suite above pins down.
TEST(Catalogue, ReadingOrders) {
    EXPECT_EQ(reading_labels(NetworkKind::Undirected, AttrKind::Binary),
              (Labels{"ActivityA", "Interaction-A", "O1auA", "O1buA", "O2auA", "O2bA", "O3uA", "T1uA",
                      "T2uA", "T3uA", "ActivityB", "Interaction-B", "O1auB", "O1buB", "O2auB", "O2bB",
                      "O3uB", "T1uB", "T2uB", "T3uB", "Activity", "Interaction"}));
    // Within A and B the last five families differ from the table: here T1u11A precedes T2u11A and
    // T1au12A to T1au14A ascend, while the table has them the other way round. Block AB is the
    // same in both.
    EXPECT_EQ(reading_labels(NetworkKind::Directed, AttrKind::Binary),
              (Labels{"Interaction-A", "Sender-A", "Receiver-A", "T1u11A", "T2u11A", "T1au12A", "T1au13A",
                      "T1au14A", "Interaction-B", "Sender-B", "Receiver-B", "T1u11B", "T2u11B", "T1au12B",
                      "T1au13B", "T1au14B", "Sender-AB", "Receiver-AB", "Exchange-AB", "Exchange-BA", "mrb",
                      "mrbm"}));
    // The other kinds read in vector order, A then B then AB.
    for (NetworkKind kind : {NetworkKind::Undirected, NetworkKind::Directed}) {
        for (AttrKind k : {AttrKind::Continuous, AttrKind::Categorical, AttrKind::Covariate}) {
            Labels expected;
            for (Block b : {Block::A, Block::B, Block::AB}) {
                for (const std::string& l : family_labels(kind, k, b)) expected.push_back(l);
            }
            EXPECT_EQ(reading_labels(kind, k), expected);
        }
    }
    // Each reading order covers every family of its kind exactly once.
    for (NetworkKind kind : {NetworkKind::Undirected, NetworkKind::Directed}) {
        const Catalogue& cat = catalogue(kind);
        for (int k = 0; k < 4; ++k) {
            // Three checks together prove a permutation: a set as large as the list means no index
            // is repeated, each index belongs to kind k, and their number equals the table's rows
            // of that kind, so none can be missing.
            std::set<int> seen(cat.readingOrder[k].begin(), cat.readingOrder[k].end());
            EXPECT_EQ(seen.size(), cat.readingOrder[k].size());
            for (int f : seen) EXPECT_EQ(static_cast<int>(cat.families[f].kind), k);
            std::size_t ofKind = 0;
            for (const FamilyInfo& info : cat.families) ofKind += static_cast<int>(info.kind) == k;
            EXPECT_EQ(seen.size(), ofKind);
        }
    }
}

TEST(Catalogue, StructuralUpdateLabels) {
    EXPECT_EQ(structural_update_labels(NetworkKind::Undirected),
              (Labels{"EdgeA", "2-StarA", "3-StarA", "TriangleA", "IsolatesA", "AS-A", "AT-A", "A2P-A",
                      "EdgeB", "2-StarB", "3-StarB", "TriangleB", "IsolatesB", "AS-B", "AT-B", "A2P-B",
                      "EdgeAB", "2-StarAB", "3-StarAAB", "3-StarABB", "TriangleAAB", "TriangleABB",
                      "isolatesAB", "AT-ABA", "AT-BAB"}));
    // Records have names of their own, and in block AB another order too: the mixed 2-stars follow
    // the plain ones directly, and the 3-stars go In AAB, In ABB, Out AAB, Out ABB, where the
    // table alternates In and Out. Matching records to effects by table position would mix them up
    // there.
    EXPECT_EQ(structural_update_labels(NetworkKind::Directed),
              (Labels{"ArcA", "ReciprocityA", "In-2-StarA", "Out-2-StarA", "In-3-StarA", "Out-3-StarA",
                      "Mixed-2-StarA", "Transitive-TriadA", "Cyclic-TriadA", "SinkA", "SourceA", "isolatesA",
                      "AinS-A", "AoutS-A", "KL-StarA", "K-one-StarA", "One-L-StarA", "AKT-TA", "AKT-CA",
                      "AKT-DA", "AKT-UA", "A2P-TA", "A2P-DA", "A2P-UA",
                      "ArcB", "ReciprocityB", "In-2-StarB", "Out-2-StarB", "In-3-StarB", "Out-3-StarB",
                      "Mixed-2-StarB", "Transitive-TriadB", "Cyclic-TriadB", "SinkB", "SourceB", "isolatesB",
                      "K-in-StarB", "AoutS-B", "KL-StarB", "K-one-StarB", "One-L-StarB", "AKT-TB", "AKT-CB",
                      "AKT-DB", "AKT-UB", "A2P-TB", "A2P-DB", "A2P-UB",
                      "ArcAB", "ReciprocityAB", "ReciprocityAAB", "ReciprocityABB", "ReciprocityAABB",
                      "In-2-StarAB", "Out-2-StarAB", "Mixed-2-StarAB", "Mixed-2-StarBA", "In-3-StarAAB",
                      "In-3-StarABB", "Out-3-StarAAB", "Out-3-StarABB", "Transitive-TriadABB",
                      "Transitive-TriadAAB", "Transitive-TriadABA", "Transitive-TriadBAA",
                      "Transitive-TriadBBA", "Transitive-TriadBAB", "Cyclic-TriadAAB", "Cyclic-TriadABB",
                      "IsolateAB", "AT-T-ABA", "AT-C-ABA", "AT-D-ABA", "AT-U-ABA", "AT-T-BAB", "AT-C-BAB",
                      "AT-D-BAB", "AT-U-BAB"}));
}

// Checks the link from record to effect by enumerator, since names alone don't show it. Records
// count from 0: 48 for A and B, then 5 arc and reciprocity, 2 plain 2-star, 2 mixed and 4 3-star
// records, which makes 61 the first triad.
TEST(Catalogue, DirectedUpdateOrderMapsTheCrossNetworkTriads) {
    const Catalogue& d = catalogue(NetworkKind::Directed);
    // The record that follows "Out-3-StarABB" carries TABB, then TAAB, TABA, TBAA.
    auto record = [&](int i) { return d.updateOrder[i]; };
    // Row 61 of the table is TABA and row 62 is TABB, so an update order that simply counted up
    // would fail here.
    EXPECT_EQ(record(61), idx(DEff::TABB));
    EXPECT_EQ(record(62), idx(DEff::TAAB));
    EXPECT_EQ(record(63), idx(DEff::TABA));
    EXPECT_EQ(record(64), idx(DEff::TBAA));
    // Row and record number agree here, 68 in both, but the names don't: the effect labelled CBBA
    // is written as Cyclic-TriadABB. The letters of a record name are no guide to the enumerator.
    EXPECT_EQ(record(68), idx(DEff::CBBA));
    EXPECT_EQ(d.structural[idx(DEff::CBBA)].updateLabel, "Cyclic-TriadABB");
    EXPECT_EQ(d.structural[idx(DEff::MixedStar2BA)].updateLabel, "Mixed-2-StarBA");
}

// Patterns come in reading order, so the first undirected binary one, R-AttributeA-%s, belongs to
// ActivityA and not to T3uA, the first table row. All 22 families have a pattern, so here
// positions match the reading order one to one.
TEST(Catalogue, FamilyUpdatePatterns) {
    EXPECT_EQ(family_update_patterns(NetworkKind::Undirected, AttrKind::Binary),
              (Labels{"R-AttributeA-%s", "Rb-AttributeA-%s", "O1au-AttributeA-%s", "O1bu-AttributeA-%s",
                      "O2au-AttributeA-%s", "O2b-AttributeA-%s", "O3u-AttributeA-%s", "T1u-AttributeA-%s",
                      "T2u-AttributeA-%s", "T3u-AttributeA-%s", "R-AttributeB-%s", "Rb-AttributeB-%s",
                      "O1au-AttributeB-%s", "O1bu-AttributeB-%s", "O2au-AttributeB-%s", "O2b-AttributeB-%s",
                      "O3u-AttributeB-%s", "T1u-AttributeB-%s", "T2u-AttributeB-%s", "T3u-AttributeB-%s",
                      "R-AttributeAB-%s", "Rb-AttributeAB-%s"}));
    EXPECT_EQ(family_update_patterns(NetworkKind::Undirected, AttrKind::Continuous),
              (Labels{"Sum-of-Continuous-AttrA-%s", "Difference-of-Continuous-AttrA-%s",
                      "Product-of-Continuous-AttributeA-%s", "Sum-of-Continuous-AttrB-%s",
                      "Difference-of-Continuous-AttrB-%s", "Product-of-Continuous-AttributeB-%s",
                      "Sum-of-Continuous-AttrAB-%s", "Difference-of-Continuous-AttrAB-%s"}));
    EXPECT_EQ(family_update_patterns(NetworkKind::Undirected, AttrKind::Categorical),
              (Labels{"Same-Category-EdgeA-Attribute-%s", "Different-Category-EdgeA-Attribute-%s",
                      "Same-Category-EdgeB-Attribute-%s", "Different-Category-EdgeB-Attribute-%s",
                      "Same-Category-EdgeAB-Attribute-%s", "Different-Category-EdgeAB-Attribute-%s"}));
    EXPECT_EQ(family_update_patterns(NetworkKind::Undirected, AttrKind::Covariate),
              (Labels{"Cov-EdgeA-Attribute-%s", "Cov-EdgeB-Attribute-%s", "Cov-EdgeAB-Attribute-%s"}));
    EXPECT_EQ(family_update_patterns(NetworkKind::Directed, AttrKind::Binary),
              (Labels{"RbA-Attribute-%s", "RsA-Attribute-%s", "RrA-Attribute-%s", "T1u11A-Attribute-%s",
                      "T2u11A-Attribute-%s", "T1au12A-Attribute-%s", "T1au13A-Attribute-%s",
                      "T1au14A-Attribute-%s", "RbB-Attribute-%s", "RsB-Attribute-%s", "RrB-Attribute-%s",
                      "T1u11B-Attribute-%s", "T2u11B-Attribute-%s", "T1au12B-Attribute-%s",
                      "T1au13B-Attribute-%s", "T1au14B-Attribute-%s", "MRS-Attribute-%s", "MRR-Attribute-%s",
                      "EXAB-Attribute-%s", "EXBA-Attribute-%s", "MRB-Attribute-%s", "MRBM-Attribute-%s"}));
    // After the 16 patterns of A and B the list goes on with MSUM, because msender and mreceiver
    // have no record; the two mExchange families drop out between MDIFF and MSUMM. The wording
    // differs between blocks, as in Mutual-product-of-ContinuousA-Attribute and
    // Mutual-productB-of-Continuous-Attribute.
    EXPECT_EQ(family_update_patterns(NetworkKind::Directed, AttrKind::Continuous),
              (Labels{"SenderA-of-Continuous-Attr-%s", "ReceiverA-of-Continuous-Attr-%s",
                      "Single-SumA-of-Continuous-Attr-%s", "Single-DiffA-of-Continuous-Attr-%s",
                      "Single-ProdA-of-Continuous-Attr-%s", "Mutual-sumA-of-Continuous-Attr-%s",
                      "Mutual-differenceA-of-Continuous-Attr-%s", "Mutual-product-of-ContinuousA-Attribute-%s",
                      "SenderB-of-Continuous-Attr-%s", "ReceiverB-of-Continuous-Attr-%s",
                      "Single-SumB-of-Continuous-Attr-%s", "Single-DiffB-of-Continuous-Attr-%s",
                      "Single-ProdB-of-Continuous-Attr-%s", "Mutual-sumB-of-Continuous-Attr-%s",
                      "Mutual-differenceB-of-Continuous-Attr-%s", "Mutual-productB-of-Continuous-Attribute-%s",
                      "MSUM-Continuous-Attr-%s", "MDIFF-Continuous-Attr-%s", "MSUMM-of-Continuous-Attr-%s",
                      "MDIFFM-of-Continuous-Attr-%s"}));
    // The block letter changes place between names, as in Same-CategoryA-Arc and
    // Same-Category-ArcB, so one common template would not produce these strings.
    EXPECT_EQ(family_update_patterns(NetworkKind::Directed, AttrKind::Categorical),
              (Labels{"Same-CategoryA-Arc-Attribute-%s", "Different-CategoryA-Arc-Attribute-%s",
                      "Same-Category-ReciprocityA-Attribute-%s", "Different-Category-ReciprocityA-Attribute-%s",
                      "Same-Category-ArcB-Attribute-%s", "Different-Category-ArcB-Attribute-%s",
                      "Same-Category-ReciprocityB-Attribute-%s", "Different-CategoryB-Reciprocity-Attribute-%s",
                      "Same-Category-ArcAB-Attribute-%s", "Different-Category-ArcAB-Attribute-%s",
                      "Same-Category-ReciprocityAB-Attribute-%s",
                      "Different-Category-ReciprocityAB-Attribute-%s"}));
    EXPECT_EQ(family_update_patterns(NetworkKind::Directed, AttrKind::Covariate),
              (Labels{"Covariat-ArcA-%s", "Covariat-ArcB-%s", "Covariat-ArcAB-%s"}));
}

// Goes through all 100 families of both networks and splits them into those without a pattern and
// those whose pattern must contain %s. Without the placeholder, two attributes of a kind would get
// the same record name.
TEST(Catalogue, OnlyFourDirectedContinuousFamiliesLackAnUpdateRecord) {
    Labels missing;
    for (const NetworkKind kind : {NetworkKind::Undirected, NetworkKind::Directed}) {
        for (const FamilyInfo& f : catalogue(kind).families) {
            if (f.updateLabel.empty()) missing.emplace_back(f.label);
            else EXPECT_NE(f.updateLabel.find("%s"), std::string_view::npos) << f.label;
        }
    }
    // The order is that of the table. Giving one of these four a pattern makes this test fail and
    // also lengthens the directed continuous list in FamilyUpdatePatterns, so both have to change
    // together.
    EXPECT_EQ(missing, (Labels{"msender of Continuous Attr", "mreceiver of Continuous Attr",
                               "mExchangeAB of Continuous Attr", "mExchangeBA of Continuous Attr"}));
}

}  // namespace
