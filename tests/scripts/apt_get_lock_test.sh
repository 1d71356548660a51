#!/usr/bin/env bash
# AptGet (scripts/lib/packages.sh) against a stand-in apt-get on PATH: it waits while another
# installation holds a lock, says so once, and gives up with the lock's name after its bound;
# any other failure ends it at once.
set -uo pipefail
source "$(dirname "$0")/../../scripts/lib/packages.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
# The stand-in fails for the lock until its counter reaches FREE_AFTER calls.
cat >"$work/bin/apt-get" <<'EOT'
#!/usr/bin/env bash
count=$(($(cat "$CALLS" 2>/dev/null || echo 0) + 1))
echo "$count" >"$CALLS"
if [ "$count" -le "$FREE_AFTER" ]; then
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (unattended-upgr)" >&2
  echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
  exit 100
fi
[ "$1" = broken ] && { echo "E: Unable to locate package broken" >&2; exit 100; }
echo "apt-get $*"
EOT
chmod +x "$work/bin/apt-get"
export PATH="$work/bin:$PATH" KERBOLIN_APT_LOCK_POLL=0.1

failures=0
Fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# The lock is freed after three tries: the call succeeds, having said once that it waits.
export CALLS="$work/calls1" FREE_AFTER=3 KERBOLIN_APT_LOCK_WAIT=30
out=$(AptGet install -y hello 2>"$work/err1") || Fail "a lock freed in time ended the call"
[ "$out" = "apt-get install -y hello" ] || Fail "the call's output is [$out]"
[ "$(cat "$CALLS")" = 4 ] || Fail "apt-get ran $(cat "$CALLS") times, not 4"
[ "$(grep -c '^Waiting for /var/lib/dpkg/lock-frontend' "$work/err1")" = 1 ] ||
  Fail "the wait was not said exactly once: $(cat "$work/err1")"

# The lock stays held: the call fails after its bound and names the lock and what to do.
export CALLS="$work/calls2" FREE_AFTER=1000000 KERBOLIN_APT_LOCK_WAIT=1
start=$SECONDS
if AptGet update -qq 2>"$work/err2"; then Fail "a lock held for good ended with 0"; fi
[ $((SECONDS - start)) -le 5 ] || Fail "the bound of 1 s took $((SECONDS - start)) s"
grep -q "could not get the lock /var/lib/dpkg/lock-frontend within 1 s" "$work/err2" ||
  Fail "no message naming the lock: $(cat "$work/err2")"
grep -q "KERBOLIN_APT_LOCK_WAIT" "$work/err2" || Fail "the message does not say what to do"

# Any other failure is not waited for.
export CALLS="$work/calls3" FREE_AFTER=0 KERBOLIN_APT_LOCK_WAIT=30
if AptGet broken 2>"$work/err3"; then Fail "a failed apt-get ended with 0"; fi
[ "$(cat "$CALLS")" = 1 ] || Fail "a failure other than the lock was tried again"
grep -q "Unable to locate package broken" "$work/err3" || Fail "apt-get's own message was lost"

if [ "$failures" -eq 0 ]; then echo "3 passed, 0 failed"; else exit 1; fi
