#!/usr/bin/env bash
# The employee-list benchmarks in one command: builds qarvel-gendata and
# qarvel-bench if needed, generates the databases once into a cache folder
# (SQLite files, and databases in a PostgreSQL cluster of its own kept beside
# them), prints the benchmark table for each engine and size, and then the
# growth of each list operation from the smallest size to the largest.
# Exits non-zero when a target is missed.
#
#   bench/run.sh [qarvel-bench options, e.g. --runs 11 --export-runs 1]
#
# Environment:
#   QARVEL_BENCH_BUILD    build folder (default: <repo>/build)
#   QARVEL_BENCH_DATA     cache of generated databases (default: <build>/bench-data)
#   QARVEL_BENCH_SIZES    employee counts (default: "100000 999999"; e.g. "10000" for a quick look)
#   QARVEL_BENCH_ENGINES  "sqlite postgresql" (default), or one of them
#   QARVEL_BENCH_HISTORY  history rows per employee (default: 5 up to 300,000 employees, 1 above)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${QARVEL_BENCH_BUILD:-$ROOT/build}"
DATA="${QARVEL_BENCH_DATA:-$BUILD/bench-data}"
SIZES="${QARVEL_BENCH_SIZES:-100000 999999}"
ENGINES="${QARVEL_BENCH_ENGINES:-sqlite postgresql}"

history_for() {
    if [[ -n "${QARVEL_BENCH_HISTORY:-}" ]]; then
        echo "$QARVEL_BENCH_HISTORY"
    elif (($1 > 300000)); then
        echo 1
    else
        echo 5
    fi
}

# A machine without the tools gets them (and a full build) from the project's bootstrap.
for pkg in g++ cmake ninja-build pkg-config qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql libsqlite3-dev libpq-dev postgresql; do
    if [[ "$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)" != "install ok installed" ]]; then
        bash "$ROOT/scripts/bootstrap.sh" >&2
        break
    fi
done
if [[ ! -f "$BUILD/build.ninja" || ! -f "$BUILD/CMakeCache.txt" ]]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja >&2
fi
cmake --build "$BUILD" --target qarvel-gendata qarvel-bench qarvel-historybench qarvel-startbench qarvel-reminderbench qarvel-jobbench \
    qarvel-querybench qarvel-editorbench qarvel-reportbench >&2

BIN="$BUILD/bin"
# A cached database is reused only while the generator and the schema are the ones that made it.
STAMP="$(cat "$ROOT/bench/gendata.cpp" "$ROOT/src/db/schema.cpp" "$ROOT/src/db/databasecreator.cpp" \
              "$ROOT/src/db/namesearchindex.cpp" "$ROOT/src/db/employeetally.cpp" "$ROOT/src/db/sqldialect.cpp" |
         sha1sum | cut -c1-10)"
mkdir -p "$DATA"
SUMMARIES="$(mktemp -d)"

# ---- PostgreSQL: a cluster of the benchmark's own, its data kept in the cache ----
PGBIN=/usr/lib/postgresql/15/bin
PGDIR="$DATA/postgresql"
PGPORT_USED=""
AS_PG=()
if ((EUID == 0)); then
    AS_PG=(runuser -u postgres --)
