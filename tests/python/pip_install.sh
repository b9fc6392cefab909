#!/usr/bin/env bash
# pip's way to the module, as a user takes it: a copy of the source tree
# installed with `pip install --no-build-isolation --no-index` into a fresh
# virtual environment on Debian's Python, then `import quorvel` there gives
# quorvel-batch's value on the example grid, with the stubs installed (and
# found by Debian's mypy); and
# `python3 -m build --no-isolation --wheel` makes a wheel of the module and
# its stubs. Everything is built and installed in a temporary folder: the
# source tree is only read.
#
# usage: pip_install.sh PYTHON SOURCE_DIR QUORVEL_BATCH
set -euo pipefail

python=$1
source_dir=$(cd "$2" && pwd)
batch=$3

fail() { echo "pip_install.sh: $*" >&2; exit 1; }

"$python" -c "import skbuild, setuptools, build, wheel, ensurepip" 2>/dev/null ||
  fail "$python lacks scikit-build, setuptools, build, wheel or venv: install python3-skbuild," \
       "python3-setuptools, python3-build, python3-wheel and python3-venv (scripts/setup.sh)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The tree as the developer has it (tracked and new files, not the build
# folders), copied, since pip and scikit-build write into the tree they
# build (_skbuild/, *.egg-info).
tree=$work/quorvel
mkdir "$tree"
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
     while IFS= read -r -d '' file; do
       case $file in _skbuild/* | *.egg-info/* | dist/*) continue ;; esac
       if [[ -e $file ]]; then printf '%s\0' "$file"; fi
     done |
     xargs -0 cp --parents -t "$tree")
else
  for entry in "$source_dir"/* "$source_dir"/.[!.]*; do
    case ${entry##*/} in
      build* | dist | out | _skbuild | *.egg-info | .git) ;;
      *) cp -a "$entry" "$tree/" ;;
    esac
  done
fi
[[ -f $tree/pyproject.toml && -f $tree/setup.py ]] || fail "no pyproject.toml and setup.py in $source_dir"

# Only what the test gives pip counts: no configuration of the user's, no
# user site-packages, no network.
export PIP_CONFIG_FILE=/dev/null PIP_DISABLE_PIP_VERSION_CHECK=1 PIP_NO_INPUT=1 PYTHONNOUSERSITE=1
unset PYTHONPATH
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

"$python" -m venv --system-site-packages "$work/env" || fail "python3 -m venv failed"
env_python=$work/env/bin/python
"$work/env/bin/pip" install -q --no-build-isolation --no-index "$tree" >"$work/pip.log" 2>&1 ||
  { cat "$work/pip.log" >&2; fail "pip install --no-build-isolation --no-index of the source tree failed"; }

# Two points of the example grid (longitude, latitude), by both methods,
# from the batch command.
grid=$source_dir/examples/grid.txt
printf '%s\n' "14.1 46.2" "15.25 45.5" >"$work/points.xyz"
for method in bilinear bicubic; do
  "$batch" --in xyz --decimals 12 -q --method "$method" "$grid" "$work/points.xyz" - \
    >"$work/$method.txt" || fail "quorvel-batch --method $method on $grid failed"
done

