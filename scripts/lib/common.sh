# shellcheck shell=bash
# What the bash scripts under scripts/ share.  Source it from bash:
#   . scripts/lib/common.sh            (from the repository's root)
#
#   script_usage SCRIPT
#       Prints SCRIPT's usage: the comment block that starts with a line
#       "# usage:", up to the first line that is a lone "#" or no comment,
#       without the leading "# ".  --help prints it and exits 0.
#
#   usage_error SCRIPT MESSAGE
#       Prints "NAME: MESSAGE" and SCRIPT's usage on stderr and exits 2: the
#       answer to a bad argument.
#
#   project_version
#       Prints the project's version, as CMakeLists.txt's project() names it
#       (the version every download is named after); fails when there is none.
#
#   download_name linux|windows|web
#       Prints the file name of that download for the project's version, e.g.
#       invitro-1.0.0-linux-x86_64.tar.gz.  The scripts that make them write
#       them to known folders (build/package, the Windows build folder,
#       build/web); callers take them from there, not from the output.

script_usage() {
  awk '/^# usage:/ { on = 1 } on && (/^#$/ || !/^#/) { exit } on { sub(/^# ?/, ""); print }' "$1"
}

usage_error() {
  printf '%s: %s\n' "$(basename "$1")" "$2" >&2
  script_usage "$1" >&2
  exit 2
}

project_version() {
  local root version
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  version=$(sed -n 's/^project(invitro VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
  if [ -z "$version" ]; then
    echo "project_version: no project version in $root/CMakeLists.txt" >&2
    return 1
  fi
  printf '%s\n' "$version"
}

download_name() {
  local version
  version=$(project_version) || return 1
  case ${1:-} in
    linux) printf 'invitro-%s-linux-x86_64.tar.gz\n' "$version" ;;
    windows) printf 'invitro-%s-windows-x86_64.zip\n' "$version" ;;
    web) printf 'invitro-%s-web.zip\n' "$version" ;;
    *) echo "usage: download_name linux|windows|web" >&2; return 2 ;;
  esac
}
