#pragma once
#include <string>
// The task procedures and the steps they share.
//
// Every procedure follows one skeleton: read the rest of its configuration section (the
// head, the model section, the tail), load the attribute and covariate data, allocate and
// fill the vectors, and make networks A and B (random starting networks for a simulation,
// the observed networks otherwise). Every procedure is written once over the network type
// (visit_run); the kinds differ in what the readers print and in the reports of the start
// statistics. The section is read whole, and every input
// file loaded, before anything is written, so a bad field or file ends the run with no
// output file touched.
#include "network/digraph.h"
#include "network/graph.h"
#include "network/sparse_network.h"
#include "run/state.h"
#include "simulation/simulation.h"

class TextReader;

// The whole section after the header, model section included: the simulation head and
// tail, or the observed paths and the estimation or goodness-of-fit tail. The undirected
// simulation prints its count line right after the structural block.
void task_read_section(TextReader& in, RunState& s);
// Attribute table, the files of every kind with a count above 0, and the covariate
// networks (the continuous dyad values are computed when read: no n x n table).
void task_load_attributes(RunState& s);
// Parameter vector and the three work arrays (total size) and the cross-network vector
// (nAB entries), all zero.
void task_allocate_vectors(RunState& s);
// Networks A and B of the task: random networks of the configured density for a
// simulation (A drawn first), the observed networks otherwise; each with its block's
// statistic vector.
template <typename Net>
NetworkPair<Net> task_networks(RunState& s);


// Every statistic of A and B and the cross-network block, by the whole-network counts of
// the networks' kind (digraph_stats_all, graph_stats_all; the undirected ones print their
// attribute lines to the run's console).
template <typename Net>
void task_stats_all(RunState& s, const StatContext& ctx, NetworkPair<Net>& nets);

// The shared skeleton: section, attributes, vectors, param_vector_fill, networks.
template <typename Net>
NetworkPair<Net> task_prepare(TextReader& in, RunState& s);
// The same after the section has been read (task_read_section).
template <typename Net>
NetworkPair<Net> task_prepare_data(RunState& s);

// Once the section is read: the form of an estimation in the automatic mode, whose chains
// of tie/no-tie proposals take the sparse form at smaller sizes than a run of toggles
// (network_form_for_automatic), unless a form is forced. The permitted dyads of dyad mode
// 3, read with the header, keep the form they were read in.
void task_choose_form(RunState& s);

// Throws RunError, naming the density field, when the random starting networks of a
// simulation would ask for more ties than a sparse network (or the tie list a random start
// of more than 32768 actors is drawn from) can hold. task_networks calls it when
// task_random_ties_listed, or the form is sparse; `quelt init` before it writes a
// configuration.
void task_check_random_ties(const RunState& s, bool directed);
bool task_random_ties_listed(const RunState& s);
// Throws RunError, naming phase3Steps, when an estimation's phase 3 would keep more
// statistics than the machine's memory holds: the run checks it before it writes its
// first file, `quelt check` and `quelt init` as well.
void task_check_estimation_memory(const RunState& s);

// Throws RunError when a goodness-of-fit section asks for no sample (the check its task
// makes before it writes anything).
void task_check_gof_samples(const RunState& s);

// Throws RunError when an estimation's model holds no effect: there is nothing to estimate.
void task_check_estimation_model(const RunState& s);

// The SPSS syntax of the statistic file of a simulation or goodness-of-fit run, for the
// run's model and kind.
void task_write_syntax(const RunState& s);

// The result files of a simulation run, from the run's output names.
SimulationFiles task_simulation_files(const OutputNames& names);

extern template void task_stats_all(RunState&, const StatContext&, NetworkPair<Graph>&);
extern template void task_stats_all(RunState&, const StatContext&, NetworkPair<Digraph>&);
extern template void task_stats_all(RunState&, const StatContext&, NetworkPair<SparseGraph>&);
extern template void task_stats_all(RunState&, const StatContext&, NetworkPair<SparseDigraph>&);
extern template NetworkPair<Graph> task_networks<Graph>(RunState&);
extern template NetworkPair<Digraph> task_networks<Digraph>(RunState&);
extern template NetworkPair<Graph> task_prepare<Graph>(TextReader&, RunState&);
extern template NetworkPair<Digraph> task_prepare<Digraph>(TextReader&, RunState&);
extern template NetworkPair<SparseGraph> task_networks<SparseGraph>(RunState&);
extern template NetworkPair<SparseDigraph> task_networks<SparseDigraph>(RunState&);
extern template NetworkPair<SparseGraph> task_prepare<SparseGraph>(TextReader&, RunState&);
extern template NetworkPair<SparseDigraph> task_prepare<SparseDigraph>(TextReader&, RunState&);
extern template NetworkPair<Graph> task_prepare_data<Graph>(RunState&);
extern template NetworkPair<Digraph> task_prepare_data<Digraph>(RunState&);
extern template NetworkPair<SparseGraph> task_prepare_data<SparseGraph>(RunState&);
extern template NetworkPair<SparseDigraph> task_prepare_data<SparseDigraph>(RunState&);

// The task procedures, called by the driver with the configuration positioned after the
// header; each is written once over the network type and takes the run's kind and form
// (visit_run). A simulation checks that its sampler can find a dyad to change before it
// writes its first file, then writes the SPSS syntax, describes and counts its random
// starting networks, burns in, counts again and runs (simulation/simulation.h). An
// estimation follows a converged fit with the goodness of fit when the configuration asks
// for it (gof_after_estimation).
void simulation_task(TextReader& in, RunState& s);
void estimation_task(TextReader& in, RunState& s);
void gof_task(TextReader& in, RunState& s);
