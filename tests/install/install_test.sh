#!/usr/bin/env bash
# The installed program: what lands in the prefix, that desktops accept its entry and
# description, and that the launcher starts it in a per-user folder from anywhere.
# Usage: install_test.sh CASE CMAKE CPACK BUILD_DIR
set -euo pipefail
version=$("$(dirname "$0")/../../tools/project-version")
case_name=$1
cmake=$2
cpack=$3
build=$(realpath "$4")
source_dir=$(realpath "$(dirname "$0")/../..")

tmp=$(mktemp -d)
pid=""
installed=""
# Waits for another install's lock rather than failing on it.
apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y)
finish() {
    # SIGTERM would save into the folder about to go, and a failed save leaves an error box on
    # the shared display for the next test: a test's leftover program is simply killed.
    if [[ -n "$pid" ]]; then
        kill -9 "$pid" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    fi
    if [[ -n "$installed" ]]; then "${apt[@]}" remove plomvex >/dev/null 2>&1 || true; fi
    rm -rf "$tmp"
}
trap finish EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "$*: skipped"; exit 77; }

# install PREFIX: the build's install rules into PREFIX.
install_into() {
    "$cmake" --install "$build" --prefix "$1" >/dev/null || fail "cmake --install into $1"
}

# start_launcher LAUNCHER FOLDER [env...]: starts the launcher from FOLDER with HOME in the
# temporary folder, sets $pid and $wid.
start_launcher() {
    local launcher=$1 folder=$2
    shift 2
    (cd "$folder" && exec env -u XDG_DATA_HOME HOME="$tmp/home" SDL_AUDIODRIVER=dummy "$@" "$launcher" \
        2>>"$tmp/stderr") &
    pid=$!
    wid=""
    for _ in $(seq 100); do
        wid=$(xdotool search --name "^Plomvex v${version//./\\.} 2019\$" 2>/dev/null | head -1 || true)
        [[ -n "$wid" ]] && break
        kill -0 "$pid" 2>/dev/null || fail "the program ended at once: $(cat "$tmp/stderr")"
        sleep 0.1
    done
    [[ -n "$wid" ]] || fail "the window did not appear"
    sleep 0.5
}

# The strip shows the dice pictures: without them it holds only the clear colour and the labels.
expect_dice_art() {
    local colours
    colours=$(import -window "$wid" png:- | convert png:- -crop 120x100+0+0 +repage -format '%k' info:)
    [[ $colours -gt 50 ]] || fail "the strip has $colours colours: no dice pictures"
}

# close_program: the close button's way (WM_DELETE_WINDOW); the program saves and ends with 0.
close_program() {
    wmctrl -i -c "$wid"
    local rc=0
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && fail "still running 10 s after the close request"
    wait "$pid" || rc=$?
    pid=""
    [[ $rc -eq 0 ]] || fail "exit code $rc"
}

# expect_home FOLDER ASSETS: the per-user folder links to the pictures, sound and translations in
# ASSETS and holds the settings.
expect_home() {
    local home=$1 assets=$2 name
    for name in image sound locale dice; do
        [[ $(readlink "$home/$name") == "$assets/$name" ]] ||
            fail "$home/$name links to '$(readlink "$home/$name")', not into $assets"
    done
    [[ -f "$home/data/cfg.px" ]] || fail "no settings file written in $home/data"
}

# build_package: the .deb from the build folder into $tmp/package; sets $deb.
build_package() {
    command -v dpkg-shlibdeps >/dev/null || skip "no dpkg-shlibdeps"
    "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/package" >"$tmp/cpack.log" 2>&1 ||
        fail "cpack: $(cat "$tmp/cpack.log")"
    deb=$(compgen -G "$tmp/package/plomvex_*.deb") || fail "no plomvex_*.deb"
}

# desktop_exec ENTRY: the command line that the desktop entry's main Exec key runs.
desktop_exec() {
    sed -n '/^\[Desktop Entry\]/,/^\[/s/^Exec=//p' "$1" | head -1
}

