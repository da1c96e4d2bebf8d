// The parameter update files, written into a temporary directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "model/update_files.h"
#include "model_test_support.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Gives each test an empty directory of its own and reads back what the writers put there. The
// tests check files by line position: a record is a label line followed by a value line, so record
// r has its label at index 2r and its value at 2r + 1.
class UpdateFiles : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name together keep apart tests that run at the same time in
        // separate processes.
        dir_ = fs::path(QUELT_BUILD_DIR) / "test_model_tmp" / (std::to_string(::getpid()) + "-" + info->name());
        // A process id can come round again, so a directory left by a run that never reached
        // TearDown is cleared before it could pass old files off as new ones.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string dir() const { return dir_.string(); }

    // A missing file is a non-fatal failure here and gives an empty vector, so the calling test
    // goes on. The newline after the last record adds no empty line at the end, which keeps the
    // line count at twice the record count.
    Lines lines(const std::string& name) const {
        // Binary mode leaves line endings untranslated, so a stray carriage return would show up
        // in the comparisons.
        std::ifstream in(dir_ / name, std::ios::binary);
        EXPECT_TRUE(in.good()) << name << " was not written";
        Lines out;
        std::string line;
        while (std::getline(in, line)) out.push_back(line);
        return out;
    }
    std::string content(const std::string& name) const { return testsupport::read_file(dir_ / name); }

    fs::path dir_;
};

// Labels of the two-line records (every other line from the first).
Lines labels_of(const Lines& lines) {
    Lines out;
    // The step of two skips the value lines: six lines give the labels at 0, 2 and 4.
    for (std::size_t i = 0; i < lines.size(); i += 2) out.push_back(lines[i]);
    return out;
}

TEST_F(UpdateFiles, UndirectedWithoutAttributes) {
    Model m = model_reset(NetworkKind::Undirected);
    m[UEff::EdgeA].value = -1.234567;
    m[UEff::ATBAB].value = 0.5;
    update_files_write_graph(m, AttributeData{}, dir());
    Lines st = lines("stupdate.duon");
    ASSERT_EQ(st.size(), 50u);
    EXPECT_EQ(st[0], "EdgeA");
    EXPECT_EQ(st[1], "-1.23457");
    EXPECT_EQ(st[8], "IsolatesA");
    EXPECT_EQ(st[3], "0.00000");
    EXPECT_EQ(st[48], "AT-BAB");
    EXPECT_EQ(st[49], "0.50000");
    // Without attributes or covariates the other four files are still created, with no bytes in
    // them.
    for (const char* name : {"biupdate.duon", "contupdate.duon", "catupdate.duon", "covupdate.duon"}) {
        EXPECT_TRUE(fs::exists(dir_ / name)) << name;
        EXPECT_EQ(content(name), "") << name;
    }
    // Splitting into lines hides whether the last one is terminated, so the raw content is checked
    // for it.
    EXPECT_EQ(content("stupdate.duon").back(), '\n');
}

TEST_F(UpdateFiles, TwoBinaryAttributesSexAndClub) {
    SectionSpec s;
    s.structuralOn = false;
    s.binaryOn = true;
    s.binary.assign(2, std::vector<section_text::Entry>(22));
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 22; ++j) s.binary[i][j] = {j % 3 == 0 ? 1 : 0, i + j / 100.0, 0.0f};
    }
    Model m = read_section(NetworkKind::Undirected, section(NetworkKind::Undirected, s));
    AttributeData data;
    data.table.binaryNames = {"sex", "club"};
    update_files_write_graph(m, data, dir());
    Lines bi = lines("biupdate.duon");
    // 2 attributes * 22 families * 2 lines. The last value, for i = 1 and j = 21, is at 2 * 43 + 1
    // = 87.
    ASSERT_EQ(bi.size(), 88u);
    EXPECT_EQ(bi[0], "R-AttributeA-sex");
    EXPECT_EQ(bi[1], "0.00000");
    EXPECT_EQ(bi[2], "Rb-AttributeA-sex");
    EXPECT_EQ(bi[3], "0.01000");
    EXPECT_EQ(bi[42], "Rb-AttributeAB-sex");
    EXPECT_EQ(bi[43], "0.21000");
    EXPECT_EQ(bi[44], "R-AttributeA-club");  // line 45
    EXPECT_EQ(bi[45], "1.00000");
    EXPECT_EQ(bi[87], "1.21000");
}

