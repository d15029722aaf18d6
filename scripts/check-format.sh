#!/usr/bin/env bash
# Fails when a C++ file of the checkout differs from what .clang-format makes of it.
# Usage: check-format.sh [SOURCE_ROOT] [CLANG_FORMAT]   (defaults: this checkout, clang-format)
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
clang_format=${2:-clang-format}
cd "$root"
# Build trees and the packaging's staging area hold generated or copied files.
find . \( -path './build*' -o -path './debian/mugzap' -o -path './debian/.debhelper' -o -path './.git' \) -prune \
    -o \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 "$clang_format" --style=file --dry-run --Werror
