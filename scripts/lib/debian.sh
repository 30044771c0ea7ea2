# shellcheck shell=bash
# Debian's archive, its source packages and a build cache: for the scripts
# that build third-party libraries from source (scripts/lib/libraries.sh:
# the release archive, the Windows and the web builds), for
# scripts/test-windows' wine prefix and for scripts/fresh-machine-check's
# Debian roots (debian_archives).  Source it from bash:
#   . scripts/lib/debian.sh            (from the repository's root)
#
# Everything is kept outside the repository, under
#   ${XDG_CACHE_HOME:-$HOME/.cache}/invitro/      (printed by invitro_cache_dir)
# and nothing touches the machine's own apt set-up: downloads go through a
# private apt configuration in that cache.
#
#   debian_archives
#       Prints "URI SUITE" lines, one per Debian suite this machine's apt uses
#       (bookworm, bookworm-updates, bookworm-security), read from
#       /etc/apt/sources.list and /etc/apt/sources.list.d/*.list and *.sources
#       (one-line and deb822 forms). Other sources the machine lists are left
#       out. Fails when there is none.
#
#   debian_source [--exact] NAME VERSION
#       Prints the directory of Debian's source package NAME at exactly
#       VERSION (e.g. "libpng1.6" "1.6.39-2+deb12u5"), with Debian's patches
#       applied. Downloaded and unpacked once; later calls print the cached
#       directory. The versions to ask for are in scripts/lib/versions.sh.
#       When the pinned version cannot be downloaded, says so with the
#       versions the archive lists and takes the one bookworm itself lists
#       instead (debian_source_version tells which); returns 1 when that
#       fails too. With --exact (a release) there is no such fallback: it
#       returns 1. Needs apt-get, apt-cache and dpkg-source (dpkg-dev).
#
#   debian_source_version DIR
#       Prints the version of the source package whose directory debian_source
#       printed: the one really unpacked there, which is the one to name in a
#       cache key.
#
#   cached_build KEY FUNCTION [ARGS...]
#       Prints the directory $(invitro_cache_dir)/build/KEY. The first time,
#       runs FUNCTION DIR ARGS... (output to stderr) to fill it, in a bash of
#       its own under "set -euo pipefail" that knows this shell's functions
#       and exported variables, nothing else: the first step that fails ends
#       it, and FUNCTION takes what it needs as arguments. When it fails the
#       directory is removed and cached_build returns 1. Put every version
#       and setting that changes the result into KEY. DIR is final (not
#       renamed afterwards), so absolute paths in what it installs stay true.
#
# Both cache functions take a lock, so two scripts may run them at once.
#
#   quiet LOG COMMAND [ARGS...]
#       Runs one build step with its output appended to the file LOG, then
#       the step's time in seconds; when it fails, shows LOG's last 30 lines
#       on stderr and returns 1.

invitro_cache_dir() {
  printf '%s\n' "${XDG_CACHE_HOME:-$HOME/.cache}/invitro"
}