TEST_F(UpdateFiles, ValueFormat) {
    Model m = model_reset(NetworkKind::Undirected);
    // Five decimals in fixed notation, never an exponent. The cases cover a negative value that
    // rounds to zero but keeps its sign, values just below and at the edge of rounding up to
    // 0.00001, a large value, a tiny one and negative zero.
    const double values[] = {-0.000001, 0.000004, 0.000005, -1.5, 123456.789, 1e-300, -0.0};
    const char* written[] = {"-0.00000", "0.00000", "0.00001", "-1.50000", "123456.78900", "0.00000", "-0.00000"};
    for (int i = 0; i < 7; ++i) m.structural[i].value = values[i];
    update_files_write_graph(m, AttributeData{}, dir());
    Lines st = lines("stupdate.duon");
    for (int i = 0; i < 7; ++i) EXPECT_EQ(st[2 * i + 1], written[i]) << values[i];
}

TEST_F(UpdateFiles, UndirectedEveryKindInRecordOrder) {
    Model m = model_reset(NetworkKind::Undirected);
    // The counts come before the assign calls, which get nothing but the model to tell them how
    // many attributes and networks there are. The per-attribute values are indexed only after
    // that.
    m.counts.continuousAttributes = 1;
    m.counts.categoricalAttributes = 2;
    m.counts.covariateNetworks = 1;
    model_assign_all_attributes(m);
    model_assign_all_covariates(m);
    m[UFam::MdiffnAB].value[0] = 3.25;
    m[UFam::MdiffcnAB].value[1] = -2.0;
    m[UFam::CovariateEdgeB].value[0] = 0.125;
    AttributeData data;
    data.table.continuousNames = {"age"};
    data.table.categoricalNames = {"dept", "floor"};
    data.covariates.resize(1);
    data.covariates[0].name = "dist";
    update_files_write_graph(m, data, dir());
    EXPECT_EQ(labels_of(lines("contupdate.duon")),
              (Lines{"Sum-of-Continuous-AttrA-age", "Difference-of-Continuous-AttrA-age",
                     "Product-of-Continuous-AttributeA-age", "Sum-of-Continuous-AttrB-age",
                     "Difference-of-Continuous-AttrB-age", "Product-of-Continuous-AttributeB-age",
                     "Sum-of-Continuous-AttrAB-age", "Difference-of-Continuous-AttrAB-age"}));
    // MdiffnAB is the last of the eight continuous records, so its value is at 2 * 7 + 1 = 15.
    EXPECT_EQ(lines("contupdate.duon")[15], "3.25000");
    Lines cat = lines("catupdate.duon");
    ASSERT_EQ(cat.size(), 24u);
    EXPECT_EQ(cat[0], "Same-Category-EdgeA-Attribute-dept");
    EXPECT_EQ(cat[12], "Same-Category-EdgeA-Attribute-floor");
    EXPECT_EQ(cat[22], "Different-Category-EdgeAB-Attribute-floor");
    EXPECT_EQ(cat[23], "-2.00000");
    // Comparing the whole text also fixes the separators and the final newline, and shows that
    // 0.125 reaches the EdgeB record alone.
    EXPECT_EQ(content("covupdate.duon"),
              "Cov-EdgeA-Attribute-dist\n0.00000\nCov-EdgeB-Attribute-dist\n0.12500\n"
              "Cov-EdgeAB-Attribute-dist\n0.00000\n");
}

