// quorvel-batch: the batch road of the window without a window.
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/command_process.h"

namespace {

// The program's one record, as in the window: static storage for the life of
// the process.
quorvel::ProgramState state;

}  // namespace

int main(int argc, char** argv) {
  return quorvel::RunCommandProcess(
      argc, argv, [](const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
        return quorvel::RunBatch(state, args, out, err);
      });
}