# translated LANGUAGE TEXT: TEXT as po/LANGUAGE.po translates it (empty when it does not).
translated() {
    msggrep --no-wrap -K -F -e "$2" "$source_dir/po/$1.po" |
        msgexec -i - sh -c '[ "$MSGEXEC_MSGID" = "$1" ] && cat' sh "$2" || true
}

# catalogue_languages: the code of every catalogue in po/.
catalogue_languages() {
    local po
    for po in "$source_dir"/po/*.po; do po=${po##*/}; echo "${po%.po}"; done
}

# expect_all_translated TEMPLATE: every text xgettext finds in TEMPLATE is translated by every
# catalogue, so that a text changed or added there without its translations fails here rather than
# leaving the menu or the software centre in English.
expect_all_translated() {
    local text language found=0
    while IFS= read -r -d '' text; do
        found=$((found + 1))
        for language in $(catalogue_languages); do
            [[ -n $(translated "$language" "$text") ]] || fail "po/$language.po does not translate '$text' of ${1##*/}"
        done
    done < <(xgettext --from-code=UTF-8 -o - "$1" | sed 's/charset=CHARSET/charset=UTF-8/' |
             msgexec -i - sh -c '[ -z "$MSGEXEC_MSGID" ] || printf "%s\0" "$MSGEXEC_MSGID"')
    [[ $found -gt 0 ]] || fail "xgettext found no text to translate in $1"
}

need_x() {
    [[ -n "${DISPLAY:-}" ]] || skip "no DISPLAY"
    local tool
    for tool in xdotool wmctrl import convert; do
        command -v "$tool" >/dev/null || skip "no $tool"
    done
}