// Checks the five directed files by position. Record labels differ from the enumerator names:
// UA2PB is written as A2P-UB and CBBA as Cyclic-TriadABB, so a label can't be derived from its
// enumerator.
TEST_F(UpdateFiles, DirectedFiles) {
    Model m = model_reset(NetworkKind::Directed);
    m[DEff::TABB].value = 1.0;
    m[DEff::CBBA].value = 2.0;
    m[DEff::UA2PB].value = -3.0;
    m.counts.binaryAttributes = 1;
    m.counts.continuousAttributes = 2;
    m.counts.categoricalAttributes = 1;
    m.counts.covariateNetworks = 2;
    model_assign_all_attributes(m);
    model_assign_all_covariates(m);
    m[DFam::MdiffmAB].value[1] = 4.5;
    m[DFam::MExchangeAB].value[1] = 99.0;  // has no record
    AttributeData data;
    data.table.binaryNames = {"sex"};
    data.table.continuousNames = {"age", "pay"};
    data.table.categoricalNames = {"dept"};
    data.covariates.resize(2);
    data.covariates[0].name = "near";
    data.covariates[1].name = "far";
    update_files_write_digraph(m, data, dir());

    Lines dist = lines("distupdate.duon");
    // 78 structural effects with two lines each.
    ASSERT_EQ(dist.size(), 156u);
    EXPECT_EQ(dist[2 * 47], "A2P-UB");
    EXPECT_EQ(dist[2 * 47 + 1], "-3.00000");
    EXPECT_EQ(dist[2 * 61], "Transitive-TriadABB");
    EXPECT_EQ(dist[2 * 61 + 1], "1.00000");
    EXPECT_EQ(dist[2 * 68], "Cyclic-TriadABB");
    EXPECT_EQ(dist[2 * 68 + 1], "2.00000");
    EXPECT_EQ(dist[155], "0.00000");

    Lines bi = lines("dibiupdate.duon");
    ASSERT_EQ(bi.size(), 44u);
    EXPECT_EQ(bi[0], "RbA-Attribute-sex");
    EXPECT_EQ(bi[42], "MRBM-Attribute-sex");

    Lines cont = lines("dicontupdate.duon");
    ASSERT_EQ(cont.size(), 80u);
    EXPECT_EQ(cont[40], "SenderA-of-Continuous-Attr-pay");
    EXPECT_EQ(cont[78], "MDIFFM-of-Continuous-Attr-pay");
    EXPECT_EQ(cont[79], "4.50000");
    EXPECT_EQ(content("dicontupdate.duon").find("99.00000"), std::string::npos);

    EXPECT_EQ(lines("dicatupdate.duon").size(), 24u);
    // The network is the outer loop and the three arc effects the inner one.
    EXPECT_EQ(labels_of(lines("dicovupdate.duon")),
              (Lines{"Covariat-ArcA-near", "Covariat-ArcB-near", "Covariat-ArcAB-near", "Covariat-ArcA-far",
                     "Covariat-ArcB-far", "Covariat-ArcAB-far"}));
}

TEST_F(UpdateFiles, ValuesOfEffectsOutOfTheModelAreWritten) {
    // An include flag of 2 keeps the effect out but its value reaches the file.
    std::vector<section_text::Entry> e(idx(UEff::Count));
    e[idx(UEff::TriangleA)] = {2, 0.75, 0.0f};
    Model m = read_section(NetworkKind::Undirected, section_text::structural(NetworkKind::Undirected, e) +
                                                        "Attributes 0\nCovariates 0\n");
    // Confirms the premise first: if the effect had a slot, the value check below would prove
    // nothing about effects that are out.
    ASSERT_EQ(m[UEff::TriangleA].slot, -1);
    update_files_write_graph(m, AttributeData{}, dir());
    // TriangleA is record 3, so its value is at 2 * 3 + 1 = 7.
    EXPECT_EQ(lines("stupdate.duon")[7], "0.75000");
}

