#include "run/stats_command.h"

#include "run/driver.h"

int run_stats_command(const std::string& path, const RunOptions& /*options*/, std::FILE* /*out*/) {
    run_report_error("run configuration \"" + path +
                     "\": the stats command is not available yet in this build");
    return 1;
}
