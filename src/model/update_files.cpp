#include "model/update_files.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include <unistd.h>

#include "core/console.h"
#include "core/file_output.h"

namespace {

// `name` in `directory`, or `name` alone when no directory is given.
std::string update_file_path(const std::string& directory, const char* name) {
    // The path operator adds a separator only where one is needed, so "out" and "out/" lead to the
    // same file.
    return directory.empty() ? std::string(name) : (std::filesystem::path(directory) / name).string();
}

// Runs only when an UpdateFile is destroyed without finish() having completed its release, as when
// an exception passes through a writer.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// One update file, created on construction and closed by finish(); every failure throws
// RunError naming the file. The records go to a file of their own next to it, which
// finish() renames into its place: the runs of a batch that end at once (the ranks of an
// MPI job in one working directory) each replace the file whole, where two writers of the
// one file could leave the records of both mixed in it. A process that writes no files
// (file_output_enabled) opens the null device as ever.
class UpdateFile {
public:
    UpdateFile(const std::string& directory, const char* name)
        : path_(update_file_path(directory, name)) {
        if (file_output_enabled()) {
            static std::atomic<unsigned long> made{0};
            part_ = strprintf("%s.part-%ld-%lu", path_.c_str(), static_cast<long>(::getpid()), made.fetch_add(1));
        }
        file_.reset(file_output_open(part_.empty() ? path_.c_str() : part_.c_str(), "w"));
        if (!file_) {
            throw RunError(strprintf("cannot create update file \"%s\": %s", path_.c_str(),
                                     std::strerror(errno)));
        }
    }
    UpdateFile(const UpdateFile&) = delete;
    UpdateFile& operator=(const UpdateFile&) = delete;
    ~UpdateFile() {
        if (file_) std::fclose(file_.release());
        if (!part_.empty()) std::remove(part_.c_str());  // none left once renamed
    }

    void record(std::string_view label, double value) {
        // A string_view need not end in a null byte, so its length is passed as the precision. A
        // failed write is not noticed here; the stream keeps its error flag until finish() tests
        // it.
        std::fprintf(file_.get(), "%.*s\n%.5f\n", static_cast<int>(label.size()), label.data(), value);
    }

    void finish() {
        bool failed = std::ferror(file_.get()) != 0;
        if (std::fclose(file_.release()) != 0) failed = true;
        if (failed) throw RunError(strprintf("cannot write update file \"%s\"", path_.c_str()));
        if (part_.empty()) return;
        std::error_code ec;
        std::filesystem::rename(part_, path_, ec);
        if (ec) {
            throw RunError(strprintf("cannot write update file \"%s\": %s", path_.c_str(), ec.message().c_str()));
        }
        part_.clear();
    }

private:
    std::string path_;
    std::string part_;  // the file written, renamed into path_ by finish(); empty: path_ itself
    std::unique_ptr<std::FILE, FileCloser> file_;
};

// The pattern with its "%s" replaced by the name (copied as is, '%' included).
std::string fill_pattern(std::string_view pattern, std::string_view name) {
    std::string out(pattern);
    // Only the first "%s" is replaced: "x%sy" with the name "age" gives "xagey". A pattern without
    // one comes back unchanged.
    std::size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, name);
    return out;
}

void write_structural(const Model& model, const std::string& directory, const char* name) {
    const Catalogue& cat = catalogue(model.kind);
    UpdateFile file(directory, name);
    // An entry of updateOrder indexes both the catalogue and the model, which is why check_kind()
    // compares their sizes beforehand.
    for (int e : cat.updateOrder) file.record(cat.structural[e].updateLabel, model.structural[e].value);
    file.finish();
}

// For each attribute of the kind, one record per family with an update label, in reading
// order.
void write_kind(const Model& model, const AttributeData& data, AttrKind kind,
                const std::string& directory, const char* name) {
    const Catalogue& cat = catalogue(model.kind);
    UpdateFile file(directory, name);
    const int n = model_attribute_count(model, kind);
    // Attributes form the outer loop: two attributes and three labelled families give six records,
    // the first three for attribute 0.
    for (int i = 0; i < n; ++i) {
        std::string_view attribute = attribute_data_name(data, kind, i);
        for (int f : cat.readingOrder[static_cast<int>(kind)]) {
            std::string_view pattern = cat.families[f].updateLabel;
            if (pattern.empty()) continue;
            const std::vector<double>& values = model.families[f].value;
            // A value list shorter than the attribute count still yields a record, with 0, so the
            // sequence of labels does not depend on what the model holds.
            double value = i < static_cast<int>(values.size()) ? values[i] : 0.0;
            file.record(fill_pattern(pattern, attribute), value);
        }
    }
    file.finish();
}

// Must run before a file is opened: a mismatched model then leaves the files of an earlier
// estimation untouched.
void check_kind(const Model& model, NetworkKind kind) {
    if (model.kind != kind) {
        throw RunError(kind == NetworkKind::Undirected
                           ? "update files: an undirected writer was given a directed model"
                           : "update files: a directed writer was given an undirected model");
    }
    const Catalogue& cat = catalogue(kind);
    if (model.structural.size() != cat.structural.size() || model.families.size() != cat.families.size()) {
        throw RunError("update files: the model state does not match its catalogue");
    }
}

// Position carries meaning here: write_all() takes entry 0 for structural effects, then binary,
// continuous, categorical and covariate, so both lists must keep that order.
constexpr std::array<const char*, 5> kGraphFiles = {"stupdate.duon", "biupdate.duon", "contupdate.duon",
                                                    "catupdate.duon", "covupdate.duon"};
constexpr std::array<const char*, 5> kDigraphFiles = {"distupdate.duon", "dibiupdate.duon",
                                                      "dicontupdate.duon", "dicatupdate.duon",
                                                      "dicovupdate.duon"};

void write_all(const Model& model, const AttributeData& data, const std::string& directory,
               const std::array<const char*, 5>& names) {
    write_structural(model, directory, names[0]);
    write_kind(model, data, AttrKind::Binary, directory, names[1]);
    write_kind(model, data, AttrKind::Continuous, directory, names[2]);
    write_kind(model, data, AttrKind::Categorical, directory, names[3]);
    write_kind(model, data, AttrKind::Covariate, directory, names[4]);
}

}  // namespace

const std::array<const char*, 5>& update_file_names(NetworkKind kind) {
    return kind == NetworkKind::Undirected ? kGraphFiles : kDigraphFiles;
}

std::vector<std::string> update_file_paths(NetworkKind kind, const std::string& directory) {
    std::vector<std::string> paths;
    for (const char* name : update_file_names(kind)) paths.push_back(update_file_path(directory, name));
    return paths;
}

void update_files_write_graph(const Model& model, const AttributeData& data,
                              const std::string& directory) {
    check_kind(model, NetworkKind::Undirected);
    write_all(model, data, directory, kGraphFiles);
}

void update_files_write_digraph(const Model& model, const AttributeData& data,
                                const std::string& directory) {
    check_kind(model, NetworkKind::Directed);
    write_all(model, data, directory, kDigraphFiles);
}
