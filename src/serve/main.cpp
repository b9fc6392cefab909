// quorvel-serve: the grids as a web service and a map page.
#include <iostream>

#include "serve/serve_main.h"

int main(int argc, char** argv) {
  return quorvel::RunServe(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
