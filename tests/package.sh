#!/usr/bin/env bash
# Builds the Debian package from a built tree and checks it as a packager
# would: a stripped program, a small package, lintian without errors, the
# manual page and the copyright file, a valid menu entry and AppStream data.
# Usage: package.sh BUILD_DIR. Exits 77 (skipped) without the Debian tools.
set -euo pipefail

BUILD="$(cd "$1" && pwd)"
for tool in dpkg-deb lintian desktop-file-validate appstreamcli readelf cpack; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "package test skipped: $tool is not installed (./test.sh installs it)"
        exit 77
    fi
done

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

(cd "$WORK" && cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$WORK/out" >"$WORK/cpack.log" 2>&1) || {
    cat "$WORK/cpack.log"
    echo "FAIL: cpack could not build the package"
    exit 1
}
DEB="$(ls "$WORK"/out/qarvel-hr_*.deb)"
echo "package: $(basename "$DEB"), $(stat -c %s "$DEB") bytes"

size=$(stat -c %s "$DEB")
((size < 10 * 1024 * 1024)) || fail "the package is $size bytes, not under 10 MB"

ROOT="$WORK/root"
dpkg-deb -x "$DEB" "$ROOT"
if readelf -S "$ROOT/usr/bin/qarvel-hr" | grep -qE '\.symtab|\.debug_info'; then
    fail "usr/bin/qarvel-hr is not stripped"
fi
for f in usr/share/man/man1/qarvel-hr.1.gz usr/share/doc/qarvel-hr/copyright usr/share/doc/qarvel-hr/changelog.gz; do
    [[ -s "$ROOT/$f" ]] || fail "$f is missing"
done

lintian --tag-display-limit 0 -E --pedantic "$DEB" >"$WORK/lintian.log" 2>&1 || true
cat "$WORK/lintian.log" | grep -v '^I: \|root privileges' || true
if grep -q '^E: ' "$WORK/lintian.log"; then
    fail "lintian reports errors"
fi

desktop-file-validate "$ROOT/usr/share/applications/qarvel-hr.desktop" || fail "desktop-file-validate"
appstreamcli validate --pedantic --no-net "$ROOT/usr/share/metainfo/io.qarvel.hr.metainfo.xml" >"$WORK/as.log" 2>&1 || {
    cat "$WORK/as.log"
    fail "appstreamcli validate"
}

((failed == 0)) && echo "package checks passed"
exit "$failed"
