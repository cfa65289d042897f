# Sourced by scripts/demo, test and fuzz: $jobs, the parallel jobs of the build and the tests,
# is PDE_JOBS when set, else the number of processors.
jobs=${PDE_JOBS:-$(nproc)}
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "$(basename "$0"): PDE_JOBS must be a number from 1 up, not \"$jobs\"" >&2
  exit 1
fi
