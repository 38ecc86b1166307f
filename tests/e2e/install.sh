#!/usr/bin/env bash
# cmake --install into a temporary prefix: the executable, the manual page and the desktop
# entry land there, the installed program answers --version, the page renders with man -l
# without warnings and names every option of the usage text.
# Usage: install.sh PATH_TO_PLOTWERK (the build folder is the one that holds it)
set -u
exe=$(realpath "$1")
build=$(dirname "$exe")
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

command -v man >/dev/null || fail "man is missing (bash scripts/deps.sh)"
cmake --install "$build" --prefix "$prefix" >"$prefix/install.log" 2>&1 ||
    fail "cmake --install failed: $(tail -n 5 "$prefix/install.log")"

bin="$prefix/bin/plotwerk"
page="$prefix/share/man/man6/plotwerk.6"
entry="$prefix/share/applications/plotwerk.desktop"
for f in "$bin" "$page" "$entry"; do
    [ -f "$f" ] || fail "$f was not installed"
done
[ -x "$bin" ] || fail "$bin is not executable"
"$bin" --version | grep -qx 'Plotwerk [0-9.]*' || fail "the installed program does not answer --version"

# The page renders, without a warning from the formatter, and holds its sections.
MANWIDTH=80 man --warnings -l "$page" >"$prefix/page.txt" 2>"$prefix/warnings.txt" ||
    fail "man -l failed: $(head -n 5 "$prefix/warnings.txt")"
[ -s "$prefix/warnings.txt" ] && fail "man -l warns: $(head -n 5 "$prefix/warnings.txt")"
for section in NAME SYNOPSIS OPTIONS SETTINGS "CONSOLE COMMANDS" KEYS FILES ENVIRONMENT; do
    grep -q "^$section" "$prefix/page.txt" || fail "the page has no $section section"
done
grep -q '@PROJECT_VERSION@' "$prefix/page.txt" && fail "the page's version was not filled in"
# Every option the usage text lists is described on the page.
options=$("$bin" --help | grep -o '^  -[-a-z]*\|, --[a-z]*' | grep -o -- '-[-a-z]*' | sort -u)
[ -n "$options" ] || fail "no options in the usage text"
for option in $options; do
    grep -q -- "$option" "$prefix/page.txt" || fail "the page does not describe $option"
done

# The desktop entry starts the installed name in a terminal.
grep -qx 'Type=Application' "$entry" || fail "the desktop entry is no application"
grep -qx 'Exec=plotwerk' "$entry" || fail "the desktop entry does not start plotwerk"
grep -qx 'Terminal=true' "$entry" || fail "the desktop entry does not ask for a terminal"
echo "PASS: installed $(cd "$prefix" && find . -type f -not -name '*.txt' -not -name '*.log' | sort | tr '\n' ' ')"
