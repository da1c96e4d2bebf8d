#pragma once
// Simulation reports: the parameter echo, the statistic sample file (header line and one
// line per sample) and the SPSS syntax file that reads the sample file. Every writer walks
// the effect catalogue, so the echo lines, the header names, the value columns and the
// SPSS variables of one model come from the same rows under the same presence rule.
//
// Each writer opens its file, writes and closes it. A file that cannot be opened or
// written throws RunError naming the file.
#include <cstdint>
#include <string>
#include <vector>

#include "model/model.h"
#include "network/attributes.h"

struct Digraph;
struct Graph;
struct SparseDigraph;
struct SparseGraph;

// The model and the attribute data whose names label the family entries.
struct ReportModel {
    const Model& model;
    const AttributeData& data;
};

// Appends "* Simulation Parameter Values:\n", one line per effect in the model and the
// closing lines with the number of proposals and the sampling interval.
void write_parameter_echo_digraph(const std::string& path, const ReportModel& rm,
                                  const ParamVector& params, double proposals, double interval);
void write_parameter_echo_graph(const std::string& path, const ReportModel& rm,
                                const ParamVector& params, double proposals, double interval);

// Truncates the statistic file and writes its header line: "id " and one name per column.
void write_statistic_header_digraph(const std::string& path, const ReportModel& rm);
void write_statistic_header_graph(const std::string& path, const ReportModel& rm);

// O(number of statistics) per call, plus one open and close of the file; called once per
// sample point, never per proposal.
// Appends one sample line: the sample point (the undirected one a whole number, "%d " for
// every value an int holds), then A's statistics, B's statistics and the
// cross-network statistics of the model, one column per header name.
void write_statistic_line_digraph(const std::string& path, const ReportModel& rm,
                                  const Digraph& A, const Digraph& B,
                                  const std::vector<double>& cross, double samplePoint);
void write_statistic_line_graph(const std::string& path, const ReportModel& rm,
                                const Graph& A, const Graph& B,
                                const std::vector<double>& cross, std::int64_t samplePoint);
// The same lines for networks of the sparse form.
void write_statistic_line_digraph(const std::string& path, const ReportModel& rm, const SparseDigraph& A,
                                  const SparseDigraph& B, const std::vector<double>& cross, double samplePoint);
void write_statistic_line_graph(const std::string& path, const ReportModel& rm, const SparseGraph& A,
                                const SparseGraph& B, const std::vector<double>& cross, std::int64_t samplePoint);

// The text of one sample line, line end included, from the three statistic vectors; `path`
// names the file in the messages. Throws RunError when a vector is too short for the model.
std::string statistic_line_text_digraph(const std::string& path, const ReportModel& rm,
                                        const std::vector<double>& statsA, const std::vector<double>& statsB,
                                        const std::vector<double>& cross, double samplePoint);
std::string statistic_line_text_graph(const std::string& path, const ReportModel& rm,
                                      const std::vector<double>& statsA, const std::vector<double>& statsB,
                                      const std::vector<double>& cross, std::int64_t samplePoint);

// Truncates the syntax file and writes the whole SPSS syntax reading `dataPath` (the
// statistic file): one variable per column, then a histogram and a scatter plot of each.
void write_spss_syntax_digraph(const std::string& syntaxPath, const std::string& dataPath,
                               const ReportModel& rm);
void write_spss_syntax_graph(const std::string& syntaxPath, const std::string& dataPath,
                             const ReportModel& rm);
