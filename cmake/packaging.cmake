# What a Linux installation holds besides the programs and the Python module
# (src/CMakeLists.txt): the manual pages, the menu entry with its icon at
# every size, the AppStream metadata, the examples, the copyright and the
# changelog; and the Debian package CPack makes of it all
# (scripts/build-deb.sh: cpack -G DEB in a build with the prefix /usr).

# The day this version was released, for the changelog and the metadata.
set(QUORVEL_RELEASE_DATE 2026-12-16)
set(QUORVEL_MAINTAINER "Quorvel developers <quorvel@example.org>"
    CACHE STRING "The package's maintainer, as a Debian changelog names one")
# Reserved example names until the project has an address of its own.
set(QUORVEL_HOMEPAGE "https://example.org/quorvel" CACHE STRING
    "The project's home page; the AppStream screenshot lies under it, at raw/main/docs/")
set(QUORVEL_APPSTREAM_ID "org.example.quorvel" CACHE STRING
    "The AppStream component's reverse-domain name")

set(packaging_out ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${packaging_out}/man)
find_program(QUORVEL_GZIP gzip REQUIRED)

# Manual pages, compressed as Debian keeps them.
set(man_pages quorvel-batch quorvel-grid)
if(QUORVEL_WINDOW)
  list(APPEND man_pages quorvel quorvel-map)
endif()
if(QUORVEL_SERVE)
  list(APPEND man_pages quorvel-serve)
  # Its systemd unit, installed but not enabled: no maintainer script
  # starts it.
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/quorvel-serve.service
          DESTINATION lib/systemd/system)
endif()
set(packaging_files)
foreach(page IN LISTS man_pages)
  set(compressed ${packaging_out}/man/${page}.1.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${QUORVEL_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/${page}.1 > ${compressed}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${page}.1 VERBATIM)
  list(APPEND packaging_files ${compressed})
  install(FILES ${compressed} DESTINATION share/man/man1)
endforeach()

# The Debian changelog, dated in its own form.
execute_process(COMMAND date -u -R -d "${QUORVEL_RELEASE_DATE} 12:00:00 UTC"
                OUTPUT_VARIABLE QUORVEL_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in ${packaging_out}/changelog @ONLY)
add_custom_command(OUTPUT ${packaging_out}/changelog.gz
  COMMAND ${QUORVEL_GZIP} -9 -n -c ${packaging_out}/changelog > ${packaging_out}/changelog.gz
  DEPENDS ${packaging_out}/changelog VERBATIM)
list(APPEND packaging_files ${packaging_out}/changelog.gz)
install(FILES ${packaging_out}/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/debian/copyright
        DESTINATION share/doc/quorvel)
install(FILES ${PROJECT_SOURCE_DIR}/examples/dask_points.py ${PROJECT_SOURCE_DIR}/examples/grid.txt
              ${PROJECT_SOURCE_DIR}/examples/points.txt ${PROJECT_SOURCE_DIR}/examples/survey.csv
        DESTINATION share/doc/quorvel/examples)

if(QUORVEL_WINDOW)
  # The icon drawn once as SVG; the menus' PNG sizes are made from it.
  find_program(QUORVEL_RSVG_CONVERT rsvg-convert)
  if(NOT QUORVEL_RSVG_CONVERT)
    message(FATAL_ERROR "no rsvg-convert for the menu icons: install librsvg2-bin (scripts/setup.sh)")
  endif()
  set(icon_svg ${PROJECT_SOURCE_DIR}/packaging/quorvel.svg)
  install(FILES ${icon_svg} DESTINATION share/icons/hicolor/scalable/apps)
  foreach(size 16 32 48 64 128 256)
    set(png ${packaging_out}/icons/${size}x${size}/quorvel.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${packaging_out}/icons/${size}x${size}
      COMMAND ${QUORVEL_RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${icon_svg}
      DEPENDS ${icon_svg} VERBATIM)
    list(APPEND packaging_files ${png})
    install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/quorvel.desktop DESTINATION share/applications)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/quorvel.metainfo.xml.in
                 ${packaging_out}/${QUORVEL_APPSTREAM_ID}.metainfo.xml @ONLY)
  install(FILES ${packaging_out}/${QUORVEL_APPSTREAM_ID}.metainfo.xml DESTINATION share/metainfo)
endif()
add_custom_target(quorvel_packaging_files ALL DEPENDS ${packaging_files})

# The Debian package. Its dependencies on shared libraries are found by
# dpkg-shlibdeps; Python and numpy, which the module needs, are not libraries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quorvel developers")
set(CPACK_PACKAGE_CONTACT ${QUORVEL_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "look up values in a latitude/longitude grid")
set(CPACK_PACKAGE_DESCRIPTION "Quorvel looks up values in a regular latitude/longitude grid, such as a
geoid model (its own text format, GTX, ISG 2.0, GeoTIFF, PGM, NGS .bin, or
any raster GDAL opens), by bilinear or
bicubic interpolation: a point typed in degrees, minutes and seconds, or a
whole point file.
.
The package holds the window (quorvel) with its map, the batch command
(quorvel-batch), the command that converts and cuts grid files
(quorvel-grid), the map's picture without a display (quorvel-map) and the
Python 3 module quorvel for numpy arrays.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QUORVEL_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(QUORVEL_PYTHON)
  math(EXPR python_next_minor "${Python_VERSION_MINOR} + 1")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "python3 (>= ${Python_VERSION_MAJOR}.${Python_VERSION_MINOR}), python3 (<< ${Python_VERSION_MAJOR}.${python_next_minor}), python3-numpy")
endif()
# GDAL is loaded when a file first needs it, so dpkg-shlibdeps does not see
# it: its library's package is named here.
if(QUORVEL_GDAL)
  if(CPACK_DEBIAN_PACKAGE_DEPENDS)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ")
  endif()
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS "${QUORVEL_GDAL_PACKAGE}")
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
include(CPack)
