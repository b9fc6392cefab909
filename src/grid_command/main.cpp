// quorvel-grid: a grid file's summary, and the grid written in another
// format or cut to a region.
#include "batch/command_process.h"
#include "grid_command/grid_command_run.h"

int main(int argc, char** argv) {
  return quorvel::RunCommandProcess(argc, argv, quorvel::RunGridCommand);
}
