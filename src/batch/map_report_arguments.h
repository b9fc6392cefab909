#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "map/map_report.h"

namespace quorvel {

// Takes the report option at args[i], with its values, into report and
// moves i to its last value: --region S N W E, --title TEXT, --caption TEXT,
// --unit TEXT, --palette NAME, --contours STEP. False, with i as it was, when
// args[i] is none of them. A missing or wrong value raises CommandRefused
// with the words of the wrong call ("--palette needs viridis, balance or
// grey").
bool TakeReportOption(const std::vector<std::string>& args, std::size_t& i, MapReport& report);

// The usage's lines for these options.
extern const char* const ReportOptionsUsage;

}  // namespace quorvel
