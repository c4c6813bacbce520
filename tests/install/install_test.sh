#!/usr/bin/env bash
# Installs the build into a temporary prefix and uses it as a user would:
#   install_test.sh BUILD_DIR LIBDIR INCLUDEDIR BINDIR DATADIR CMAKE CXX
# (the directories relative to the prefix, as GNUInstallDirs has
# them). A C program built with pkg-config and a C++ program built with
# find_package(morvexa) analyse a sentence with the installed model, and the
# installed morvexa program finds that model by itself from another directory.
set -euo pipefail
build="$1" libdir="$2" includedir="$3" bindir="$4" datadir="$5" cmake="$6" cxx="$7"
sentence='他说今天天气很好。'
expected='他/rr 说/v 今天/t 天气/n 很/d 好/a 。/wj'

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
# expect_output WHAT FILE: FILE holds the expected analysis, a line of its own.
expect_output() {
  grep -qxF "$expected" "$2" || fail "$1 printed $(cat "$2"), not $expected"
}

command -v pkg-config >/dev/null 2>&1 || fail "pkg-config is not installed (scripts/deps.sh installs it)"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
model="$prefix/$datadir/morvexa"
for file in "$prefix/$includedir/morvexa.h" "$prefix/$includedir/morvexa.hpp" \
  "$model/Configure.xml" "$model/Data/CoreDict.pdat" \
  "$prefix/$libdir/libmorvexa.so.0"; do
  [ -f "$file" ] || fail "$file is not installed"
done
[ "$(readlink "$prefix/$libdir/libmorvexa.so")" = libmorvexa.so.0 ] || fail "no libmorvexa.so link to the SONAME"
readelf -d "$prefix/$libdir/libmorvexa.so.0" | grep -q 'SONAME.*\[libmorvexa\.so\.0\]' || fail "SONAME is not libmorvexa.so.0"

# C through pkg-config: MORVEXA_Init on the model pkg-config names, one GBK sentence.
export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
mkdir "$work/c"
cat > "$work/c/analyse.c" <<'C'
#include <stdio.h>
#include "morvexa.h"

/* analyse MODEL_DIR GBK_TEXT OUT_FILE: the tagged text, one line, into OUT_FILE. */
int main(int argc, char** argv) {
    if (argc != 4 || !MORVEXA_Init(argv[1])) return 1;
    const char* result = MORVEXA_ParagraphProcess(argv[2], 1);
    FILE* out = fopen(argv[3], "w");
    if (!result || !out) return 1;
    fprintf(out, "%s\n", result);
    fclose(out);
    MORVEXA_Exit();
    return 0;
}
C
# shellcheck disable=SC2046  # pkg-config prints several words
cc -o "$work/c/analyse" "$work/c/analyse.c" $(pkg-config --cflags --libs morvexa) \
  -Wl,-rpath,"$(pkg-config --variable=libdir morvexa)"
gbk="$(printf '%s' "$sentence" | iconv -f utf-8 -t gbk)"
(cd "$work/c" && ./analyse "$(pkg-config --variable=modeldir morvexa)" "$gbk" result.gbk) ||
  fail "the C program could not analyse"
iconv -f gbk -t utf-8 "$work/c/result.gbk" | sed 's/ *$//' > "$work/c/result.txt"
expect_output "the C program (pkg-config)" "$work/c/result.txt"

# C++ through find_package: morvexa::morvexa and MORVEXA_MODEL_DIR.
mkdir "$work/cxx"
cat > "$work/cxx/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(morvexa_user CXX)
find_package(morvexa 0.1 REQUIRED)
add_executable(analyse analyse.cpp)
target_link_libraries(analyse PRIVATE morvexa::morvexa)
target_compile_definitions(analyse PRIVATE MODEL_DIR="${MORVEXA_MODEL_DIR}")
CMAKE
cat > "$work/cxx/analyse.cpp" <<'CPP'
#include <fstream>
#include <iostream>

#include "morvexa.hpp"

// analyse UTF8_TEXT OUT_FILE: the tagged words, one line, into OUT_FILE.
int main(int argc, char** argv) {
    if (argc != 3) return 2;
    try {
        const morvexa::Model model(MODEL_DIR);
        morvexa::Analyzer analyzer(model);
        std::string line;
        for (const auto& [word, tag] : analyzer.Tag(argv[1])) {
            line += (line.empty() ? "" : " ") + word + "/" + tag;
        }
        std::ofstream(argv[2]) << line << '\n';
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
CPP
"$cmake" -S "$work/cxx" -B "$work/cxx/build" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
"$cmake" --build "$work/cxx/build" >/dev/null
(cd "$work/cxx" && ./build/analyse "$sentence" result.txt) || fail "the C++ program could not analyse"
sed -i 's/ *$//' "$work/cxx/result.txt"
expect_output "the C++ program (find_package)" "$work/cxx/result.txt"

# The installed program, from another directory, without --model or MORVEXA_MODEL.
mkdir "$work/elsewhere"
(cd "$work/elsewhere" && env -u MORVEXA_MODEL "$prefix/$bindir/morvexa" analyze -t "$sentence") \
  > "$work/program.txt" || fail "the installed program could not analyse"
expect_output "the installed morvexa program" "$work/program.txt"
# It was the installed model it read: without it the program fails, although
# the build tree's model still exists.
rm "$model/Data/CoreDict.pdat"
if (cd "$work/elsewhere" && env -u MORVEXA_MODEL "$prefix/$bindir/morvexa" analyze -t "$sentence") \
  >/dev/null 2>&1; then
  fail "the installed program analysed without the installed model's dictionary"
fi
echo "installed into a temporary prefix; pkg-config, find_package and the program work"
