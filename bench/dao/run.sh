#!/bin/sh
# The DAO engine under Wine beside the sqlite3 shell on the same rows, in one
# run: N rows (default 1,000,000) appended through the engine and read back
# value by value (bench_dao.exe checks count and checksum), then the same rows
# imported with `sqlite3 .import` and read with `sqlite3`.
#   bench/dao/run.sh [rows] [build folder]        default 1000000 build/win
set -e
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
rows=${1:-1000000}
build=$(cd "${2:-$repo/build/win}" && pwd)
cmake --build "$build" --target bench_dao >/dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/qo-bench-dao.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$repo/tools/session" "$repo/tools/winrun" "$build/bin/bench_dao.exe" "Z:$work/dao.db" "$rows" "Z:$work/rows.csv" |
  tr -d '\r' | tee "$work/dao.txt"
rm -f "$work/dao.db"
start=$(date +%s.%N)
sqlite3 "$work/import.db" <<SQL
create table T (F0 INTEGER, F1 VARCHAR(40), F2 VARCHAR(40), F3 VARCHAR(40), F4 VARCHAR(40),
  F5 VARCHAR(40), F6 VARCHAR(40), F7 VARCHAR(40), F8 VARCHAR(40), F9 DOUBLE);
.mode csv
.import $work/rows.csv T
SQL
end=$(date +%s.%N)
import=$(echo "$end - $start" | bc)
start=$(date +%s.%N)
sqlite3 "$work/import.db" "select * from T" >/dev/null
end=$(date +%s.%N)
shell_read=$(echo "$end - $start" | bc)
stored=$(sqlite3 "$work/import.db" 'select count(*) from T')
echo "sqlite3_import rows=$stored seconds=$import"
echo "sqlite3_read rows=$stored seconds=$shell_read"
dao=$(sed -n 's/^dao_append .*seconds=\([0-9.]*\) cpu.*/\1/p' "$work/dao.txt")
awk -v d="$dao" -v i="$import" 'BEGIN { printf "append: DAO engine %.2f s = %.2fx the time of sqlite3 .import (%.2f s)\n", d, d / i, i }'
echo "load after the peers: $(cut -d' ' -f1-3 /proc/loadavg)"
