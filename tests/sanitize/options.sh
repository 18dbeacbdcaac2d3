# The sanitizers' settings for a run of the suite in a sanitizer build,
# sourced by script/sanitize and by that build's own check of them; a
# setting already in the environment is kept.
#
# Qt keeps some allocations to the end of the process on purpose, so leaks
# are not reported; a request too large for memory fails as it does without
# the sanitizer (the program refuses it with "Out of memory"); every other
# finding ends the program with an error. strict_string_checks makes a
# string given to a C library call count as read to its terminator, which
# is wrong only for calls bounded by a length (strndup): asan.supp exempts
# the system libraries' one such call that the program reaches.
nevik_sanitize_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=1:abort_on_error=1:strict_string_checks=1:suppressions=$nevik_sanitize_dir/asan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
unset nevik_sanitize_dir
