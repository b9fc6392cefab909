# The fault tests that need Linux devices or process limits have portable
# counterparts that inject a failing write (robustness/injected_faults_test).
# GoogleTest from Debian's source (libgtest-dev puts it in /usr/src), built
# with the cross compiler.
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

add_executable(quorvel_tests
  grid/bicubic_test.cpp
  grid/interpolate_test.cpp
  grid/loaded_grid_test.cpp
  grid/other_formats_test.cpp
  grid_formats/gdal_only_formats_test.cpp
  grid_formats/geotiff_reader_test.cpp
  grid_formats/gtx_reader_test.cpp
  grid_formats/isg_reader_test.cpp
  grid_formats/ngs_bin_reader_test.cpp
  map/map_report_test.cpp
  map/map_scene_test.cpp
  number_text/float_failure_test.cpp
  number_text/format_fixed_test.cpp
  text_files/io_failure_test.cpp
  number_text/parse_number_test.cpp
  text_files/text_channel_sharing_test.cpp
  points/select_point_file_test.cpp
  robustness/injected_faults_test.cpp
  form/keyboard_entry_test.cpp
  support/fake_form.cpp
  support/geotiff_files.cpp
  support/grid_files.cpp
  support/temp_folder.cpp
)
target_include_directories(quorvel_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(quorvel_tests PRIVATE quorvel_form quorvel_grid_selection quorvel_points quorvel_map
                                            TIFF::TIFF gtest gtest_main)
add_test(NAME windows_unit_tests COMMAND quorvel_tests)
set_tests_properties(windows_unit_tests PROPERTIES RUN_SERIAL ON)

set(fuzz_targets parse_number format_fixed select_grid point_batch keyboard gtx_grid pgm_grid isg_grid
                 geotiff_grid ngs_bin_grid grid_writers)
foreach(target IN LISTS fuzz_targets)
  add_executable(fuzz_${target} fuzz/fuzz_${target}.cpp fuzz/replay_main.cpp support/fake_form.cpp)
  target_include_directories(fuzz_${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
                                                    ${CMAKE_CURRENT_SOURCE_DIR}/fuzz)
  target_link_libraries(fuzz_${target} PRIVATE quorvel_form quorvel_grid_selection quorvel_points)
  add_test(NAME fuzz_corpus_${target}
           COMMAND fuzz_${target} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${target})
  set_tests_properties(fuzz_corpus_${target} PROPERTIES RUN_SERIAL ON)
endforeach()

# The native window under Wine on a virtual display, driven by messages.
add_executable(window_driver wine/window_driver.cpp)
target_link_options(window_driver PRIVATE -municode)
add_test(NAME windows_window
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/wine/window_test.sh $<TARGET_FILE:quorvel>
                 $<TARGET_FILE:window_driver> ${PROJECT_SOURCE_DIR}/examples/grid.txt)
set_tests_properties(windows_window PROPERTIES RUN_SERIAL ON)
