#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quorvel {

// quorvel-grid: info or convert, as the arguments after the program's name
// ask. Returns the exit status: 0 done, 1 a file failed or was refused, 2 a
// wrong call (the usage then follows the error on err).
int RunGridCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quorvel