case $case_name in
layout)
    # The runtime pieces and nothing else: no tests, tools or build leftovers, and the icon at
    # every size the build draws.
    prefix=$tmp/prefix
    install_into "$prefix"
    expected=(bin/plomvex libexec/plomvex/plomvex-window
              share/applications/plomvex.desktop share/metainfo/invalid.plomvex.Plomvex.metainfo.xml
              share/plomvex/image/0.png share/plomvex/image/curs.png share/plomvex/image/icon.png
              share/plomvex/image/hold.png share/plomvex/image/hold@2x.png
              share/plomvex/image/dice1/dice.gif share/plomvex/image/sprite/dice_a.gif
              share/plomvex/image/curs@2x.png share/plomvex/image/dice1/dice@2x.gif
              share/plomvex/image/sprite/dice_a@2x.gif
              share/plomvex/image/dice1/d4.gif share/plomvex/image/dice1/d4@2x.gif
              share/plomvex/image/dice1/d10.gif share/plomvex/image/dice1/d10@2x.gif
              share/plomvex/image/dice1/tens.gif share/plomvex/image/dice1/tens@2x.gif
              share/plomvex/image/dice1/fudge.gif share/plomvex/image/dice1/fudge@2x.gif
              share/plomvex/sound/001.ogg share/man/man6/plomvex.6.gz)
    for mo in "$build"/runtime/locale/*.mo; do expected+=("share/plomvex/locale/${mo##*/}"); done
    for kind in "$build"/runtime/dice/*.txt; do expected+=("share/plomvex/dice/${kind##*/}"); done
    while IFS= read -r icon; do expected+=("share/icons/$icon"); done < <(cd "$build/icons" && find hicolor -type f)
    [[ ${#expected[@]} -gt 10 ]] || fail "the build drew no icons"
    diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$prefix" && find . -type f -printf '%P\n' | sort) ||
        fail "installed files differ from the expected ones (< expected, > installed)"
    [[ -x "$prefix/bin/plomvex" && -x "$prefix/libexec/plomvex/plomvex-window" ]] || fail "not executable"
    # The manual page is compressed without a name or time stamp (gzip's flags and time bytes are
    # zero), so that the same sources give the same package.
    [[ $(od -An -t x1 -j 3 -N 5 "$prefix/share/man/man6/plomvex.6.gz" | tr -d ' \n') == 0000000000 ]] ||
        fail "plomvex.6.gz carries a name or time stamp"
    # man finds the page through the launcher's folder on the PATH, as for ~/.local/bin.
    if command -v man >/dev/null; then
        found=$(env -u MANPATH PATH="$prefix/bin:$PATH" man -w plomvex 2>&1 || true)
        [[ $found == "$prefix/share/man/man6/plomvex.6.gz" ]] || fail "man -w plomvex gives '$found'"
    fi
    echo "installed the runtime pieces only"
    ;;
desktop-entry)
    command -v desktop-file-validate >/dev/null || skip "no desktop-file-validate"
    prefix=$tmp/prefix
    install_into "$prefix"
    entry=$prefix/share/applications/plomvex.desktop
    desktop-file-validate "$entry" || fail "desktop-file-validate"
    grep -qx 'Exec=plomvex' "$entry" || fail "Exec is not plomvex"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    compgen -G "$prefix/share/icons/hicolor/*/apps/$icon.png" >/dev/null || fail "no icon named '$icon'"
    grep -qx 'Actions=roll-without-sound;' "$entry" || fail "no action to roll without sound"
    action=$(sed -n '/^\[Desktop Action roll-without-sound\]$/,/^\[/p' "$entry")
    grep -qx 'Name=Roll without sound' <<<"$action" || fail "the action's name: $action"
    grep -qx 'Exec=plomvex --mute' <<<"$action" || fail "the action's command: $action"
    # The menu speaks every language of the catalogues, with their own words.
    expect_all_translated "$source_dir/dist/plomvex.desktop"
    main=$(sed -n '/^\[Desktop Entry\]$/,/^\[Desktop Action/p' "$entry")
    for language in $(catalogue_languages); do
        for key in Name:Plomvex 'GenericName:Dice Roller' 'Comment:Roll dice for tabletop games'; do
            want=$(translated "$language" "${key#*:}")
            [[ -n $want ]] || fail "po/$language.po does not translate '${key#*:}'"
            grep -qxF "${key%%:*}[$language]=$want" <<<"$main" ||
                fail "the entry lacks ${key%%:*}[$language]=$want: $(grep "^${key%%:*}\[" <<<"$main" | xargs)"
        done
        want=$(translated "$language" 'Roll without sound')
        grep -qxF "Name[$language]=$want" <<<"$action" || fail "the action lacks Name[$language]=$want"
    done
    # The launcher hands its arguments on as they are, each one whole.
    mkdir -p "$tmp/home"
    launch() { env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME HOME="$tmp/home" "$prefix/bin/plomvex" "$@"; }
    [[ $(launch --version) == "plomvex $version" ]] || fail "the launcher's --version"
    # Answers in the terminal make nothing: no per-user folder for the version, the help, dice
    # or a mistake. Without that folder the dice still speak the language, from the shared one.
    [[ $(launch --seed 1 --roll 1d6+2) =~ ^1d6\+2:\ \[[1-6]\]\ \+\ 2\ =\ [3-8]$ ]] || fail "the launcher's --roll"
    launch --help >/dev/null
    launch --fairness 10 >/dev/null
    launch -t 1d6 >/dev/null
    echo 1d6 | launch --roll - >/dev/null
    launch hello 2>/dev/null || true
    [[ ! -e "$tmp/home/.local" ]] || fail "an answer in the terminal made $(find "$tmp/home" | tr '\n' ' ')"
    [[ $(LC_ALL= LANGUAGE= LANG=de_DE.UTF-8 launch --seed 1 --roll 1dCoin) =~ ^1dCoin:\ \[(Kopf|Zahl)\]$ ]] ||
        fail "dice beside the shared pictures not in the language: $(LC_ALL= LANG=de_DE.UTF-8 launch --seed 1 --roll 1dCoin)"
    rc=0
    err=$(launch --mute 'two  words $HOME' 2>&1) || rc=$?
    [[ $rc == 2 && $err == "plomvex: unexpected argument 'two  words \$HOME'; see 'plomvex --help'" ]] ||
        fail "the launcher did not pass its arguments on whole (exit $rc): $err"
    echo "desktop entry valid"
    ;;
terminal)
    # The terminal's commands through the launcher: from the player's folder, with nothing made,
    # the choices of the per-user folder read, and none of the window's libraries loaded.
    prefix=$tmp/prefix
    install_into "$prefix"
    mkdir -p "$tmp/home" "$tmp/elsewhere"
    launch() { (cd "$tmp/elsewhere" && env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u XDG_DATA_HOME LANG=C.UTF-8 \
                HOME="$tmp/home" "$prefix/bin/plomvex" "$@"); }
    [[ $(launch --version) == "plomvex $version" ]] || fail "the launcher's --version"
    [[ $(launch --roll 3d6 --seed 1) == "$("$build/plomvex" --roll 3d6 --seed 1)" ]] || fail "the launcher's --roll"
    [[ -z "$(ls -A "$tmp/home")" ]] || fail "a terminal command made $(cd "$tmp/home" && find . | tr '\n' ' ')"
    [[ -z "$(ls -A "$tmp/elsewhere")" ]] || fail "a terminal command wrote into the folder it was started from"
    # The language chosen in the menu, as the window keeps it.
    mkdir -p "$tmp/home/.local/share/plomvex/data"
    printf 'language=de\n' > "$tmp/home/.local/share/plomvex/data/options.txt"
    german=$(cd "$build/runtime" && env -u LC_ALL -u LC_MESSAGES LANG=de_DE.UTF-8 LANGUAGE=de "$build/plomvex" --help)
    [[ $(launch --help) == "$german" ]] || fail "--help through the launcher is not in the language chosen: $(launch --help | head -2)"
    [[ $german != "$(cd "$build/runtime" && LANGUAGE= LC_ALL=C "$build/plomvex" --help)" ]] || fail "no German --help to compare with"
    # Only the C library: a roll in a script costs what a small C program's start does.
    needed=$(readelf -d "$prefix/bin/plomvex" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' |
             grep -vxE 'libc\.so\.6|libm\.so\.6|ld-linux[-a-z0-9_.]*\.so\.[0-9]+' | tr '\n' ' ' || true)
    [[ -z $needed ]] || fail "the terminal's program loads $needed"
    # The window's program leaves SDL and the sound servers' libraries to its first roll heard.
    if readelf -d "$prefix/libexec/plomvex/plomvex-window" | grep -E 'NEEDED.*(SDL|asound|pulse)'; then
        fail "the window's program loads the sound libraries before its first frame"
    fi
    echo "the terminal's commands through the launcher made nothing and loaded only the C library"
    ;;
metainfo)
    command -v appstreamcli >/dev/null || skip "no appstreamcli"
    prefix=$tmp/prefix
    install_into "$prefix"
    # The tree, so that the desktop entry the description names must be there too.
    appstreamcli validate-tree --no-net "$prefix" || fail "appstreamcli validate-tree"
    description=$prefix/share/metainfo/invalid.plomvex.Plomvex.metainfo.xml
    expect_all_translated "$source_dir/dist/invalid.plomvex.Plomvex.metainfo.xml"
    for language in $(catalogue_languages); do
        for element in name:Plomvex 'summary:Roll dice for tabletop games'; do
            want=$(translated "$language" "${element#*:}")
            grep -qF "<${element%%:*} xml:lang=\"$language\">$want</${element%%:*}>" "$description" ||
                fail "the description lacks the $language ${element%%:*} '$want'"
        done
    done
    echo "metainfo valid"
    ;;
package)
    build_package
    [[ $(dpkg-deb -f "$deb" Section) == games ]] || fail "section $(dpkg-deb -f "$deb" Section)"
    # The libraries come from dpkg-shlibdeps; what is only loaded while running is named by hand.
    depends=$(dpkg-deb -f "$deb" Depends)
    names=$(dpkg-deb -f "$deb" Depends Recommends | sed 's/^[^:]*://' | tr ',|' '\n\n' | awk '{print $1}')
    for pkg in libqt6widgets6 libsdl2-2.0-0 libvorbisfile3 libgif7 libpng16-16 qt6-qpa-plugins fonts-dejavu-core \
               qt6-wayland; do
        grep -qx -- "$pkg" <<<"$names" || fail "neither Depends nor Recommends names $pkg: $names"
    done
    [[ -z $(dpkg-deb -f "$deb" Homepage) ]] || fail "a homepage that does not exist: $(dpkg-deb -f "$deb" Homepage)"

    # Debian's places for games, and nothing in the places of a user's own prefix.
    dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||' > "$tmp/contents"
    # The pictures for dense screens travel beside the ordinary ones.
    for path in usr/games/plomvex usr/lib/games/plomvex/plomvex-window usr/share/games/plomvex/image/dice1/dice.gif \
                usr/share/games/plomvex/image/dice1/dice@2x.gif usr/share/games/plomvex/image/sprite/dice_a@2x.gif \
                usr/share/games/plomvex/image/curs@2x.png usr/share/games/plomvex/image/hold@2x.png \
                usr/share/games/plomvex/sound/001.ogg usr/share/games/plomvex/locale/de.mo usr/share/man/man6/plomvex.6.gz \
                usr/share/games/plomvex/dice/Fate.txt \
                usr/share/doc/plomvex/copyright usr/share/doc/plomvex/changelog.gz; do
        grep -qx -- "$path" "$tmp/contents" || fail "no /$path in the package"
    done
    if grep -E '^usr/(bin|libexec|share/plomvex)/' "$tmp/contents"; then fail "user-prefix places in the package"; fi

    # The changelog's newest entry is this version, signed by the package's maintainer.
    dpkg-deb -x "$deb" "$tmp/root"
    zcat "$tmp/root/usr/share/doc/plomvex/changelog.gz" > "$tmp/changelog"
    for field in Version Maintainer; do
        from_changelog=$(dpkg-parsechangelog -l "$tmp/changelog" -S "$field")
        [[ $from_changelog == "$(dpkg-deb -f "$deb" "$field")" ]] ||
            fail "changelog $field '$from_changelog', package '$(dpkg-deb -f "$deb" "$field")'"
    done

    # Debian's own checker: no error and no warning; informational tags may stay.
    if command -v lintian >/dev/null; then
        lintian --fail-on error,warning "$deb" >"$tmp/lintian.log" 2>&1 ||
            fail "lintian: $(grep -v '^running with root' "$tmp/lintian.log")"
        lintian_note="lintian: no error, no warning"
    else
        lintian_note="no lintian, not checked"
    fi
    echo "package $(basename "$deb"), $lintian_note: $depends"
    ;;