fi
pg() {
    local tool=$1
    shift
    (cd "$PGDIR" && "${AS_PG[@]}" "$PGBIN/$tool" "$@")
}
# shellcheck disable=SC2317  # only called from the EXIT trap
cleanup() {
    if [[ -n "$PGPORT_USED" ]]; then
        pg pg_ctl -D "$PGDIR/data" -m fast stop >/dev/null 2>&1 || true
    fi
    rm -rf "$SUMMARIES"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

start_postgres() {
    mkdir -p "$PGDIR"
    ((EUID == 0)) && chown postgres: "$PGDIR"
    if [[ ! -f "$PGDIR/data/PG_VERSION" ]]; then
        pg initdb -D "$PGDIR/data" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >"$PGDIR/initdb.log" 2>&1 ||
            pg initdb -D "$PGDIR/data" -U postgres --auth=trust -E UTF8 --no-locale >>"$PGDIR/initdb.log" 2>&1
    fi
    # A stale server of an interrupted run is stopped first.
    pg pg_ctl -D "$PGDIR/data" -m fast stop >/dev/null 2>&1 || true
    local port
    for ((port = 55700; port < 55800; port++)); do
        # Written data is thrown away with the cache: no need to wait for the disk.
        if pg pg_ctl -D "$PGDIR/data" -l "$PGDIR/log" -t 60 -w \
            -o "-c listen_addresses=127.0.0.1 -p $port -k $PGDIR -c fsync=off -c synchronous_commit=off -c shared_buffers=1GB -c max_wal_size=4GB" \
            start >/dev/null 2>&1; then
            PGPORT_USED=$port
            return 0
        fi
    done
    echo "bench: could not start the PostgreSQL cluster (see $PGDIR/log)" >&2
    return 1
}
psql_admin() {
    psql -X -q -t -A -h 127.0.0.1 -p "$PGPORT_USED" -U postgres -d postgres "$@"
}

status=0
for engine in $ENGINES; do
    if [[ "$engine" == postgresql && -z "$PGPORT_USED" ]]; then
        start_postgres || { status=1; continue; }
    fi
    for n in $SIZES; do
        k="$(history_for "$n")"
        summary="$SUMMARIES/$engine-$n"
        if [[ "$engine" == sqlite ]]; then
            folder="$DATA/employees-$n-k$k-$STAMP"
            if [[ ! -f "$folder/Employee.db" ]]; then
                # Made beside the cache and moved in whole, so an interrupted run leaves nothing to reuse.
                tmp="$DATA/.making-$n-$$"
                rm -rf "$tmp"
                echo "bench: generating $n employees into $folder" >&2
                "$BIN/qarvel-gendata" --employees "$n" --history "$k" "$tmp" >&2
                # Databases of an older generator or schema are of no more use.
                rm -rf "$DATA/employees-$n-k$k-"*
                mv "$tmp" "$folder"
            fi
            echo
            "$BIN/qarvel-bench" --summary "$summary" "$@" "$folder" || status=1
            "$BIN/qarvel-startbench" "$folder" 2> >(grep -v propagateSizeHints >&2) || status=1
            echo
            "$BIN/qarvel-historybench" "$folder" || status=1
            "$BIN/qarvel-reminderbench" "$folder" || status=1
            echo
            "$BIN/qarvel-querybench" "$folder" || status=1
            echo
            "$BIN/qarvel-editorbench" "$folder" || status=1
            # Backup, restore and compaction off the GUI thread: its longest stall while each runs.
            "$BIN/qarvel-jobbench" "$folder" 2> >(grep -v propagateSizeHints >&2) || status=1
        else
            name="bench_${n}_k${k}_$STAMP"
            conn="host=127.0.0.1 port=$PGPORT_USED user=postgres dbname=$name"
            if [[ "$(psql_admin -c "select 1 from pg_database where datname = '$name'")" != 1 ]]; then
                echo "bench: generating $n employees into PostgreSQL database $name" >&2
                for old in $(psql_admin -c "select datname from pg_database where datname like 'bench\\_${n}\\_k${k}\\_%' or datname = 'making_$n'"); do
                    psql_admin -c "drop database \"$old\"" >&2
                done
                psql_admin -c "create database making_$n" >&2
                "$BIN/qarvel-gendata" --employees "$n" --history "$k" --pg "host=127.0.0.1 port=$PGPORT_USED user=postgres dbname=making_$n" >&2
                # Statistics and the visibility map, as autovacuum leaves a settled database.
                psql -X -q -h 127.0.0.1 -p "$PGPORT_USED" -U postgres -d "making_$n" -c "vacuum analyze" >&2
                psql_admin -c "alter database making_$n rename to $name" >&2
            fi
            echo
            "$BIN/qarvel-bench" --summary "$summary" "$@" --pg "$conn" || status=1
            "$BIN/qarvel-startbench" --pg "$conn" 2> >(grep -v propagateSizeHints >&2) || status=1
            "$BIN/qarvel-reminderbench" --pg "$conn" || status=1
            echo
            "$BIN/qarvel-querybench" --pg "$conn" || status=1
            echo
            "$BIN/qarvel-editorbench" --pg "$conn" || status=1
            "$BIN/qarvel-jobbench" --pg "$conn" 2> >(grep -v propagateSizeHints >&2) || status=1
        fi
    done

    # Growth of each list operation from the smallest size to the largest.
    read -r -a sizes <<<"$SIZES"
    if ((${#sizes[@]} > 1)); then
        small="$SUMMARIES/$engine-${sizes[0]}"
        big="$SUMMARIES/$engine-${sizes[${#sizes[@]} - 1]}"
        if [[ -f "$small" && -f "$big" ]]; then
            echo
            echo "growth on $engine, ${sizes[0]} to ${sizes[${#sizes[@]} - 1]} employees (target: at most 3 times;"
            echo "an operation that stays under 10 ms at the larger size passes whatever its factor)"
            awk -F'\t' '
                FNR == NR { small[$1] = $2; next }
                $1 == "employees" { next }
                ($1 in small) {
                    factor = small[$1] > 0 ? $2 / small[$1] : 0
                    verdict = factor <= 3 ? "PASS" : $2 < 10 ? "PASS (under 10 ms)" : "FAIL"
                    if (verdict == "FAIL") failed = 1
                    printf "%-28s %10.1f ms %10.1f ms %7.2fx  %s\n", $1, small[$1], $2, factor, verdict
                }
                END { exit failed }' "$small" "$big" || status=1
        fi
    fi
done

# A list report of 100,000 rows from the list to its pages, as 打印 prepares
# its preview (a database of its own).
echo
"$BIN/qarvel-reportbench" --rows 100000 --limit 10 2> >(grep -v propagateSizeHints >&2) || status=1
exit $status
