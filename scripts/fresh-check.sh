#!/usr/bin/env bash
# scripts/fresh-check.sh [--dir DIR] [--only root|user] [--cores N] [--new-base] [--repo REPO]
# Proves the README's two commands on a fresh Debian 12 without touching this
# machine's system. It builds a minimal Debian 12 root with debootstrap, from
# the package mirror this machine uses (installing debootstrap here first if
# it is missing: the one thing it installs on this machine). Then, in a fresh
# copy of that root each, with a clean clone of REPO's HEAD (default: this
# checkout) and this machine's certificate authorities copied in, it runs
#   as root, with no sudo there:   scripts/test.sh, then the play command
#   as a normal user with sudo:    the play command, then scripts/test.sh
# where the play command is run headless both ways: scripts/play.sh with no
# display (its one-line message and exit 1) and scripts/play.sh --autoplay
# --headless (the whole game). For each it prints how long it took, what it
# installed, and what it wrote outside the checkout and the browser cache.
#   --dir DIR    where the roots and the logs go (default: build-fresh-check)
#   --only WHO   only the root run or only the user run
#   --cores N    run the commands on N cores (as a smaller machine would)
#   --new-base   build the base root again (it is kept and reused otherwise)
# Runs as root: it enters the roots with pivot_root in a mount and PID
# namespace of their own, where it mounts /proc, /sys, /dev and /dev/shm;
# those mounts end with the namespace, and this machine never sees them.
# Not part of the test command. About 20 to 30 minutes on 15 cores.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

dir="$BW_ROOT/build-fresh-check"; only=""; cores=""; new_base=0; repo="$BW_ROOT"
need() { [ $# -ge 2 ] || { echo "fresh-check.sh: $1 needs a value (try --help)" >&2; exit 2; }; }
while [ $# -gt 0 ]; do
  case "$1" in
    --dir) need "$@"; dir="$2"; shift ;;
    --only) need "$@"; only="$2"; shift
      case "$only" in root|user) ;; *) echo "fresh-check.sh: --only root or --only user" >&2; exit 2 ;; esac ;;
    --cores) need "$@"; cores="$2"; shift
      [[ "$cores" =~ ^[1-9][0-9]*$ ]] || { echo "fresh-check.sh: --cores takes a number" >&2; exit 2; } ;;
    --new-base) new_base=1 ;;
    --repo) need "$@"; repo="$2"; shift ;;
    -h|--help) bw_usage; exit 0 ;;
    *) echo "fresh-check.sh: unknown option $1 (try --help)" >&2; exit 2 ;;
  esac
  shift
done
[ "$(id -u)" -eq 0 ] || { echo "fresh-check.sh: run it as root: it builds roots with debootstrap and enters them" >&2; exit 1; }
git -C "$repo" rev-parse --verify -q HEAD >/dev/null || { echo "fresh-check.sh: $repo is not a git checkout" >&2; exit 1; }
mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"
say() { echo "fresh-check: $*"; }
mins() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }
bw_apt_install debootstrap

# ---- entering a root -------------------------------------------------------------
# A root must never be deleted while something is mounted in it; mounts made by
# in_root live only in its own namespace, but check all the same.
guard_unmounted() {
  if awk -v r="$1" '$2 == r || index($2, r "/") == 1' /proc/self/mounts | grep -q .; then
    echo "fresh-check.sh: something is mounted under $1 on this machine; not touching it" >&2
    exit 1
  fi
}

# in_root ROOT USER COMMAND: runs COMMAND with bash in ROOT as USER (root or a
# user name), in a clean login-like environment, in new mount and PID
# namespaces. The exit status is COMMAND's.
in_root() {
  local root="$1" user="$2" cmd="$3" home=/root path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
  [ "$user" = root ] || { home="/home/$user"; path=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games; }
  local taskset=()
  [ -n "$cores" ] && taskset=(taskset -c "0-$((cores - 1))")
  "${taskset[@]}" unshare --mount --pid --fork --propagation private \
    bash -c "$BW_ENTER" _ "$root" "$user" "$home" "$path" "$cmd" "$BW_INSIDE" </dev/null
}
# In the new namespaces, on this machine's tools: the mounts, then into the root.
# pivot_root, not a bare chroot: a process in a chroot may not make user
# namespaces, and Chromium's sandbox needs them for a normal user.
BW_ENTER='
  set -e
  r="$1"; user="$2"; home="$3"; path="$4"; cmd="$5"; inside="$6"
  mount --bind "$r" "$r"
  mount -t proc proc "$r/proc"
  mount -t sysfs -o ro sysfs "$r/sys"
  mount -t tmpfs -o mode=755,nosuid tmpfs "$r/dev"
  for d in null zero full random urandom tty; do touch "$r/dev/$d"; mount --bind "/dev/$d" "$r/dev/$d"; done
  mkdir "$r/dev/pts" "$r/dev/shm"
  mount -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts "$r/dev/pts"
  ln -s pts/ptmx "$r/dev/ptmx"
  mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$r/dev/shm"
  ln -s /proc/self/fd "$r/dev/fd"
  ln -s /proc/self/fd/0 "$r/dev/stdin"; ln -s /proc/self/fd/1 "$r/dev/stdout"; ln -s /proc/self/fd/2 "$r/dev/stderr"
  cd "$r"; mkdir -p .old-root; pivot_root . .old-root
  exec /usr/sbin/chroot . /bin/bash -c "$inside" _ "$user" "$home" "$path" "$cmd"