package-launcher)
    # The package's tree, started the way the desktop's menu does: its entry's Exec, found on a
    # PATH that holds the package's games folder, as a Debian login's PATH holds /usr/games.
    need_x
    build_package
    dpkg-deb -x "$deb" "$tmp/root"
    command=$(desktop_exec "$tmp/root/usr/share/applications/plomvex.desktop")
    [[ -n $command ]] || fail "the desktop entry has no Exec"
    mkdir -p "$tmp/home" "$tmp/elsewhere"
    start_launcher "$command" "$tmp/elsewhere" PATH="$tmp/root/usr/games:$PATH"
    [[ $(readlink "/proc/$pid/exe") == "$tmp/root/usr/lib/games/plomvex/plomvex-window" ]] ||
        fail "runs $(readlink "/proc/$pid/exe")"
    expect_dice_art
    close_program
    expect_home "$tmp/home/.local/share/plomvex" "$tmp/root/usr/share/games/plomvex"
    echo "the package's launcher found its program and pictures in Debian's places for games"
    ;;
apt)
    # What a user does: apt installs the package, the menu entry starts it, apt removes it. It
    # changes the machine, so it runs only as root and leaves an installed plomvex alone.
    need_x
    [[ $(id -u) -eq 0 ]] || skip "not root"
    command -v apt-get >/dev/null || skip "no apt-get"
    if dpkg-query -W -f='${Status}' plomvex 2>/dev/null | grep -q 'ok installed'; then
        skip "plomvex is installed on this machine already"
    fi
    build_package
    installed=yes
    "${apt[@]}" install --no-install-recommends "$deb" >"$tmp/apt.log" 2>&1 || fail "apt-get install: $(cat "$tmp/apt.log")"
    found=$(env -u MANPATH man -w plomvex 2>&1 || true)
    [[ $found == /usr/share/man/man6/plomvex.6.gz ]] || fail "man -w plomvex gives '$found'"

    # Debian's login PATH, which holds /usr/games.
    command=$(desktop_exec /usr/share/applications/plomvex.desktop)
    mkdir -p "$tmp/home" "$tmp/elsewhere"
    start_launcher "$command" "$tmp/elsewhere" PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games
    [[ $(readlink "/proc/$pid/exe") == /usr/lib/games/plomvex/plomvex-window ]] || fail "runs $(readlink "/proc/$pid/exe")"
    expect_dice_art
    close_program
    expect_home "$tmp/home/.local/share/plomvex" /usr/share/games/plomvex

    "${apt[@]}" remove plomvex >"$tmp/apt.log" 2>&1 || fail "apt-get remove: $(cat "$tmp/apt.log")"
    installed=""
    for path in /usr/games/plomvex /usr/lib/games/plomvex /usr/share/games/plomvex /usr/share/applications/plomvex.desktop; do
        [[ ! -e $path ]] || fail "$path is left after the removal"
    done
    echo "installed with apt, started from its menu entry, removed"
    ;;
