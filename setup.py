"""Builds the Python module through the project's CMake with scikit-build
(the classic one, as Debian 12 ships it): only the module and the libraries
it links (QUORVEL_PYTHON_ONLY), installed with its stubs at the top level of
the wheel, so that `import quorvel` is the same module as the Debian
package's. pyproject.toml holds the rest of the metadata."""

import os
import re

from skbuild import setup
from skbuild.command.build import build
from skbuild.constants import CMAKE_INSTALL_DIR


def project_version():
    """The version CMakeLists.txt gives the project, so that there is one."""
    with open("CMakeLists.txt", encoding="utf-8") as cmake_lists:
        match = re.search(r"project\(\s*Quorvel\s+VERSION\s+([0-9][0-9.]*)", cmake_lists.read())
    if not match:
        raise SystemExit("setup.py: no project(Quorvel VERSION ...) in CMakeLists.txt")
    return match.group(1)


# The folder of CMake's installation whose files go to the top level of the
# wheel (site-packages). scikit-build puts files of no package among the
# data files, which land beside site-packages rather than in it: they are
# taken from its list here and copied by the build command instead.
TOP_LEVEL = "site-packages"
installed = []


def take_installed_files(paths):
    installed.extend(paths)
    return []


class build_top_level(build):
    """The build, then the module and its stubs into the wheel's top level."""

    def run(self):
        super().run()
        top = os.path.join(CMAKE_INSTALL_DIR(), TOP_LEVEL)
        files = [path for path in installed if os.path.commonpath([path, top]) == top]
        if not any(os.path.basename(path).startswith("quorvel.") and path.endswith(".so")
                   for path in files):
            raise SystemExit("setup.py: CMake installed no module quorvel*.so into %s (it "
                             "installed %s)" % (top, ", ".join(installed) or "nothing"))
        for path in files:
            target = os.path.join(self.build_lib, os.path.relpath(path, top))
            self.mkpath(os.path.dirname(target))
            self.copy_file(path, target)


setup(
    version=project_version(),
    # No package and no pure module: the module is CMake's.
    packages=[],
    py_modules=[],
    cmdclass={"build": build_top_level},
    # (scikit-build names Python to CMake in more ways than pybind11 reads.)
    cmake_args=["--no-warn-unused-cli", "-DQUORVEL_PYTHON_ONLY=ON", "-DQUORVEL_PYTHON_DIR=" + TOP_LEVEL],
    cmake_install_target="quorvel_python_install",
    cmake_process_manifest_hook=take_installed_files,
)