'
# In the root, on its own tools: let go of this machine, become the user, run.
BW_INSIDE='
  umount -l /.old-root && rmdir /.old-root
  user="$1"; home="$2"; path="$3"; cmd="$4"
  as=()
  [ "$user" = root ] || as=(setpriv --reuid="$user" --regid="$user" --init-groups)
  cd "$home"
  exec "${as[@]}" env -i HOME="$home" USER="$user" LOGNAME="$user" SHELL=/bin/bash PATH="$path" TERM=dumb \
    bash -c "$cmd"
'

# ---- the mirror this machine uses ----------------------------------------------
# The URI that serves SUITE among this machine's deb entries (deb822 or one-line).
mirror_of() {
  local suite="$1" f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk -v s="$suite" 'BEGIN { RS=""; FS="\n" } {
        deb = 0; uri = ""; hit = 0
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^Types:/ && $i ~ /[ \t]deb([ \t]|$)/) deb = 1
          if ($i ~ /^URIs:/) { split($i, u, /[ \t]+/); uri = u[2] }
          if ($i ~ /^Suites:/) { n = split($i, w, /[ \t]+/); for (j = 2; j <= n; j++) if (w[j] == s) hit = 1 }
          if ($i ~ /^Enabled:[ \t]*no/) deb = 0
        }
        if (deb && hit && uri != "") print uri
      }' "$f"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk -v s="$suite" '$1 == "deb" { i = 2; if ($2 ~ /^\[/) while (i <= NF && $i !~ /\]$/) i++; if ($2 ~ /^\[/) i++
        if ($(i + 1) == s) print $i }' "$f"
  done
}
mirror="$(mirror_of bookworm | head -1)"; mirror="${mirror:-http://deb.debian.org/debian}"
security="$(mirror_of bookworm-security | head -1)"; security="${security:-http://deb.debian.org/debian-security}"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

# ---- the base root: minbase Debian 12, as a fresh system has it ------------------
base="$dir/base"
if [ "$new_base" = 1 ] || [ ! -f "$dir/base.done" ]; then
  rm -f "$dir/base.done"
  guard_unmounted "$base"
  rm -rf "$base" "$base.tmp"
  say "building a minimal Debian 12 root from $mirror (debootstrap --variant=minbase)"
  t0=$(date +%s)
  # In a mount namespace of its own: the /proc and /sys that debootstrap mounts
  # in the new root are never seen here, and go even if it is stopped.
  unshare --mount --propagation private \
    debootstrap --variant=minbase --keyring="$keyring" bookworm "$base.tmp" "$mirror" > "$dir/debootstrap.log" 2>&1 \
    || { tail -20 "$dir/debootstrap.log"; exit 1; }
  # The sources a fresh Debian 12 has (as its images ship them), on this machine's mirror.
  rm -f "$base.tmp/etc/apt/sources.list"
  cat > "$base.tmp/etc/apt/sources.list.d/debian.sources" <<EOF
Types: deb
URIs: $mirror
Suites: bookworm bookworm-updates
Components: main
Signed-By: $keyring

