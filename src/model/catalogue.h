#pragma once
// The effect catalogues of both network kinds: one row per effect with every label the
// system prints for it (echo, update file, statistic files, SPSS syntax, estimation summary,
// goodness-of-fit table, reports, effect listings). Enumerators follow the catalogue's reading order (structural
// effects) and vector order (attribute and covariate families), so an enumerator is also
// the effect's index into the model state and into the catalogue tables.
#include <span>
#include <string_view>

enum class NetworkKind { Undirected = 1, Directed = 2 };
enum class Block { A = 0, B = 1, AB = 2 };
enum class AttrKind { Binary = 0, Continuous = 1, Categorical = 2, Covariate = 3 };

// Undirected structural effects, reading order (8 A, 8 B, 9 AB).
enum class UEff : int {
    EdgeA, Star2A, Star3A, TriangleA, IsolateA, ASA, ATA, A2PA,
    EdgeB, Star2B, Star3B, TriangleB, IsolateB, ASB, ATB, A2PB,
    EdgeAB, Star2AB, Star3AAB, Star3ABB, TriangleAAB, TriangleABB, IsolatesAB, ATABA, ATBAB,
    Count
};

// Directed structural effects, reading order (24 A, 24 B, 30 AB).
enum class DEff : int {
    ArcA, ReciprocityA, InStar2A, OutStar2A, InStar3A, OutStar3A, MixedStar2A, T030A, C030A,
    SinkA, SourceA, IsoA, AinSA, AoutSA, AinAoutSA, Ain1outSA, OneinAoutSA,
    ATTA, ATCA, ATDA, ATUA, A2PTA, A2PDA, A2PUA,
    ArcB, ReciprocityB, InStar2B, OutStar2B, InStar3B, OutStar3B, MixedStar2B, T030B, C030B,
    SinkB, SourceB, IsoB, KInStarB, AoutSB, AinAoutSB, Ain1outSB, OneinAoutSB,
    ATTB, ATCB, ATDB, ATUB, A2PTB, DA2PB, UA2PB,
    ArcAB, ReciprocityAB, ReciprocityAAB, ReciprocityABB, ReciprocityAABB,
    InStar2AB, OutStar2AB, InStar3AAB, OutStar3AAB, InStar3ABB, OutStar3ABB,
    MixedStar2AB, MixedStar2BA, TABA, TABB, TBBA, TBAB, TAAB, TBAA, CAAB, CBBA, IsoAB,
    ATTABA, ATCABA, ATDABA, ATUABA, ATTBAB, ATCBAB, ATDBAB, ATUBAB,
    Count
};

// Undirected attribute and covariate families: by kind, then block, then vector order.
enum class UFam : int {
    // binary A
    T3uA, T2uA, T1uA, O3uA, O2auA, O2bA, O1auA, O1buA, InteractionA, ActivityA,
    // binary B
    T3uB, T2uB, T1uB, O3uB, O2auB, O2bB, O1auB, O1buB, InteractionB, ActivityB,
    // binary AB
    InteractionAB, ActivityAB,
    // continuous
    SumA, DifferenceA, ProductA, SumB, DifferenceB, ProductB, MsumnAB, MdiffnAB,
    // categorical
    MatchingEdgeA, MismatchingEdgeA, MatchingEdgeB, MismatchingEdgeB, MsamecnAB, MdiffcnAB,
    // covariate
    CovariateEdgeA, CovariateEdgeB, CovariateEdgeAB,
    Count
};