TEST_F(UpdateFiles, ReplacesEarlierFiles) {
    Model m = model_reset(NetworkKind::Undirected);
    m.counts.binaryAttributes = 1;
    model_assign_all_attributes(m);
    AttributeData data;
    data.table.binaryNames = {"sex"};
    update_files_write_graph(m, data, dir());
    // The second model has no attributes, so the records written for "sex" must disappear instead
    // of staying behind in a file that has nothing new to hold.
    m = model_reset(NetworkKind::Undirected);
    update_files_write_graph(m, AttributeData{}, dir());
    EXPECT_EQ(content("biupdate.duon"), "");
    EXPECT_EQ(lines("stupdate.duon").size(), 50u);
}

TEST_F(UpdateFiles, NamesWithPercentSignsAreCopied) {
    Model m = model_reset(NetworkKind::Directed);
    m.counts.binaryAttributes = 1;
    model_assign_all_attributes(m);
    AttributeData data;
    // Would come out changed if the name were ever used as part of a printf format instead of as
    // an argument.
    data.table.binaryNames = {"100%s%d"};
    update_files_write_digraph(m, data, dir());
    EXPECT_EQ(lines("dibiupdate.duon")[0], "RbA-Attribute-100%s%d");
}

TEST_F(UpdateFiles, DefaultDirectoryIsTheWorkingDirectory) {
    fs::path previous = fs::current_path();
    // The working directory belongs to the whole process, so it is switched only around the call
    // that leaves out the directory argument and put back before the files are read.
    fs::current_path(dir_);
    update_files_write_digraph(model_reset(NetworkKind::Directed), AttributeData{});
    fs::current_path(previous);
    EXPECT_EQ(lines("distupdate.duon").size(), 156u);
    EXPECT_TRUE(fs::exists(dir_ / "dicovupdate.duon"));
}

TEST_F(UpdateFiles, FileThatCannotBeCreatedIsNamed) {
    // The writer is expected to report a missing directory, not to create it. The structural file
    // is the first one written, so it is the one named in the message.
    const std::string missing = (dir_ / "no such dir").string();
    try {
        update_files_write_graph(model_reset(NetworkKind::Undirected), AttributeData{}, missing);
        // Reached only when nothing was thrown; FAIL also leaves the test function.
        FAIL() << "no RunError";
    } catch (const RunError& e) {
        EXPECT_NE(std::string(e.what()).find("cannot create update file \"" + missing + "/stupdate.duon\""),
                  std::string::npos)
            << e.what();
    }
    // A directory in the place of the fourth file stops the writer there.
    fs::create_directory(dir_ / "catupdate.duon");
    try {
        update_files_write_graph(model_reset(NetworkKind::Undirected), AttributeData{}, dir());
        FAIL() << "no RunError";
    } catch (const RunError& e) {
        EXPECT_NE(std::string(e.what()).find("catupdate.duon"), std::string::npos) << e.what();
    }
    // The structural file comes before the blocked one and must be complete although the call
    // failed.
    EXPECT_EQ(lines("stupdate.duon").size(), 50u);
}

// Writers that end at once (the runs of a batch over MPI ranks in one working directory)
// leave every file whole, the records of one writer, and nothing else in the folder.
TEST_F(UpdateFiles, WritersAtOnceLeaveEachFileWhole) {
    constexpr int kWriters = 6;
    std::vector<Model> models;
    for (int w = 0; w < kWriters; ++w) {
        std::vector<section_text::Entry> e(idx(UEff::Count));
        // Values of another width for every writer, so that files of two would differ in
        // length as well.
        for (int k = 0; k < idx(UEff::Count); ++k) e[k] = {2, std::pow(10.0, w) + k, 0.0f};
        models.push_back(read_section(NetworkKind::Undirected, section_text::structural(NetworkKind::Undirected, e) +
                                                                   "Attributes 0\nCovariates 0\n"));
    }
    // Each writer's file alone, for comparison.
    std::vector<std::string> whole;
    for (const Model& m : models) {
        // Each call replaces the same files, so the content is taken before the next writer runs.
        update_files_write_graph(m, AttributeData{}, dir());
        whole.push_back(content("stupdate.duon"));
    }
    for (int round = 0; round < 20; ++round) {
        std::vector<std::thread> writers;
        for (int w = 0; w < kWriters; ++w) {
            // The index is captured by value because the loop variable moves on while the thread
            // runs. The models are captured by reference; they are only read, and they outlive the
            // threads, which are joined within the round.
            writers.emplace_back([&, w] {
                for (int k = 0; k < 5; ++k) update_files_write_graph(models[w], AttributeData{}, dir());
            });
        }
        for (std::thread& t : writers) t.join();
        const std::string now = content("stupdate.duon");
        // Any writer may have finished last, so the text may match any of the six, but it must
        // match one of them exactly.
        EXPECT_NE(std::find(whole.begin(), whole.end(), now), whole.end()) << "round " << round << ":\n" << now;
    }
    std::vector<std::string> names;
    // Any helper file a writer left behind would show up as an extra name. Directory order is
    // unspecified, hence the sort before comparing.
    for (const fs::directory_entry& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"biupdate.duon", "catupdate.duon", "contupdate.duon", "covupdate.duon",
                                               "stupdate.duon"}));
}

