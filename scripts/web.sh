#!/usr/bin/env bash
# Builds the browser version of the game into build-web/: index.html, index.js, index.wasm and
# index.data (the four data archives). Installs what is missing (Debian 12's emscripten and
# chromium, for the browser test), builds the desktop game first when its data archives are not
# there yet, then SDL2, SDL2_mixer, libmodplug and zlib for WebAssembly from Debian's own source
# packages (emscripten's ports would be fetched from the internet), cached under build-web/deps
# so that a second build only compiles what changed.
#   scripts/web.sh           build (or bring up to date) build-web/
#   scripts/web.sh serve     the same, then serve it on http://localhost:8000/
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
web=$top/build-web
deps=$web/deps
prefix=$deps/prefix
jobs=$(($(nproc) < 2 ? 1 : 2))

. scripts/packages.sh
need_packages emscripten chromium nodejs cmake xz-utils bzip2

[ -f data/gfx.mxa ] || scripts/setup.sh build

# Debian's emscripten runs Debian's node modules (acorn); a node from elsewhere does not look there
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# --- the sources, from the machine's own Debian mirrors, through an apt folder of our own:
# deb-src lines made from the binary sources at run time, so no mirror is named here.
fetch_sources() {
  local apt=$deps/apt
  mkdir -p "$apt/etc/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial" "$deps/src"
  : >"$apt/etc/sources.list"
  local found=0 f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt/etc/sources.list.d/$(basename "$f")"
    found=1
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >"$apt/etc/sources.list"
    [ -s "$apt/etc/sources.list" ] && found=1
  fi
  ((found)) || { echo "web.sh: no apt sources to derive source packages from" >&2; exit 1; }
  local o=(-o "Dir::Etc::sourcelist=$apt/etc/sources.list" -o "Dir::Etc::sourceparts=$apt/etc/sources.list.d"
           -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o "APT::Sandbox::User=root")
  apt-get "${o[@]}" update -qq
  local pkg
  (cd "$deps/src" && for pkg in libsdl2 libsdl2-mixer libmodplug zlib; do
     # a security update's source may not be published where its binary is: fall back to the release's
     apt-get "${o[@]}" source -qq --download-only "$pkg" 2>/dev/null ||
       apt-get "${o[@]}" source -qq --download-only "$pkg/$(. /etc/os-release && echo "$VERSION_CODENAME")"
   done)
}

unpack() {  # unpack <glob of the original tarball> -> prints the folder it made
  local tarball
  tarball=$(ls "$deps"/src/$1 | tail -1)
  local dir
  dir=$(tar tf "$tarball" | head -1 | cut -d/ -f1)
  rm -rf "${deps:?}/src/$dir"
  tar xf "$tarball" -C "$deps/src"
  echo "$deps/src/$dir"
}