# Is URI + SUITE one of Debian's own? Known when apt has its release file.
_debian_origin_ok() {
  local uri=$1 suite=$2 stem release
  stem=${uri#*://}
  stem=${stem%/}
  release=/var/lib/apt/lists/${stem//\//_}_dists_${suite}_InRelease
  [ -f "$release" ] || release=${release%InRelease}Release
  [ -f "$release" ] || return 0
  grep -q '^Origin: Debian$' "$release"
}

debian_archives() {
  local files=() f
  [ -f /etc/apt/sources.list ] && files+=(/etc/apt/sources.list)
  for f in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && files+=("$f")
  done
  local pairs
  pairs=$(
    for f in "${files[@]}"; do
      case $f in
        *.sources)
          # deb822: stanzas apart by blank lines; fields may continue on
          # indented lines; "Enabled: no" turns a stanza off.
          awk '
            function flush(   n, m, i, j, us, ss) {
              if (types ~ /(^|[ \t])deb([ \t]|$)/ && tolower(enabled) != "no") {
                n = split(uris, us, /[ \t]+/); m = split(suites, ss, /[ \t]+/)
                for (i = 1; i <= n; i++) for (j = 1; j <= m; j++)
                  if (us[i] != "" && ss[j] != "") print us[i], ss[j]
              }
              types = uris = suites = enabled = ""; field = ""
            }
            /^#/ { next }
            /^[ \t]*$/ { flush(); next }
            /^[ \t]/ {
              if (field == "types") types = types " " $0
              else if (field == "uris") uris = uris " " $0
              else if (field == "suites") suites = suites " " $0
              next
            }
            {
              field = tolower(substr($0, 1, index($0, ":") - 1))
              value = substr($0, index($0, ":") + 1)
              if (field == "types") types = value
              else if (field == "uris") uris = value
              else if (field == "suites") suites = value
              else if (field == "enabled") { enabled = value; gsub(/[ \t]/, "", enabled) }
            }
            END { flush() }
          ' "$f"
          ;;
        *)
          # One-line form: deb [options] URI SUITE COMPONENT...
          sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$f" |
            awk '$1 == "deb" && NF >= 3 { print $2, $3 }'
          ;;
      esac
    done | sed -e 's/^[ \t]*//' -e 's/[ \t][ \t]*/ /g'
  )
  local uri suite found=0
  while read -r uri suite; do
    case $suite in
      bookworm|bookworm-updates|bookworm-security) ;;
      *) continue ;;
    esac
    _debian_origin_ok "$uri" "$suite" || continue
    printf '%s %s\n' "$uri" "$suite"
    found=1
  done < <(printf '%s\n' "$pairs" | awk 'NF == 2 && !seen[$0]++')
  if [ $found -eq 0 ]; then
    echo "debian_archives: apt lists no Debian bookworm archive on this machine" >&2
    return 1
  fi
}

# Runs apt-get or apt-cache ($2) with the private configuration under $1.
_debian_apt() {
  local dir=$1 program=$2
  shift 2
  local opts=(
    -o Dir::Etc::sourcelist=/dev/null
    -o Dir::Etc::sourceparts="$dir/sources"
    -o Dir::State::lists="$dir/lists"
    -o Dir::Cache="$dir/cache"
    -o Debug::NoLocking=1
  )
  # As root apt hands downloads to the _apt user, which cannot reach a
  # private home directory.
  [ "$(id -u)" -eq 0 ] && opts+=(-o APT::Sandbox::User=root)
  "$program" "${opts[@]}" "$@"
}

