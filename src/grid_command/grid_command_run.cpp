/*
 * Parses the arguments once, carries out the road the parser chose and returns the exit status.
 * Help and version text goes to out, while a wrong call's error and usage go to err.
 */
#include "grid_command/grid_command_run.h"

#include "batch/batch_run.h"
#include "batch/grid_info.h"
#include "grid_command/grid_command_arguments.h"
#include "grid_command/grid_convert.h"

namespace quorvel {

int RunGridCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const GridCommandCall call = ParseGridCommandArguments(args);
  switch (call.road) {
    case GridCommandCall::Road::Help:
      out << GridCommandUsage() << '\n';
      return BatchWritten;
    case GridCommandCall::Road::Version:
      out << GridCommandVersion() << '\n';
      return BatchWritten;
    case GridCommandCall::Road::Info:
      // The very lines quorvel-batch --info prints.
      return RunInfo(call.grid, out, err, "quorvel-grid");
    case GridCommandCall::Road::Convert:
      return RunConvert(call, out, err);
    case GridCommandCall::Road::Wrong:
      break;
  }
  // A call with no arguments has no reason to show: it gets the usage alone, with the same status.
  if (!call.wrong.empty()) err << "error: " << call.wrong << '\n';
  err << GridCommandUsage() << '\n';
  return BatchWrongCall;
}

}  // namespace quorvel
