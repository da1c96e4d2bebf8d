// SPSS syntax reading the statistic sample file: one variable per column of the file,
// then a histogram and a scatter plot against the sample number for each.
#include "core/console.h"
#include "report/output_file.h"
#include "report/report.h"
#include "report/report_entries.h"

namespace {

struct SpssVariable {
    std::string name;      // as declared
    std::string plotName;  // as named in its graph block
    std::string_view format;
    bool structural;
};

void write_syntax(const std::string& syntaxPath, const std::string& dataPath, const ReportModel& rm) {
    const Catalogue& cat = catalogue(rm.model.kind);
    std::vector<SpssVariable> vars;
    for (const ReportEntry& e : report_entries(rm.model, rm.data, report_catalogue_order(rm.model.kind))) {
        if (e.structural) {
            const StructuralInfo& info = cat.structural[e.effect];
            std::string name(info.spssName);
            std::string plot(info.spssPlotName.empty() ? info.spssName : info.spssPlotName);
            vars.push_back({std::move(name), std::move(plot), info.spssFormat, true});
        } else {
            const FamilyInfo& info = cat.families[e.effect];
            std::string name = report_fill_name(info.spssName, e.name);
            std::string plot = name;
            vars.push_back({std::move(name), std::move(plot), info.spssFormat, false});
        }
    }

    std::string text = strprintf("data list list(' ') file='%s'\nskip = 1 / id (f8.0) ", dataPath.c_str());
    for (const SpssVariable& v : vars) {
        // Structural declarations end in a blank; family declarations run straight on.
        text += v.name;
        text += " (";
        text += v.format;
        text += v.structural ? ") " : ")";
    }
    text += "\n\n";
    for (const SpssVariable& v : vars) {
        text += "GRAPH\n/Histogram=";
        text += v.plotName;
        text += ".\nGRAPH\n/SCATTERPLOT(BIVAR)=id WITH ";
        text += v.plotName;
        text += "\n/MISSING=LISTWISE.\n";
    }
    text += "\n";
    report_write_file(syntaxPath, FileMode::Truncate, text);
}

}  // namespace

void write_spss_syntax_digraph(const std::string& syntaxPath, const std::string& dataPath,
                               const ReportModel& rm) {
    report_require_kind(syntaxPath, rm.model, NetworkKind::Directed);
    write_syntax(syntaxPath, dataPath, rm);
}

void write_spss_syntax_graph(const std::string& syntaxPath, const std::string& dataPath,
                             const ReportModel& rm) {
    report_require_kind(syntaxPath, rm.model, NetworkKind::Undirected);
    write_syntax(syntaxPath, dataPath, rm);
}