# compile_each <lib> <flags...> -- <sources...>: two compilers at a time, then one archive
compile_each() {
  local lib=$1
  shift
  local flags=()
  while [ "$1" != "--" ]; do flags+=("$1"); shift; done
  shift
  local objs=$deps/obj/$lib
  rm -rf "$objs"
  mkdir -p "$objs" "$prefix/lib"
  printf '%s\n' "$@" | xargs -P "$jobs" -I{} sh -c 'emcc "$@" -c "{}" -o "'"$objs"'/$(echo "{}" | md5sum | cut -c1-12).o"' _ "${flags[@]}"
  rm -f "$prefix/lib/$lib.a"
  emar rcs "$prefix/lib/$lib.a" "$objs"/*.o
}

build_zlib() {
  local s
  s=$(unpack 'zlib_*.orig.tar.*')
  compile_each libz -O2 -DHAVE_UNISTD_H -DHAVE_STDARG_H -- "$s"/{adler32,compress,crc32,deflate,gzclose,gzlib,gzread,gzwrite,infback,inffast,inflate,inftrees,trees,uncompr,zutil}.c
  mkdir -p "$prefix/include"
  cp "$s"/zlib.h "$s"/zconf.h "$prefix/include/"
}

build_modplug() {
  local s
  s=$(unpack 'libmodplug_*.orig.tar.*')
  cat >"$s/src/config.h" <<'EOF'
#define HAVE_INTTYPES_H 1
#define HAVE_STDINT_H 1
#define HAVE_STDLIB_H 1
#define HAVE_STRING_H 1
#define HAVE_UNISTD_H 1
#define HAVE_MALLOC_H 1
#define HAVE_SINF 1
#define HAVE_SETENV 1
EOF
  compile_each libmodplug -O2 -DHAVE_CONFIG_H -DMODPLUG_STATIC -I"$s/src" -I"$s/src/libmodplug" -w -- "$s"/src/*.cpp
  mkdir -p "$prefix/include/libmodplug"
  cp "$s/src/modplug.h" "$s"/src/libmodplug/{it_defs.h,sndfile.h,stdafx.h} "$prefix/include/libmodplug/"
}

# SDL's own configuration for this platform (include/SDL_config_emscripten.h, which SDL_config.h
# picks) names the drivers; these are their sources. No configure step: its hundreds of probes,
# each a compile and a link through emcc, would cost more than the library itself.
build_sdl2() {
  local s
  s=$(unpack 'libsdl2_*.orig.tar.*')
  local d=$s/src sources=()
  shopt -s nullglob
  sources=("$d"/*.c "$d"/{atomic,audio,cpuinfo,dynapi,events,file,joystick,libm,locale,misc,power,render,sensor,stdlib,thread,timer,video}/*.c
           "$d"/audio/{disk,dummy,emscripten}/*.c "$d"/filesystem/emscripten/*.c "$d"/haptic/SDL_haptic.c "$d"/haptic/dummy/*.c
           "$d"/hidapi/SDL_hidapi.c "$d"/joystick/emscripten/*.c "$d"/loadso/dlopen/*.c "$d"/locale/emscripten/*.c
           "$d"/misc/emscripten/*.c "$d"/power/emscripten/*.c "$d"/render/{opengles2,software}/*.c "$d"/sensor/dummy/*.c
           "$d"/thread/generic/*.c "$d"/timer/unix/*.c "$d"/video/{emscripten,yuv2rgb}/*.c)
  shopt -u nullglob
  # SDL takes an axis's first report for its rest position, and the browser's pad driver reports
  # an axis only when it moves: each stick's first push was taken for its rest, and lost. A pad
  # just opened has every axis reported where it stands on its first update.
  local pad=$d/joystick/emscripten/SDL_sysjoystick.c
  sed -i 's|^    item->joystick = joystick;$|&\n    for (int a = 0; a < item->naxes; a++) item->axis[a] = 2.0; /* beyond any axis: all differ */\n    item->timestamp = -1;|' "$pad"
  grep -q 'item->axis\[a\] = 2.0' "$pad" || { echo "web.sh: SDL's pad driver is not as expected: $pad" >&2; exit 1; }
  # The canvas's own pixels are the screen's, whatever its density: every window is high-DPI here,
  # its drawable is the canvas as sized, and while the page's CSS sizes the canvas a size asked of
  # the window leaves it be. Sized from the window's width in whole CSS pixels (853 for 853.34)
  # times a ratio of 1.5, it lost a device pixel, and the whole-number scale then dropped a step.
  local video=$d/video/emscripten/SDL_emscriptenvideo.c
  sed -i -e 's|^    wdata->canvas_id = SDL_strdup("#canvas");$|&\n    window->flags \|= SDL_WINDOW_ALLOW_HIGHDPI;|' \
         -e 's|^        \*w = window->w \* data->pixel_ratio;$|        emscripten_get_canvas_element_size(data->canvas_id, w, h);|' \
         -e '/^        \*h = window->h \* data->pixel_ratio;$/d' \
         -e '/^static void Emscripten_SetWindowSize/,/^}/ s|^    if (window->driverdata) {$|    if (window->driverdata \&\& !((SDL_WindowData *) window->driverdata)->external_size) {|' "$video"
  grep -q 'flags |= SDL_WINDOW_ALLOW_HIGHDPI' "$video" && grep -q 'get_canvas_element_size(data->canvas_id, w, h)' "$video" &&
    grep -q 'driverdata)->external_size) {' "$video" || { echo "web.sh: SDL's browser video driver is not as expected: $video" >&2; exit 1; }
  compile_each libSDL2 -O2 -I"$s/include" -I"$d" -w -- "${sources[@]}"
  mkdir -p "$prefix/include/SDL2"
  cp "$s"/include/*.h "$prefix/include/SDL2/"
}

# The game plays its modules through libmodplug itself and takes only the mixer's channels and
# WAV effects from SDL_mixer: none of its music decoders are built.
build_sdl2_mixer() {
  local s
  s=$(unpack 'libsdl2-mixer_*.orig.tar.*')
  compile_each libSDL2_mixer -O2 -I"$prefix/include/SDL2" -I"$s/include" -I"$s/src" -I"$s/src/codecs" -DMUSIC_WAV -w -- \
    "$s"/src/{mixer,music,utils,effects_internal,effect_position,effect_stereoreverse}.c \
    "$s"/src/codecs/{load_aiff,load_voc,music_wav,mp3utils}.c
  cp "$s/include/SDL_mixer.h" "$prefix/include/SDL2/"
}

# The libraries are made once; a change of emscripten or of this script makes them again.
stamp_of() { { emcc --version | sed -n 1p; sed -n '/^build_zlib/,/^# --- the game/p' "$0"; } | md5sum | cut -c1-16; }
stamp=$prefix/.built-$(stamp_of)
if [ ! -f "$stamp" ]; then
  rm -rf "$prefix" "$deps/obj"
  fetch_sources
  build_zlib
  build_modplug
  build_sdl2
  build_sdl2_mixer
  touch "$stamp"
fi

# --- the game
emcmake cmake -S . -B "$web" -DCMAKE_BUILD_TYPE=Release -DGLUTTO_WEB_DEPS="$prefix" >/dev/null
cmake --build "$web" -j"$jobs"
echo "web.sh: $web/index.html"

if [ "${1:-}" = serve ]; then
  cd "$web" && exec python3 -m http.server --bind 127.0.0.1 8000
fi
