#!/usr/bin/env bash
# Checks that the portable Linux program asks the system at start for nothing
# but what no X desktop lacks, the C library and the core X11 client libraries
# (libX11, libX11-xcb, libxcb, libXext), and for no C library symbol newer than
# the oldest C library it is meant to run on. What else it uses it loads when
# first called, and runs without where it is missing.
#   check-portable.sh PROGRAM
set -euo pipefail
program=$1
newest_glibc=2.34
allowed='^(libc\.so\.6|libm\.so\.6|libdl\.so\.2|libpthread\.so\.0|librt\.so\.1|ld-linux-x86-64\.so\.2|libX11\.so\.6|libX11-xcb\.so\.1|libxcb\.so\.1|libXext\.so\.6)$'

failed=0
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
for library in $needed; do
  if ! [[ $library =~ $allowed ]]; then
    echo "$program needs $library, which the portable program must not ask the system for" >&2
    failed=1
  fi
done

versions=$(objdump -T "$program" | grep -o 'GLIBC_[0-9][0-9.]*' | sed 's/GLIBC_//' | sort -Vu)
newest=$(printf '%s\n' $versions | tail -n1)
for version in $versions; do
  if [ "$(printf '%s\n%s\n' "$version" "$newest_glibc" | sort -V | tail -n1)" != "$newest_glibc" ]; then
    echo "$program needs GLIBC_$version, newer than GLIBC_$newest_glibc:" >&2
    objdump -T "$program" | grep -F "GLIBC_$version)" >&2
    failed=1
  fi
done

[ "$failed" -eq 0 ] || exit 1
echo "$program: shared libraries $(echo $needed); newest C library symbol GLIBC_$newest (bound $newest_glibc)"
