#!/usr/bin/env bash
# scripts/fresh-check.sh [--dir DIR] [--only root|user] [--side-by-side] [--cores N] [--new-base] [--repo REPO]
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
# installed, and every path of the whole root that it wrote, changed or
# removed outside the checkout and ~/.cache/ballworks-web, but for what apt
# and dpkg did (the packages' files and what their scripts wrote while dpkg
# ran, told apart by the time of each change) and apt's and dpkg's own state;
# any such path fails the run. After both runs, the browser sites the two
# built must be the same files, byte for byte.
#   --dir DIR        where the roots and the logs go (default: build-fresh-check)
#   --only WHO       only the root run or only the user run
#   --side-by-side   the root run and the user run at the same time
#   --cores N        run the commands on N cores (as a smaller machine would);
#                    side by side, each run on N cores of its own
#   --new-base       build the base root again (it is kept and reused otherwise)
# Runs as root: it enters the roots with pivot_root in a mount and PID
# namespace of their own, where it mounts /proc, /sys, /dev and /dev/shm;
# those mounts end with the namespace, and this machine never sees them.
# Not part of the test command. It ends with the real time it took.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

dir="$BW_ROOT/build-fresh-check"; only=""; cores=""; new_base=0; repo="$BW_ROOT"; side=0; first_core=0
need() { [ $# -ge 2 ] || { echo "fresh-check.sh: $1 needs a value (try --help)" >&2; exit 2; }; }
while [ $# -gt 0 ]; do
  case "$1" in
    --dir) need "$@"; dir="$2"; shift ;;
    --only) need "$@"; only="$2"; shift
      case "$only" in root|user) ;; *) echo "fresh-check.sh: --only root or --only user" >&2; exit 2 ;; esac ;;
    --cores) need "$@"; cores="$2"; shift
      [[ "$cores" =~ ^[1-9][0-9]*$ ]] || { echo "fresh-check.sh: --cores takes a number" >&2; exit 2; } ;;
    --new-base) new_base=1 ;;
    --side-by-side) side=1 ;;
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
mins() { bw_mins "$1"; }
started=$SECONDS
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
  [ -n "$cores" ] && taskset=(taskset -c "$first_core-$((first_core + cores - 1))")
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

