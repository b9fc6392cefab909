#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "grid_selection/select_grid.h"
#include "program/dispatch.h"
#include "program/program_state.h"
#include "support/fake_form.h"
#include "text_files/io_failure.h"

namespace quorvel::fuzz {

// One program state for all inputs of a run (the store is 36 MB), after
// start-up, and a folder for the files the inputs become.
struct Program {
  Program() : state(new ProgramState()) {
    ResetAtStartUp(*state);
    std::random_device random;
    for (int attempt = 0; attempt < 100 && folder.empty(); ++attempt) {
      const std::filesystem::path path =
          std::filesystem::temp_directory_path() / ("quorvel-fuzz-" + std::to_string(random()));
      std::error_code error;
      if (std::filesystem::create_directory(path, error)) folder = path.generic_string();
    }
    if (folder.empty()) std::abort();
  }

  std::string Write(const char* name, std::string_view bytes) const {
    const std::string path = folder + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path;
  }

  // Loads the example grid: 50 to 51 north, 10 to 12 east, values 1 to 9.
  void LoadExampleGrid() {
    testing::FakeForm form;
    form.AnswerNextDialog(Write("example.grd", "50 51 10 12 0.5 1\r\n1 2 3\r\n4 5 6\r\n7 8 9\r\n"));
    if (!Dispatch(quorvel::SelectGrid, *state, form) || !state->Grid.Valid) std::abort();
  }

  std::unique_ptr<ProgramState> state;
  std::string folder;
};

// The program of a run's inputs, with the example grid loaded once.
inline Program& ProgramWithExampleGrid() {
  static Program program = [] {
    Program loaded;
    loaded.LoadExampleGrid();
    return loaded;
  }();
  return program;
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace quorvel::fuzz
