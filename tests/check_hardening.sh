#!/usr/bin/env bash
# hardening-check on the built program, then a look at the code itself for
# what hardening-check cannot see on this system.
set -euo pipefail
program=$1
command -v hardening-check >/dev/null || { echo "SKIP: hardening-check (devscripts) is not installed"; exit 77; }
command -v objdump >/dev/null || { echo "SKIP: objdump (binutils) is not installed"; exit 77; }

# Debian 12's C start files (Scrt1.o, crti.o) are not built for CET, so the
# linker cannot mark any program IBT/SHSTK (/usr/bin/ls fails the same way).
# That one check is skipped here, and the code is checked directly instead.
hardening-check --nocfprotection "$program"

# Compiled with -fcf-protection, every function entry is an indirect-branch
# landing pad.
# (Read whole before it is searched: with pipefail, a reader that stops early
# would fail the pipeline.)
main_code=$(objdump -d --no-show-raw-insn --disassemble=main "$program")
first=$(awk '/<main>:/ {getline; print $2; exit}' <<<"$main_code")
if [[ $first != endbr64 ]]; then
    echo "FAIL: main does not start with endbr64 (got '$first'): -fcf-protection is missing"
    exit 1
fi
echo "ok - main starts with endbr64 (-fcf-protection)"

# -fstack-clash-protection probes large stack frames page by page.
disassembly=$(objdump -d --no-show-raw-insn "$program")
if ! grep -qE 'orq? +\$0x0,(0x[0-9a-f]+)?\(%rsp\)' <<<"$disassembly"; then
    echo "FAIL: no stack probe found: -fstack-clash-protection is missing"
    exit 1
fi
echo "ok - stack probes present (-fstack-clash-protection)"
