# shellcheck shell=bash
# The party's site folder: what scripts/build-web and scripts/release write
# for a static host.  Source it from bash after scripts/lib/common.sh:
#   . scripts/lib/site.sh
#
#   check_video_url SCRIPT URL
#       Returns when URL is an http:// or https:// address with a host and
#       nothing an HTML attribute could not carry; otherwise usage_error
#       (exit 2) names it.
#
#   write_site OUT WEB_BUILD VIDEO_URL [KIND=FILE ...]
#       Writes the folder OUT afresh from the web build's CMake folder
#       WEB_BUILD: invitro.html, invitro.png (the link preview's picture,
#       docs/screenshot.png) and the information file.  In the page, where
#       web/shell.html.in marks them, go a link to the video and its og:video
#       tag (VIDEO_URL, none when empty) and, when downloads are given, the
#       list of them with their sizes and systems.  KIND is linux, windows
#       or web; each FILE is copied into OUT, and SHA256SUMS beside them.

check_video_url() {
  local host='[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?'
  if ! [[ $2 =~ ^https?://${host}(:[0-9]{1,5})?([/?#][^[:space:]\"\'\<\>\\\`]*)?$ ]]; then
    usage_error "$1" "--video-url needs an http:// or https:// address, not '$2'"
  fi
}

write_site() {
  local out=$1 web_build=$2 video_url=$3
  shift 3
  local root page information
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  page=$web_build/web/invitro.html
  information=$(sed -n 's/^INVITRO_INFORMATION_FILE_PATH:INTERNAL=//p' "$web_build/CMakeCache.txt")
  if [ ! -f "$page" ] || [ ! -f "$information" ]; then
    echo "write_site: no page or information file in $web_build; run scripts/build-web" >&2
    return 1
  fi
  local names=() pairs=() download kind file
  for download in "$@"; do
    kind=${download%%=*}
    file=${download#*=}
    case $kind in
      linux|windows|web) ;;
      *) echo "write_site: not a download: '$download' (linux=, windows= or web=FILE)" >&2; return 1 ;;
    esac
    if [ ! -f "$file" ]; then
      echo "write_site: no such download: $file" >&2
      return 1
    fi
    names+=("$(basename "$file")")
    pairs+=("$kind=$(basename "$file")")
  done
  rm -rf "${out:?}"
  mkdir -p "$out"
  cp "$information" "$out/"
  cp "$root/docs/screenshot.png" "$out/invitro.png"
  for download in "$@"; do
    cp "${download#*=}" "$out/"
  done
  if [ ${#names[@]} -gt 0 ]; then
    (cd "$out" && sha256sum "${names[@]}" >SHA256SUMS)
  fi
  python3 - "$page" "$out" "$video_url" "${pairs[@]}" <<'PY'
import html
import os
import sys

page, out, video_url = sys.argv[1:4]
downloads = [pair.split("=", 1) for pair in sys.argv[4:]]

# Who each download is for.
SYSTEMS = {
    "linux": "for Linux on x86-64",
    "windows": "for Windows on x86-64",
    "web": "for a web browser: this page, to open from disk or to host on any static web server",
}


def size(count):
    if count < 1000:
        return f"{count} bytes"
    if count < 1000 * 1000:
        return f"{count / 1000:.1f} kB"
    return f"{count / 1000 / 1000:.1f} MB"


with open(page, encoding="utf-8") as f:
    text = f.read()

parts = {"video meta": "", "video": "", "downloads": ""}
if video_url:
    url = html.escape(video_url, quote=True)
    parts["video meta"] = f'<meta property="og:video" content="{url}">'
    parts["video"] = (f'<h2 id="video-title">Video</h2>\n'
                      f'<p id="video"><a href="{url}">The intro as a video</a></p>')
if downloads:
    rows = []
    for kind, name in downloads:
        link = html.escape(name, quote=True)
        bytes_ = os.path.getsize(os.path.join(out, name))
        rows.append(f'<li><a href="{link}" download>{link}</a> ({size(bytes_)}): {SYSTEMS[kind]}</li>')
    rows.append('<li><a href="SHA256SUMS">SHA256SUMS</a>: their SHA-256 checksums '
                '(<code>sha256sum -c SHA256SUMS</code> checks them)</li>')
    parts["downloads"] = ('<section id="downloads" aria-labelledby="downloads-title">\n'
                          '<h2 id="downloads-title">Downloads</h2>\n<ul>\n'
                          + "\n".join(rows) + '\n</ul>\n</section>')

for name, content in parts.items():
    marker = f"<!-- site: {name} -->"
    if text.count(marker) != 1:
        sys.exit(f"write_site: {page} holds {text.count(marker)} markers '{marker}', not one")
    text = text.replace(marker, content)

with open(os.path.join(out, "invitro.html"), "w", encoding="utf-8") as f:
    f.write(text)
PY
}