Types: deb
URIs: $security
Suites: bookworm-security
Components: main
Signed-By: $keyring
EOF
  # This machine's name service and certificate authorities, so that apt and
  # anything else reach the registries as they do here.
  cp -L /etc/resolv.conf "$base.tmp/etc/resolv.conf"
  cp -L /etc/hosts "$base.tmp/etc/hosts"  # with this machine's name, which the roots share
  mkdir -p "$base.tmp/etc/ssl/certs" "$base.tmp/usr/local/share/ca-certificates"
  [ -f /etc/ssl/certs/ca-certificates.crt ] && cp -L /etc/ssl/certs/ca-certificates.crt "$base.tmp/etc/ssl/certs/"
  for c in /usr/local/share/ca-certificates/*.crt; do [ -f "$c" ] && cp -L "$c" "$base.tmp/usr/local/share/ca-certificates/"; done
  rm -rf "$base.tmp/var/cache/apt/archives/"*.deb
  mv "$base.tmp" "$base"
  touch "$dir/base.done"
  say "base root built in $(mins $(($(date +%s) - t0))) ($(du -sh "$base" | cut -f1))"
else
  say "reusing the base root $base (built $(date -r "$dir/base.done" '+%F %H:%M'); --new-base builds it again)"
fi

# ---- one run: a fresh root, the commands, what they did -------------------------
summary=()
run() {  # run WHO COMMAND-LIST...: WHO is root or user
  local who="$1"; shift
  local root="$dir/root-$who" user=root home=/root
  [ "$who" = user ] && { user=player; home=/home/player; }
  guard_unmounted "$root"
  rm -rf "$root"
  say "$who: a fresh copy of the base root in $root"
  cp -a "$base" "$root"
  if [ "$who" = user ]; then
    in_root "$root" root "useradd -m -s /bin/bash $user && apt-get update -qq && \
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends sudo >/dev/null && \
      echo '$user ALL=(ALL:ALL) NOPASSWD: ALL' > /etc/sudoers.d/$user && chmod 440 /etc/sudoers.d/$user" \
      > "$dir/$who-setup.log" 2>&1 || { cat "$dir/$who-setup.log"; exit 1; }
    say "$who: user $user, with sudo (installed for this run, before the commands)"
  else
    in_root "$root" root "! command -v sudo" >/dev/null || { say "root: the base root has sudo"; exit 1; }
    say "$who: as root, and there is no sudo"
  fi
  local uid
  uid="$(awk -F: -v u="$user" '$1 == u { print $3 ":" $4 }' "$root/etc/passwd")"
  git clone -q --no-hardlinks "$repo" "$root$home/ballworks"
  say "$who: clone of $repo at $(git -C "$root$home/ballworks" log -1 --format='%h %s' | cut -c1-70)"
  chown -R "$uid" "$root$home/ballworks"

  local step=0 label expect cmd
  for spec in "$@"; do
    step=$((step + 1))
    label="${spec%%|*}"; expect="${spec#*|}"; expect="${expect%%|*}"; cmd="${spec##*|}"
    local log="$dir/$who-$step.log" stamp="$root/.fresh-check-stamp"
    local before after new sources_before sources_after t0 secs rc asked
    before="$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Package}\n' | sort)"
    sources_before="$(ls "$root/etc/apt/sources.list.d")"
    touch "$stamp"; sleep 1
    t0=$(date +%s)
    set +e
    in_root "$root" "$user" "cd ~/ballworks && $cmd" > "$log" 2>&1
    rc=$?
    set -e
    secs=$(($(date +%s) - t0))
    after="$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Package}\n' | sort)"
    new="$(comm -13 <(echo "$before") <(echo "$after") | grep -c . || true)"
    sources_after="$(ls "$root/etc/apt/sources.list.d")"
    asked="$(sed -n 's/^Installing with apt-get ([^)]*), with what they need: //p' "$log" | tr '\n' ' ')"
    local verdict=ok
    [ "$rc" = "$expect" ] || verdict=FAILED
    say "$who: $label: $verdict, exit $rc, $(mins "$secs")"
    say "$who:   installed $new packages${asked:+ (asked for: ${asked% })}"
    local added
    added="$(comm -13 <(echo "$sources_before") <(echo "$sources_after") | sed 's|^|/etc/apt/sources.list.d/|' | tr '\n' ' ')"
    [ -n "$added" ] && say "$who:   added the apt source file ${added% }"
    # Written outside the checkout, the browser cache and what apt and dpkg keep.
    local strays
    strays="$(cd "$root" && {
      find . -xdev \( -path ./proc -o -path ./sys -o -path ./dev -o -path ./run \
        -o -path ./usr -o -path ./var/lib -o -path ./var/log \
        -o -path ./var/cache/apt -o -path ./var/cache/debconf -o -path ./var/cache/ldconfig \
        -o -path ./var/cache/fontconfig -o -path ./var/cache/man -o -path ./etc \
        -o -path ".$home/ballworks" -o -path ".$home/.cache/ballworks-web" -o -path ./.fresh-check-stamp \) -prune \
        -o -newer .fresh-check-stamp ! -type d -print
      find ./usr/local -xdev -newer .fresh-check-stamp ! -type d -print; } | sed 's|^\.||' | head -20)"
    if [ -n "$(echo "$strays" | grep .)" ]; then
      say "$who:   wrote outside the checkout and the cache:"
      echo "$strays" | grep . | sed 's/^/                  /'
    else
      say "$who:   wrote nothing outside the checkout and ~/.cache/ballworks-web, but through apt"
    fi
    grep -E '^(ballworks: no display|level [0-9]|[0-9]+% tests passed|# (pass|fail) )' "$log" | sed "s/^/fresh-check: $who:   | /" || true
    if [ "$verdict" != ok ]; then
      say "$who:   the end of its output ($log):"
      tail -30 "$log" | sed 's/^/    /'
    fi
    summary+=("$(printf '%-5s %-44s %-7s %8s %5s packages' "$who" "$label" "$verdict" "$(mins "$secs")" "$new")")
    rm -f "$stamp"
  done
}

play_none='scripts/play.sh, no display|1|scripts/play.sh'
play_auto='scripts/play.sh --autoplay --headless|0|scripts/play.sh --autoplay --headless'
test_all='scripts/test.sh|0|scripts/test.sh'
say "$(nproc) cores here${cores:+, the commands on $cores}; logs in $dir"
[ "$only" = user ] || run root "$test_all" "$play_none" "$play_auto"
[ "$only" = root ] || run user "$play_none" "$play_auto" "$test_all"

echo
say "summary (Debian 12 minbase root, ${cores:-$(nproc)} cores):"
printf '  %s\n' "${summary[@]}"
if printf '%s\n' "${summary[@]}" | grep -q FAILED; then
  say "FAILED"
  exit 1
fi
say "all passed"
