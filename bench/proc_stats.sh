# Figures of a running process, for the idle benchmarks (sourced).

# Context switches of every thread of a process.
switches() {
  local sum=0 f v n
  for f in /proc/"$1"/task/*/status; do
    v=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$f" 2>/dev/null || echo 0)
    n=$(awk '/^nonvoluntary_ctxt_switches/ {print $2}' "$f" 2>/dev/null || echo 0)
    sum=$((sum + ${v:-0} + ${n:-0}))
  done
  echo "$sum"
}

# User plus system CPU time, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' /proc/"$1"/stat; }