// Each writer accepts one network kind. A default-constructed model is turned down by the directed
// writer as well.
TEST_F(UpdateFiles, WrongKindIsRejected) {
    EXPECT_THROW(update_files_write_graph(model_reset(NetworkKind::Directed), AttributeData{}, dir()), RunError);
    EXPECT_THROW(update_files_write_digraph(model_reset(NetworkKind::Undirected), AttributeData{}, dir()), RunError);
    EXPECT_THROW(update_files_write_digraph(Model{}, AttributeData{}, dir()), RunError);
}

}  // namespace

namespace {

// Every update file of both kinds, byte for byte, for a model with two binary attributes
// and one attribute of every other kind and one covariate network, each effect with its
// own value. QUELT_UPDATE_GOLDEN=1 rewrites the files under tests/model/golden.
class UpdateFilesGolden : public UpdateFiles {};

// Fills every value so that swapped records show in the output. Structural values rise in steps of
// 1/32 from -1, which five decimals show exactly: -1.00000, -0.96875 and so on. Family values add
// f and i/8 to -10/3, so family 0 has -3.33333 for attribute 0 and -3.20833 for attribute 1, which
// also exercises rounding.
Model golden_model(NetworkKind kind) {
    Model m = model_reset(kind);
    m.counts.binaryAttributes = 2;
    m.counts.continuousAttributes = 1;
    m.counts.categoricalAttributes = 1;
    m.counts.covariateNetworks = 1;
    model_assign_all_attributes(m);
    model_assign_all_covariates(m);
    for (std::size_t e = 0; e < m.structural.size(); ++e) m.structural[e].value = 0.03125 * static_cast<double>(e) - 1.0;
    for (std::size_t f = 0; f < m.families.size(); ++f) {
        for (std::size_t i = 0; i < m.families[f].value.size(); ++i) {
            m.families[f].value[i] = static_cast<double>(f) + static_cast<double>(i) / 8.0 - 10.0 / 3.0;
        }
    }
    return m;
}

TEST_F(UpdateFilesGolden, BothKinds) {
    // The counts in the model match the names supplied here: two binary, one continuous, one
    // categorical and one covariate network. The two writers use different file names, so all ten
    // files can share the directory.
    update_files_write_graph(golden_model(NetworkKind::Undirected), example_attribute_names(), dir());
    update_files_write_digraph(golden_model(NetworkKind::Directed), example_attribute_names(), dir());
    const fs::path golden = fs::path(QUELT_TEST_DATA) / "model" / "golden";
    for (const char* name : {"stupdate.duon", "biupdate.duon", "contupdate.duon", "catupdate.duon", "covupdate.duon",
                             "distupdate.duon", "dibiupdate.duon", "dicontupdate.duon", "dicatupdate.duon",
                             "dicovupdate.duon"}) {
        // Adds the file name to any failure reported from inside the comparison helper.
        SCOPED_TRACE(name);
        testsupport::expect_golden_file(content(name), golden / name);
    }
}

}  // namespace