launcher)
    need_x
    mkdir -p "$tmp/home" "$tmp/elsewhere"
    install_into "$tmp/old"
    home=$tmp/home/.local/share/plomvex

    # A first start from some other folder makes the per-user folder; closing saves into it.
    start_launcher "$tmp/old/bin/plomvex" "$tmp/elsewhere"
    [[ $(readlink "/proc/$pid/cwd") == "$home" ]] || fail "runs in $(readlink "/proc/$pid/cwd"), not $home"
    expect_dice_art
    close_program
    expect_home "$home" "$tmp/old/share/plomvex"
    [[ $(od -An -c "$home/data/cfg.px" | tr -d ' \n') == '0\r\n1\r\n'* ]] || fail "saved $(od -c "$home/data/cfg.px")"
    [[ -z "$(ls -A "$tmp/elsewhere")" ]] || fail "wrote into the folder it was started from"

    # The prefix moves (an upgrade to another place, a relocated tree): the old links dangle and
    # are pointed at the new place, while the user's settings stay as they are.
    mv "$tmp/old" "$tmp/new"
    printf '7\r\n3\r\n40\r\n50\r\n' > "$home/data/cfg.px"
    start_launcher "$tmp/new/bin/plomvex" "$tmp/elsewhere"
    expect_dice_art
    close_program
    expect_home "$home" "$tmp/new/share/plomvex"
    [[ $(od -An -c "$home/data/cfg.px" | tr -d ' \n') == '7\r\n3\r\n'* ]] ||
        fail "the settings were not kept: $(od -c "$home/data/cfg.px")"
    echo "started from elsewhere, saved, and found a moved install"
    ;;