# ---- what a step wrote: the whole root before and after --------------------------
# Every path of ROOT (but inside /proc, /sys and /dev, where the namespace
# mounts its own) with its type and the time of its last change, by path.
listing() {
  (cd "$1" && find . -xdev \( -path ./proc -o -path ./sys -o -path ./dev \) -prune -o -printf '%p\t%y\t%C@\n') \
    | sed 's|^\.||; s|^\t|/\t|' | LC_ALL=C sort -t "$(printf '\t')" -k1,1
}
# When apt had dpkg run, written by the hooks below ("begin T" and "end T").
windows_file=/.fresh-check-dpkg-times
hooks_file=/etc/apt/apt.conf.d/99fresh-check-dpkg-times
# changes BEFORE AFTER WINDOWS HOME: the paths written, changed or removed
# between the two listings, each as "KIND PATH". KIND is "apt" for what apt
# and dpkg did (changed while dpkg ran, or their own state, or a removed file
# of a package), "ours" for what is allowed (the checkout, the browser cache,
# the apt source file the scripts add, sudo's own records, this check's own
# files), "stray" for the rest. A new folder is named only when nothing new
# lies in it.
changes() {
  awk -F '\t' -v home="$4" -v hooks="$hooks_file" -v wfile="$windows_file" '
    function under(p, d) { return p == d || index(p, d "/") == 1 }
    function kind(p, t,   i) {
      if (under(p, home "/ballworks") || under(p, home "/.cache/ballworks-web")) return "ours"
      if (p == "/etc/apt/sources.list.d/ballworks-web-src.sources") return "ours"
      if (under(p, "/run/sudo") || under(p, "/var/lib/sudo")) return "ours"
      if (p == hooks || p == wfile) return "ours"
      if (under(p, "/var/lib/apt") || under(p, "/var/lib/dpkg") || under(p, "/var/cache/apt") \
          || under(p, "/var/cache/debconf") || under(p, "/var/log/apt") || p == "/var/log/dpkg.log" \
          || p == "/var/log/alternatives.log") return "apt"
      if (t == "") return "stray"
      for (i = 1; i <= n; i++) if (t + 0 >= from[i] && t + 0 <= to[i]) return "apt"
      return "stray"
    }
    FILENAME == ARGV[1] {
      split($0, w, " ")
      # Half a second either side: the file system dates a change by a coarser clock.
      if (w[1] == "begin") { n++; from[n] = w[2] - 0.5; to[n] = 1e12 } else if (w[1] == "end" && n) to[n] = w[2] + 0.5
      next
    }
    FILENAME == ARGV[2] { type[$1] = $2; time[$1] = $3; next }
    function mark_parents(p) {
      while (sub(/\/[^\/]*$/, "", p) && p != "" && !(p in hasnew)) hasnew[p] = 1
    }
    {
      seen[$1] = 1
      if (!($1 in type)) {
        mark_parents($1)
        if ($2 == "d") newdir[$1] = $3; else print kind($1, $3) " " $1
      } else if ($2 != "d" && ($3 != time[$1] || $2 != type[$1])) print kind($1, $3) " " $1
    }
    END {
      for (p in type) if (!(p in seen)) { k = kind(p, ""); print (k == "stray" ? "removed" : k) " " p (k == "stray" ? "" : " (removed)") }
      for (d in newdir) if (!(d in hasnew)) print kind(d, newdir[d]) " " d "/"
    }' "$3" "$1" "$2" | LC_ALL=C sort -k2 | removed_of_packages "$5"
}
# removed_of_packages ROOT: "removed PATH" lines become "apt PATH (removed)"
# for a file dpkg lists as a package's (now or before), else "stray PATH (removed)".
removed_of_packages() {
  local line p
  while IFS= read -r line; do
    case "$line" in
      "removed "*)
        p="${line#removed }"
        if grep -qxF -- "$p" "$1"/var/lib/dpkg/info/*.list 2>/dev/null; then echo "apt $p (removed)"
        else echo "stray $p (removed)"; fi ;;
      *) echo "$line" ;;
    esac
  done
}

# ---- one run: a fresh root, the commands, what they did -------------------------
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
  # When dpkg runs: what apt does is told from what the commands do by it.
  printf '%s\n' '// fresh-check.sh: when dpkg runs, to tell what apt changes from what the commands do.' \
    "DPkg::Pre-Invoke { \"echo begin \$(date +%s.%N) >> $windows_file\"; };" \
    "DPkg::Post-Invoke { \"echo end \$(date +%s.%N) >> $windows_file\"; };" > "$root$hooks_file"
  local uid
  uid="$(awk -F: -v u="$user" '$1 == u { print $3 ":" $4 }' "$root/etc/passwd")"
  git clone -q --no-hardlinks "$repo" "$root$home/ballworks"
  say "$who: clone of $repo at $(git -C "$root$home/ballworks" log -1 --format='%h %s' | cut -c1-70)"
  chown -R "$uid" "$root$home/ballworks"

  local step=0 label expect cmd
  for spec in "$@"; do
    step=$((step + 1))
    label="${spec%%|*}"; expect="${spec#*|}"; expect="${expect%%|*}"; cmd="${spec##*|}"
    local log="$dir/$who-$step.log" base_name="$dir/$who-$step"
    local before after new t0 secs rc asked
    before="$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Package}\n' | sort)"
    : > "$root$windows_file"
    listing "$root" > "$base_name.before"
    t0=$SECONDS
    set +e
    in_root "$root" "$user" "cd ~/ballworks && $cmd" > "$log" 2>&1
    rc=$?
    set -e
    secs=$((SECONDS - t0))
    after="$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Package}\n' | sort)"
    new="$(comm -13 <(echo "$before") <(echo "$after") | grep -c . || true)"
    asked="$(sed -n 's/^Installing with apt-get ([^)]*), with what they need: //p' "$log" | tr '\n' ' ')"
    local verdict=ok
    [ "$rc" = "$expect" ] || verdict=FAILED
    say "$who: $label: $verdict, exit $rc, $(mins "$secs")"
    say "$who:   installed $new packages${asked:+ (asked for: ${asked% })}"
    listing "$root" > "$base_name.after"
    changes "$base_name.before" "$base_name.after" "$root$windows_file" "$home" "$root" > "$base_name.changes"
    local napt strays
    napt="$(grep -c '^apt ' "$base_name.changes" || true)"
    if grep -q '^ours /etc/apt/sources.list.d/' "$base_name.changes"; then
      say "$who:   added the apt source file /etc/apt/sources.list.d/ballworks-web-src.sources"
    fi
    grep -E '^ours /(run|var/lib)/sudo' "$base_name.changes" | cut -d' ' -f2- \
      | sed "s/^/fresh-check: $who:   sudo's own record: /" || true
    strays="$(sed -n 's/^stray //p' "$base_name.changes")"
    if [ -n "$strays" ]; then
      say "$who:   wrote outside the checkout and the cache, not through apt ($(echo "$strays" | wc -l) paths):"
      echo "$strays" | sed 's/^/                  /'
      verdict=FAILED
    else
      say "$who:   wrote nothing outside the checkout and ~/.cache/ballworks-web, but through apt and dpkg ($napt paths)"
    fi
    grep -E '^(ballworks: no display|level [0-9]|[0-9]+% tests passed|[0-9]+ passed, [0-9]+ failed$|test: (passed|FAILED|failed): |web: (could not|there is no)|web: .*goal .*(met|not met))' "$log" \
      | sed "s/^/fresh-check: $who:   | /" || true
    if [ "$verdict" != ok ] && [ "$rc" != "$expect" ]; then
      say "$who:   the end of its output ($log):"
      tail -30 "$log" | sed 's/^/    /'
    fi
    printf '%-5s %-44s %-7s %8s %5s packages\n' "$who" "$label" "$verdict" "$(mins "$secs")" "$new" >> "$dir/summary-$who"
  done
}

play_none='scripts/play.sh, no display|1|scripts/play.sh'
play_auto='scripts/play.sh --autoplay --headless|0|scripts/play.sh --autoplay --headless'
test_all='scripts/test.sh|0|scripts/test.sh'
say "$(nproc) cores here${cores:+, the commands on $cores}; logs in $dir"
legs=()
[ "$only" = user ] || legs+=(root)
[ "$only" = root ] || legs+=(user)
for who in "${legs[@]}"; do rm -f "$dir/summary-$who"; done
leg() {  # leg WHO FIRST-CORE
  first_core="$2"
  if [ "$1" = root ]; then run root "$test_all" "$play_none" "$play_auto"
  else run user "$play_none" "$play_auto" "$test_all"; fi
}
if [ "$side" = 1 ] && [ ${#legs[@]} = 2 ]; then
  say "the root run and the user run side by side${cores:+, on cores 0-$((cores - 1)) and $cores-$((2 * cores - 1))}"
  leg root 0 & p1=$!
  leg user "${cores:-0}" & p2=$!
  wait $p1 || true
  wait $p2 || true
else
  for who in "${legs[@]}"; do leg "$who" 0; done
fi

echo
say "summary (Debian 12 minbase root, ${cores:-$(nproc)} cores$([ "$side" = 1 ] && echo ", the two runs side by side")):"
failed=0
for who in "${legs[@]}"; do
  if [ -f "$dir/summary-$who" ]; then
    sed 's/^/  /' "$dir/summary-$who"
    grep -q FAILED "$dir/summary-$who" && failed=1
  else
    echo "  $who  stopped before its first command (above)"
    failed=1
  fi
done
# Two clean builds of the browser's site from the same tree, by two users in
# two roots: the same files, byte for byte.
same_sites() {
  local a="$dir/root-root/root/ballworks/build-web/site" b="$dir/root-user/home/player/ballworks/build-web/site"
  [ -f "$a/index.html" ] && [ -f "$b/index.html" ] || return 0
  local sa sb
  sa="$(cd "$a" && sha256sum -- * | sort -k2)"; sb="$(cd "$b" && sha256sum -- * | sort -k2)"
  if [ "$sa" = "$sb" ]; then
    say "the browser's site built by root and by the user: the same $(echo "$sa" | wc -l) files, byte for byte"
  else
    say "the browser's site built by root and by the user differs:"
    diff <(echo "$sa") <(echo "$sb") | sed -n 's/^\([<>]\) [0-9a-f]*  /                  \1 /p'
    failed=1
  fi
}
[ ${#legs[@]} = 2 ] && same_sites
say "took $(mins $((SECONDS - started))) in all, real time"
if [ "$failed" = 1 ]; then
  say "FAILED"
  exit 1
fi
say "all passed"
