#include "mpi/mpi_run.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <mpi.h>
#include <unistd.h>

#include "core/console.h"
#include "core/file_output.h"
#include "core/parallel_rows.h"
#include "core/text_reader.h"
#include "mpi/mpi_chains.h"
#include "run/batch.h"
#include "run/driver.h"
#include "run/verdict.h"

namespace {

// Messages of a batch, all between rank 0 and one other rank.
constexpr int kTagReady = 1;  // to rank 0: ready for a run; the outcome of the last run, if any
constexpr int kTagRun = 2;    // from rank 0: the index and configuration of the next run
constexpr int kTagStop = 3;   // from rank 0: no more runs

constexpr auto kPollInterval = std::chrono::milliseconds(1);

// MPI for the length of the program: the main thread alone calls MPI.
class MpiSession {
public:
    MpiSession() {
        int provided = 0;
        MPI_Init_thread(nullptr, nullptr, MPI_THREAD_FUNNELED, &provided);
        MPI_Comm_rank(MPI_COMM_WORLD, &rank_);
        MPI_Comm_size(MPI_COMM_WORLD, &size_);
        MPI_Comm_dup(MPI_COMM_WORLD, &agreement_);
    }
    ~MpiSession() {
        MPI_Comm_free(&agreement_);
        MPI_Finalize();
    }
    MpiSession(const MpiSession&) = delete;
    MpiSession& operator=(const MpiSession&) = delete;
    int rank() const { return rank_; }
    int size() const { return size_; }
    // A communicator of its own for the ranks' agreement at the end of a run.
    MPI_Comm agreement() const { return agreement_; }

private:
    MPI_Comm agreement_ = MPI_COMM_NULL;
    int rank_ = 0;
    int size_ = 1;
};

void send_text(const std::string& text, int to, int tag) {
    MPI_Send(text.data(), static_cast<int>(text.size()), MPI_CHAR, to, tag, MPI_COMM_WORLD);
}

// The next message for this rank from `from` (any rank with MPI_ANY_SOURCE), waited for by
// polling; its text, sender and tag.
struct Message {
    std::string text;
    int from = 0;
    int tag = 0;
};

std::optional<Message> try_receive(int from) {
    int flag = 0;
    MPI_Status status;
    MPI_Iprobe(from, MPI_ANY_TAG, MPI_COMM_WORLD, &flag, &status);
    if (!flag) return std::nullopt;
    int count = 0;
    MPI_Get_count(&status, MPI_CHAR, &count);
    Message m;
    m.text.resize(static_cast<std::size_t>(count));
    m.from = status.MPI_SOURCE;
    m.tag = status.MPI_TAG;
    MPI_Recv(m.text.data(), count, MPI_CHAR, m.from, m.tag, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    return m;
}

Message receive(int from) {
    for (;;) {
        if (std::optional<Message> m = try_receive(from)) return std::move(*m);
        std::this_thread::sleep_for(kPollInterval);
    }
}

// Every rank here, waited for by polling.
void barrier() {
    MPI_Request request;
    MPI_Ibarrier(MPI_COMM_WORLD, &request);
    for (;;) {
        int done = 0;
        MPI_Test(&request, &done, MPI_STATUS_IGNORE);
        if (done) return;
        std::this_thread::sleep_for(kPollInterval);
    }
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::string read_text(std::FILE* f) {
    std::fflush(f);
    if (std::fseek(f, 0, SEEK_END) != 0) return {};
    const long size = std::ftell(f);
    if (size <= 0) return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    std::rewind(f);
    text.resize(std::fread(text.data(), 1, text.size(), f));
    return text;
}

// True when every rank reached this point with its run ended, waited for by polling; a
// rank whose run failed waits at most kAloneSeconds, as the others may be inside the run.
constexpr double kAloneSeconds = 20.0;

bool agree(const MpiSession& mpi, int status) {
    int worst = 0;
    MPI_Request request;
    MPI_Iallreduce(&status, &worst, 1, MPI_INT, MPI_MAX, mpi.agreement(), &request);
    const double start = MPI_Wtime();
    for (;;) {
        int done = 0;
        MPI_Test(&request, &done, MPI_STATUS_IGNORE);
        if (done) return true;
        if (status != 0 && MPI_Wtime() - start > kAloneSeconds) return false;
        std::this_thread::sleep_for(kPollInterval);
    }
}

// The inputs of a run read by rank 0 for every rank: rank 0 reads each file and sends the
// others its text, or the failure it met, which they then throw as their own. Every rank
// opens the same files in the same order, as every rank does the same run.
enum class Reading : unsigned long long { Text = 1, FieldFailure = 2, Failure = 3 };

void broadcast_text(std::string& text) {
    unsigned long long size = text.size();
    MPI_Bcast(&size, 1, MPI_UNSIGNED_LONG_LONG, 0, MPI_COMM_WORLD);
    text.resize(static_cast<std::size_t>(size));
    constexpr std::size_t kPiece = 1u << 30;
    for (std::size_t at = 0; at < text.size(); at += kPiece) {
        const std::size_t piece = std::min(kPiece, text.size() - at);
        MPI_Bcast(text.data() + at, static_cast<int>(piece), MPI_CHAR, 0, MPI_COMM_WORLD);
    }
}

void broadcast_reading(Reading& what) {
    unsigned long long code = static_cast<unsigned long long>(what);
    MPI_Bcast(&code, 1, MPI_UNSIGNED_LONG_LONG, 0, MPI_COMM_WORLD);
    what = static_cast<Reading>(code);
}

std::string read_for_all(const std::string& path, const std::string& what, const std::string& field) {
    Reading kind = Reading::Text;
    std::string text;
    std::string failedField;
    try {
        text = text_reader_read_file(path, what, field);
    } catch (const FieldError& e) {
        kind = Reading::FieldFailure;
        text = e.what();
        failedField = e.field();
    } catch (const std::exception& e) {
        kind = Reading::Failure;
        text = dynamic_cast<const RunError*>(&e) != nullptr ? e.what() : run_caught_message(path);
    }
    broadcast_reading(kind);
    broadcast_text(text);
    if (kind == Reading::FieldFailure) broadcast_text(failedField);
    if (kind == Reading::Text) return text;
    if (kind == Reading::FieldFailure) throw FieldError(failedField, text);
    throw RunError(text);
}

std::string read_from_first(const std::string&, const std::string&, const std::string&) {
    Reading kind = Reading::Text;
    broadcast_reading(kind);
    std::string text;
    broadcast_text(text);
    if (kind == Reading::Text) return text;
    if (kind == Reading::FieldFailure) {
        std::string field;
        broadcast_text(field);
        throw FieldError(field, text);
    }
    throw RunError(text);
}

void print_text(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// A member as text, "<seed or nothing>\n<config>", and back.
std::string member_text(const BatchMember& m) {
    return (m.seed ? std::to_string(*m.seed) : std::string()) + "\n" + m.config;
}

std::optional<BatchMember> member_from_text(const std::string& text) {
    const std::size_t nl = text.find('\n');
    if (nl == std::string::npos) return std::nullopt;
    BatchMember m;
    if (nl > 0) {
        m.seed = run_seed_parse(text.substr(0, nl));
        if (!m.seed) return std::nullopt;
    }
    m.config = text.substr(nl + 1);
    return m;
}

// "<index>\n<rest>" and back.
std::string indexed(std::size_t index, const std::string& rest) { return std::to_string(index) + "\n" + rest; }

bool split_indexed(const std::string& text, std::size_t& index, std::string& rest) {
    const std::size_t nl = text.find('\n');
    if (nl == std::string::npos || nl == 0) return false;
    index = 0;
    for (std::size_t i = 0; i < nl; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        index = index * 10 + static_cast<std::size_t>(text[i] - '0');
    }
    rest = text.substr(nl + 1);
    return true;
}

// The runs of the batch on rank 0: which is next, what came of each.
class BatchBoard {
public:
    explicit BatchBoard(std::size_t runs) : outcomes_(runs) {}

    std::optional<std::size_t> take() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (next_ >= outcomes_.size()) return std::nullopt;
        return next_++;
    }

    // Records the outcome of run `index` and prints its console lines as one piece.
    void finish(std::size_t index, BatchOutcome outcome) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (index >= outcomes_.size()) return;
        print_text(outcome.console);
        outcome.console.clear();
        outcomes_[index] = std::move(outcome);
    }

    std::vector<BatchOutcome> outcomes() {
        std::lock_guard<std::mutex> lock(mutex_);
        return outcomes_;
    }

private:
    std::mutex mutex_;
    std::size_t next_ = 0;
    std::vector<BatchOutcome> outcomes_;
};

void batch_worker(const RunOptions& options) {
    std::string last;
    for (;;) {
        send_text(last, 0, kTagReady);
        const Message m = receive(0);
        if (m.tag != kTagRun) return;
        std::size_t index = 0;
        std::string text;
        if (!split_indexed(m.text, index, text)) return;
        const std::optional<BatchMember> member = member_from_text(text);
        if (!member) return;
        last = indexed(index, batch_outcome_pack(batch_run_member(*member, options, true)));
    }
}

int batch_leader(const MpiSession& mpi, const std::vector<std::string>& given, const std::vector<std::string>& lists,
                 const RunOptions& options) {
    std::vector<BatchMember> configs;
    bool refused = false;
    try {
        configs = batch_configs(given, lists);
        batch_check_outputs(configs, options);
    } catch (const std::exception&) {
        run_report_caught("batch");
        configs.clear();
        refused = true;
    }
    BatchBoard board(configs.size());
    // Rank 0's own share of the runs, beside the dealing.
    std::thread local([&] {
        while (std::optional<std::size_t> index = board.take()) {
            board.finish(*index, batch_run_member(configs[*index], options, true));
        }
    });
    int stopped = 0;
    while (stopped < mpi.size() - 1) {
        const Message m = receive(MPI_ANY_SOURCE);
        if (m.tag != kTagReady) continue;
        std::size_t index = 0;
        std::string packed;
        if (split_indexed(m.text, index, packed)) {
            if (std::optional<BatchOutcome> outcome = batch_outcome_unpack(packed)) board.finish(index, *outcome);
        }
        if (std::optional<std::size_t> next = board.take()) {
            send_text(indexed(*next, member_text(configs[*next])), m.from, kTagRun);
        } else {
            send_text("", m.from, kTagStop);
            ++stopped;
        }
    }
    local.join();
    if (refused) return 1;
    const std::vector<BatchOutcome> outcomes = board.outcomes();
    print_text(batch_summary_text(configs, outcomes));
    return batch_status(outcomes);
}

}  // namespace

bool mpi_started_by_launcher() {
    for (const char* name : {"OMPI_COMM_WORLD_SIZE", "PMIX_RANK", "PMI_RANK"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

int mpi_run_single(const std::string& config, const RunOptions& options) {
    MpiSession mpi;
    RunOptions run = options;
    // Every rank takes every step of the run, so all draw from one seed: the clock's
    // reading on rank 0 when none was given.
    unsigned long long seed = run.seed ? *run.seed : static_cast<unsigned long long>(std::time(nullptr)) & 0xffffffffull;
    MPI_Bcast(&seed, 1, MPI_UNSIGNED_LONG_LONG, 0, MPI_COMM_WORLD);
    run.seed = static_cast<std::uint32_t>(seed);
    if (!run.threads && run.chainsFromEnvironment) run.threads = run_count_from_env("QUELT_THREADS", kMostThreads);
    MpiChainExecutor executor(run.threads ? *run.threads : parallel_thread_count());
    run.executor = &executor;

    // The other ranks write nothing: no file, no console line, their standard error kept
    // aside and shown only when this rank's run alone failed.
    FilePtr quiet;
    FilePtr aside;
    int savedStderr = -1;
    if (mpi.rank() != 0) {
        file_output_set_enabled(false);
        quiet.reset(std::fopen("/dev/null", "w"));
        if (quiet) run.console = quiet.get();
        run.quiet = true;
        run.progress = false;
        aside.reset(std::tmpfile());
        std::fflush(stderr);
        if (aside) {
            savedStderr = ::dup(STDERR_FILENO);
            if (savedStderr >= 0) ::dup2(::fileno(aside.get()), STDERR_FILENO);
        }
    }
    if (mpi.size() > 1) text_reader_set_source(mpi.rank() == 0 ? TextSource(read_for_all) : TextSource(read_from_first));
    const int status = run_with_verdict(config, run) == 0 ? 0 : 1;
    text_reader_set_source({});
    std::fflush(stderr);
    if (savedStderr >= 0) {
        ::dup2(savedStderr, STDERR_FILENO);
        ::close(savedStderr);
    }

    // Whether every rank ended the run. A run that failed on this rank alone leaves the
    // others inside the run waiting for it: after a while this rank ends the job.
    if (!agree(mpi, status)) {
        std::string text = aside ? read_text(aside.get()) : std::string();
        std::fprintf(stderr, "quelt: error: rank %d of %d ended the run alone; the job is ended%s%s", mpi.rank(),
                     mpi.size(), text.empty() ? "\n" : ":\n", text.c_str());
        std::fflush(stderr);
        MPI_Abort(MPI_COMM_WORLD, 1);
    }
    if (mpi.rank() == 0 && std::getenv("QUELT_MPI_TIMES") != nullptr) {
        std::fprintf(stderr, "quelt: %d ranks of %d threads: %ld rounds of the chains, %.3f s waiting for the "
                             "ranks at their ends, %.3f s exchanging the outputs\n",
                     mpi.size(), executor.threads() / mpi.size(), executor.rounds(), executor.wait_seconds(),
                     executor.exchange_seconds());
    }
    return mpi.rank() == 0 ? status : 0;
}

int mpi_run_batch(const std::vector<std::string>& configs, const std::vector<std::string>& lists,
                  const RunOptions& options) {
    MpiSession mpi;
    RunOptions member = options;
    member.progress = false;  // the ranks' standard error is not a terminal of its own
    int status = 0;
    if (mpi.rank() == 0) {
        status = batch_leader(mpi, configs, lists, member);
    } else {
        batch_worker(member);
    }
    barrier();
    return status;
}
