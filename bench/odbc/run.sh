#!/bin/sh
# The ODBC outputs beside the native bulk loaders, in one run: a delimited
# file of ROWS rows x 10 columns goes into SQLite through `sqlite3 .import`
# and through the library's ODBC output filter, into PostgreSQL through
# `psql \copy` and through the output filter, and into an Access-type database
# through the DAO output filter (bench_odbc.exe under Wine; each table is read
# back, counted and compared with the file by a checksum). Each loader runs
# right before the output it is compared with, so that both meet the same
# load; the summary prints each figure beside its peer with the ratio, and the
# machine's load at the start and at the end. Needs the Windows build (default
# build/win; figures come from a Release build).
#
#   bench/odbc/run.sh [ROWS] [build folder]        default 1000000 build/win
set -e
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
rows=${1:-1000000}
build=$(cd "${2:-$repo/build/win}" && pwd)
work=$(mktemp -d /tmp/qo_bench_odbc.XXXXXX)
chmod 755 "$work"   # the server runs as postgres
trap '"$repo/tools/pg-test-server" stop "$work/pg" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
load_start=$(uptime)
echo "load at start: $load_start"

/usr/bin/python3 - "$work/bench.csv" "$rows" <<'PY'
import random, sys
path, rows = sys.argv[1], int(sys.argv[2])
random.seed(1)
letters = "abcdefghijklmnopqrstuvwxyz\xe4\xf6\xfc"
with open(path, "w", encoding="cp1252", newline="") as f:
    f.write(";".join("c%d" % c for c in range(10)) + "\r\n")
    for r in range(rows):
        fields = [str(r), '"Name; %d"' % (r % 9973)]
        fields += ["".join(random.choice(letters) for _ in range(random.randint(3, 8))) for _ in range(8)]
        f.write(";".join(fields) + "\r\n")
PY
mb=$(du -m "$work/bench.csv" | cut -f1)
echo "file: $rows rows x 10 columns, $mb MB"

# No statement log here: the tests read it, a benchmark would only measure it.
connect=$(QO_PG_LOG_STATEMENTS=none "$repo/tools/pg-test-server" start "$work/pg" | tail -n 1)
port=$(echo "$connect" | sed -n 's/.*Port=\([0-9]*\).*/\1/p')
psql_() { PGOPTIONS="-c client_min_messages=warning" psql -q -X -h 127.0.0.1 -p "$port" -U postgres -d qotest "$@"; }

failed=0
# bench_odbc.exe for one output (sqlite, postgres, dao), its lines kept in $work/NAME.out.
library() {
  echo "--- the library (under Wine): $1"
  status=0
  QO_BENCH_ONLY=$1 QO_PG_CONNECT="$connect" "$repo/tools/session" wine "$build/bin/bench_odbc.exe" \
    "Z:$work/bench.csv" "Z:$work" >"$work/$1.out" 2>&1 || status=$?
  grep -v '^wine: ' "$work/$1.out"
  [ $status -eq 0 ] || { echo "bench_odbc ($1) failed with exit code $status"; failed=1; }
}
seconds() { awk "BEGIN { printf \"%.2f\", $2 - $1 }"; }
# The seconds and rows/s of an output's "wrote" line.
wrote_seconds() { sed -n 's/.* wrote .* in \([0-9.]*\) s = .*/\1/p' "$work/$1.out" | head -n 1; }

echo "--- sqlite3 .import"
start=$(date +%s.%N)
sqlite3 "$work/import.db" ".mode csv" ".separator ;" ".import $work/bench.csv bench"
end=$(date +%s.%N)
import_s=$(seconds "$start" "$end")
echo "sqlite3 .import: $import_s s, $(sqlite3 "$work/import.db" 'select count(*) from bench') rows stored"
library sqlite

printf "%s\n" "--- psql \\copy"
cols=$(seq 0 9 | sed 's/.*/c& varchar(60)/' | paste -sd, -)
psql_ -c "drop table if exists bench_copy" -c "create table bench_copy ($cols)"
start=$(date +%s.%N)
psql_ -c "\\copy bench_copy from '$work/bench.csv' with (format csv, delimiter ';', header true, encoding 'WIN1252')"
end=$(date +%s.%N)
copy_s=$(seconds "$start" "$end")
printf "psql \\copy: %s s, %s rows stored\n" "$copy_s" "$(psql_ -t -A -c 'select count(*) from bench_copy')"
psql_ -c "drop table bench_copy"
library postgres

library dao

sqlite_s=$(wrote_seconds sqlite)
pg_s=$(wrote_seconds postgres)
dao_s=$(wrote_seconds dao)
echo "--- summary: $rows rows x 10 columns"
line() {   # what, our seconds, peer, peer seconds
  if [ -n "$2" ]; then
    awk -v what="$1" -v ours="$2" -v peer="$3" -v theirs="$4" -v rows="$rows" 'BEGIN {
      printf "%-28s %7.2f s = %7.0f rows/s | %-16s %6.2f s = %7.0f rows/s | %.2fx the time, %.2fx the rows/s\n",
             what, ours, rows / ours, peer, theirs, rows / theirs, ours / theirs, theirs / ours }'
  else
    echo "$1: no figure (see above)"
  fi
}
line "SQLite, ODBC output" "$sqlite_s" "sqlite3 .import" "$import_s"
line "PostgreSQL, ODBC output" "$pg_s" "psql \\copy" "$copy_s"
line "Access-type, DAO output" "$dao_s" "sqlite3 .import" "$import_s"
echo "load at start: $load_start"
echo "load at end:   $(uptime)"
exit $failed