hostile-paths)
    need_x
    # Paths that a shell would split, expand or run if they reached one unquoted: one that parses
    # as commands, so that running it would leave a file behind, and one with unbalanced quotes.
    mkdir -p "$tmp/home"
    n=0
    for evil in 'a b $(touch pwned) `touch pwned` ;touch pwned; *' "it's \"odd\" \\ & | <"; do
        n=$((n + 1))
        mkdir "$tmp/cwd$n $evil"
        # Moved there after installing: cmake itself cannot install into every such path.
        prefix="$tmp/prefix$n $evil"
        install_into "$tmp/prefix"
        mv "$tmp/prefix" "$prefix"
        data_home="$tmp/data$n $evil"
        start_launcher "$prefix/bin/plomvex" "$tmp/cwd$n $evil" XDG_DATA_HOME="$data_home"
        expect_dice_art
        close_program
        expect_home "$data_home/plomvex" "$prefix/share/plomvex"
    done
    [[ ! -e "$tmp/home/.local" ]] || fail "used ~/.local/share although XDG_DATA_HOME was set"
    found=$(find "$tmp" -name 'pwned*')
    [[ -z "$found" ]] || fail "a command from a path was run: $found"
    echo "paths with shell syntax stayed paths"
    ;;
*)
    fail "unknown case $case_name"
    ;;
esac