cmake_version=$(sed -n 's/^project(Quorvel VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[[ -n $cmake_version ]] || fail "no project(Quorvel VERSION ...) in CMakeLists.txt"

(cd "$work" && "$env_python" - "$work" "$grid" "$cmake_version") <<'EOF' || fail "the installed module is not right"
import importlib.metadata
import os
import sys

import quorvel

work, grid_path, cmake_version = sys.argv[1:]
env_site = os.path.realpath(os.path.join(work, "env"))
where = os.path.realpath(quorvel.__file__)
assert where.startswith(env_site + os.sep), "quorvel imported from %s, not the venv" % where
site = os.path.dirname(where)

grid = quorvel.Grid(grid_path)
for method in ["bilinear", "bicubic"]:
    with open(os.path.join(work, method + ".txt")) as batch_out:
        rows = [line.split() for line in batch_out]
    assert len(rows) == 2, rows
    for lon, lat, expected in rows:
        value = grid.interpolate(float(lat), float(lon), method=method)
        assert abs(value - float(expected)) <= 1e-9, \
            "%s at %s %s: the module gives %r, quorvel-batch %s" % (method, lat, lon, value, expected)
# The value tests/python/test_quorvel.py knows.
assert abs(grid.interpolate(45.5, 15.25) - 45.079) < 5e-4

# The stubs beside the module, filled with the module's own names.
with open(os.path.join(site, "quorvel.pyi"), encoding="utf-8") as stub:
    text = stub.read()
assert "@METHODS@" not in text and "@FORMATS@" not in text and "class Grid" in text, \
    "quorvel.pyi is not the filled stub"
assert all('"%s"' % name in text for name in quorvel.methods), "quorvel.pyi lacks a method"
# The same stubs as the stub-only package mypy looks for (PEP 561).
with open(os.path.join(site, "quorvel-stubs", "__init__.pyi"), encoding="utf-8") as stub:
    assert stub.read() == text, "quorvel-stubs/__init__.pyi is not quorvel.pyi"

# pip's record: the project's version, the module and the stubs.
assert quorvel.__version__ == cmake_version, quorvel.__version__
assert importlib.metadata.version("quorvel") == cmake_version
recorded = {str(path) for path in importlib.metadata.files("quorvel")}
assert "quorvel.pyi" in recorded and os.path.basename(where) in recorded, sorted(recorded)
assert "quorvel-stubs/__init__.pyi" in recorded, sorted(recorded)
print("pip install: quorvel %s in %s" % (quorvel.__version__, site))
EOF

# Debian's mypy, run by the environment's Python, finds the stubs pip
# installed: a right call passes and a wrong one is told on its line.
printf '%s\n' "import quorvel" "value: float = quorvel.Grid('g').interpolate(1.0, 2.0)" \
  "quorvel.Grid(3)" >"$work/typed.py"
if "$env_python" -m mypy --no-incremental --cache-dir "$work/mypy-cache" "$work/typed.py" \
    >"$work/mypy.txt" 2>&1; then
  fail "mypy took quorvel.Grid(3): $(cat "$work/mypy.txt")"
fi
if grep -q "No module named mypy" "$work/mypy.txt"; then
  fail "Debian's mypy is not installed: python3-mypy (scripts/setup.sh)"
fi
grep -q 'typed.py:3: error: Argument 1 to "Grid" has incompatible type "int"' "$work/mypy.txt" &&
  [[ $(grep -c ': error:' "$work/mypy.txt") -eq 1 ]] ||
  fail "mypy in the environment did not find quorvel's stubs as it should: $(cat "$work/mypy.txt")"

# A wheel of the same tree (scikit-build's build folder in it from pip's
# run is taken up again).
"$env_python" -m build --no-isolation --wheel --outdir "$work/wheels" "$tree" >"$work/build.log" 2>&1 ||
  { cat "$work/build.log" >&2; fail "python3 -m build --no-isolation --wheel failed"; }
"$env_python" - "$work/wheels" "$cmake_version" <<'EOF' || fail "the wheel is not right"
import os
import sys
import sysconfig
import zipfile

folder, version = sys.argv[1:]
wheels = os.listdir(folder)
assert len(wheels) == 1 and wheels[0].startswith("quorvel-%s-cp" % version) \
    and wheels[0].endswith(".whl"), wheels
names = zipfile.ZipFile(os.path.join(folder, wheels[0])).namelist()
top_level = sorted(name for name in names if ".dist-info/" not in name)
assert top_level == sorted(["quorvel" + sysconfig.get_config_var("EXT_SUFFIX"), "quorvel.pyi",
                            "quorvel-stubs/__init__.pyi"]), top_level
print("wheel: %s" % wheels[0])
EOF