# Writes the deb-src list and refreshes the private index (at most once an hour).
_debian_apt_ready() {
  local dir=$1 sources uri suite
  mkdir -p "$dir/sources" "$dir/lists/partial" "$dir/cache/archives/partial"
  sources=$(debian_archives | awk '
    { s[$1] = ($1 in s) ? s[$1] " " $2 : $2; if (!($1 in seen)) { seen[$1] = 1; order[++n] = $1 } }
    END { for (i = 1; i <= n; i++) printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\n\n", order[i], s[order[i]] }
  ') || return 1
  if [ "$(cat "$dir/sources/debian-src.sources" 2>/dev/null)" != "$sources" ]; then
    printf '%s\n' "$sources" >"$dir/sources/debian-src.sources"
    rm -f "$dir/updated"
  fi
  if [ -z "$(find "$dir/updated" -mmin -60 2>/dev/null)" ]; then
    _debian_apt "$dir" apt-get -qq update >&2 || return 1
    touch "$dir/updated"
  fi
}

# Prints the version of source package $2 that the plain bookworm suite lists
# in the private index under $1.
_debian_bookworm_version() {
  local f
  for f in "$1"/lists/*_dists_bookworm_main_source_Sources*; do
    [ -f "$f" ] || continue
    /usr/lib/apt/apt-helper cat-file "$f" |
      awk -v p="$2" '$1 == "Package:" { hit = ($2 == p) } hit && $1 == "Version:" { print $2; exit }'
  done | head -n 1
}

# Downloads and unpacks $2 at version $3 into $1/src; fails if it cannot.
_debian_unpack() {
  local dest=$1 name=$2 version=$3 apt dsc
  apt=$(invitro_cache_dir)/apt
  rm -rf "$dest"
  mkdir -p "$dest/download"
  (
    cd "$dest/download" &&
      _debian_apt "$apt" apt-get -qq source --download-only "$name=$version" >&2 &&
      dsc=$(ls ./*.dsc) &&
      dpkg-source --no-check -x "$dsc" "$dest/src" >&2
  ) && touch "$dest/.unpacked" && return 0
  rm -rf "$dest"
  return 1
}

debian_source() {
  local exact=0
  if [ "${1:-}" = --exact ]; then
    exact=1
    shift
  fi
  if [ $# -ne 2 ]; then
    echo "usage: debian_source [--exact] NAME VERSION" >&2
    return 2
  fi
  local name=$1 version=$2 cache dir
  cache=$(invitro_cache_dir)
  dir=$cache/src/${name}_${version//:/%}
  if [ ! -f "$dir/.unpacked" ]; then
    mkdir -p "$cache/src"
    { dir=$(
      flock 8
      if [ -f "$dir/.unpacked" ]; then
        printf '%s\n' "$dir"
        exit 0
      fi
      _debian_apt_ready "$cache/apt" || exit 1
      _debian_unpack "$dir" "$name" "$version" && { printf '%s\n' "$dir"; exit 0; }
      echo "debian_source: could not download $name $version; the archive lists:" >&2
      _debian_apt "$cache/apt" apt-cache showsrc "$name" 2>/dev/null |
        awk '$1 == "Version:" { print "  " $2 }' >&2
      if [ "$exact" -eq 1 ]; then
        echo "debian_source: only $name $version will do: pin one the archive has in scripts/lib/versions.sh" >&2
        exit 1
      fi
      # An update suite may list a version whose files are not there (yet):
      # take the one the release itself carries.
      local fallback
      fallback=$(_debian_bookworm_version "$cache/apt" "$name")
      [ -n "$fallback" ] && [ "$fallback" != "$version" ] || exit 1
      dir=$cache/src/${name}_${fallback//:/%}
      echo "debian_source: taking bookworm's $name $fallback instead" >&2
      [ -f "$dir/.unpacked" ] || _debian_unpack "$dir" "$name" "$fallback" || exit 1
      printf '%s\n' "$dir"
    ); } 8>"$cache/src/.lock" || return 1
  fi
  printf '%s\n' "$dir/src"
}

debian_source_version() {
  local base
  base=$(basename "$(dirname "$1")")
  base=${base#*_}
  printf '%s\n' "${base//%/:}"
}

cached_build() {
  if [ $# -lt 2 ]; then
    echo "usage: cached_build KEY FUNCTION [ARGS...]" >&2
    return 2
  fi
  local key=$1 cache dir
  shift
  cache=$(invitro_cache_dir)
  dir=$cache/build/$key
  if [ -f "$dir/.complete" ]; then
    printf '%s\n' "$dir"
    return 0
  fi
  mkdir -p "$cache/build"
  (
    flock 8
    [ -f "$dir/.complete" ] && exit 0
    rm -rf "$dir"
    mkdir -p "$dir"
    # A bash of its own: here, left of "||" and inside the caller's "$(...)",
    # set -e would not hold.
    if ! bash -c "$(declare -f)"$'\nset -euo pipefail\n"$@"' cached_build "$1" "$dir" "${@:2}" >&2; then
      echo "cached_build: building $key failed" >&2
      rm -rf "$dir"
      exit 1
    fi
    touch "$dir/.complete"
  ) 8>"$cache/build/.lock-$key" || return 1
  printf '%s\n' "$dir"
}

quiet() {
  if [ $# -lt 2 ]; then
    echo "usage: quiet LOG COMMAND [ARGS...]" >&2
    return 2
  fi
  local log=$1 start=$SECONDS
  shift
  if ! "$@" >>"$log" 2>&1; then
    tail -n 30 "$log" >&2
    return 1
  fi
  echo "quiet: $((SECONDS - start)) s: $*" >>"$log"
}