// Directed attribute and covariate families: by kind, then block, then vector order.
enum class DFam : int {
    // binary A
    InteractionA, SenderA, ReceiverA, T2u11A, T1u11A, T1au14A, T1au13A, T1au12A,
    // binary B
    InteractionB, SenderB, ReceiverB, T2u11B, T1u11B, T1au14B, T1au13B, T1au12B,
    // binary AB
    SenderAB, ReceiverAB, ExchangeAB, ExchangeBA, MrbAB, MrbmAB,
    // continuous A
    SenderContA, ReceiverContA, SingleSumA, SingleDifferenceA, SingleProductA,
    MutualSumA, MutualDifferenceA, MutualProductA,
    // continuous B
    SenderContB, ReceiverContB, SingleSumB, SingleDifferenceB, SingleProductB,
    MutualSumB, MutualDifferenceB, MutualProductB,
    // continuous AB
    MsenderAB, MreceiverAB, MsumAB, MdiffAB, MExchangeAB, MExchangeBA, MsummAB, MdiffmAB,
    // categorical
    MatchingArcA, MismatchingArcA, MatchingReciprocityA, MismatchingReciprocityA,
    MatchingArcB, MismatchingArcB, MatchingReciprocityB, MismatchingReciprocityB,
    MatchingArcAB, MismatchingArcAB, MatchingReciprocityAB, MismatchingReciprocityAB,
    // covariate
    CovariateArcA, CovariateArcB, CovariateArcAB,
    Count
};

struct StructuralInfo {
    std::string_view label;        // parameter-echo label, e.g. "AT-T-A"
    Block block;
    bool alternating;              // has a lambda and an AltWeights table
    std::string_view updateLabel;  // label in the parameter update file
    // Statistic sample file and SPSS syntax.
    std::string_view statHeader;    // header name with its trailing blank, e.g. "arca "
    std::string_view statFormat;    // value-column format, e.g. "%.0f "
    std::string_view spssName;      // SPSS variable, e.g. "arca"
    std::string_view spssFormat;    // SPSS input format, e.g. "f8.0"
    std::string_view summaryLabel;  // estimation summary, e.g. "AKT-TA"
    std::string_view gofLabel;      // goodness-of-fit statistic table, e.g. "AKT-TA"
    std::string_view description;   // what the statistic counts, for the effect listings
    // Line of the graph summary (undirected) or the start-statistics report (directed), a
    // printf pattern for the statistic's value; empty for the effects without one (AB).
    std::string_view reportLine = {};
    std::string_view spssPlotName = {};  // name in the graph blocks when it differs from spssName
};

struct FamilyInfo {
    std::string_view label;        // parameter-echo label, e.g. "Sender-A"
    AttrKind kind;
    Block block;
    std::string_view updateLabel;  // printf pattern with one %s (the attribute name), or
                                   // empty when the family has no update record
    // Statistic sample file and SPSS syntax; "%s" stands for the attribute name.
    std::string_view statHeader;    // header name with its trailing blank, e.g. "Sender-A-%s "
    std::string_view statFormat;    // value-column format, e.g. "%.0f "
    std::string_view spssName;      // SPSS variable, e.g. "Sender-A-%s"
    std::string_view spssFormat;    // SPSS input format, e.g. "f8.0"
    // The next two are followed by "-" and the attribute name in their outputs.
    std::string_view summaryLabel;  // estimation summary, e.g. "Sender-A for Attribute"
    std::string_view gofLabel;      // goodness-of-fit statistic table, e.g. "RsA"
    std::string_view description;   // what the statistic counts; "the attribute" stands for
                                    // the attribute (or covariate network) of the entry
};

struct Catalogue {
    NetworkKind kind;
    std::span<const StructuralInfo> structural;  // reading order = slot assignment order
    std::span<const FamilyInfo> families;        // kind, block, vector order
    // Per attribute kind: the family ids of one attribute's group of model-section lines,
    // in reading order (all blocks, A then B then AB).
    std::span<const int> readingOrder[4];
    // Structural effect ids in update-file order (differs from reading order in block AB
    // of the directed catalogue).
    std::span<const int> updateOrder;
};

const Catalogue& catalogue(NetworkKind kind);

inline constexpr int idx(UEff e) { return static_cast<int>(e); }
inline constexpr int idx(DEff e) { return static_cast<int>(e); }
inline constexpr int idx(UFam f) { return static_cast<int>(f); }
inline constexpr int idx(DFam f) { return static_cast<int>(f); }
