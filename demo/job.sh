#!/bin/sh
# A batch job on Linux as the demo runs it: asks kerbolin for the latest order of customer
# $1 and works with the values. It runs in the installation's working directory, where the
# query definition file lies and the configuration file is two folders up.
kerbolin LETZTERAUFTRAG auftrag.sh Dummy "$1"
status=$?
if [ "$status" -ne 0 ]; then
  echo "kerbolin endete mit Status $status" >&2
  exit 1
fi
. ./auftrag.sh
printf 'Auftrag %s vom %s fuer %s: %s EUR, %s\n' \
  "$AUFTRAGNR" "$DATUM" "$KUNDE" "$BETRAG" "$STATUS"
