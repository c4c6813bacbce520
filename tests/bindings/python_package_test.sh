#!/usr/bin/env bash
# Installs the Python package with pip into a fresh virtual environment and
# runs its tests there, from a directory outside the source tree.
#   python_package_test.sh SOURCE_ROOT WORK_DIR [MORVEXA_PROGRAM]
set -euo pipefail
root=$1
work=$2
export MORVEXA_PROGRAM=${3:-}
rm -rf "$work"
mkdir -p "$work/elsewhere"
/usr/bin/python3 -m venv --system-site-packages "$work/venv"
# No package index is reachable: build with what the system has.
"$work/venv/bin/python" -m pip install --quiet --no-index --no-build-isolation "$root/bindings/python"
cd "$work/elsewhere"
export MORVEXA_SOURCE_TREE=$root
"$work/venv/bin/python" -m unittest discover -v -s "$root/tests/bindings" -t "$root/tests/bindings" -p 'test_*.py'
