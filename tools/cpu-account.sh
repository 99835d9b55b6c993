# The CPU time of a measured program, every thread it ran counted, those that have ended too
# (a sound thread that ends while the program idles took its time with it from
# /proc/PID/task/*/schedstat). Sourced by tools/measure and tools/measure-windows:
#   cpu_account_init          picks the way: a cgroup of its own for each run where the machine
#                             lets us make one (exact to the microsecond), else the process's own
#                             totals in /proc/PID/stat, which keep ended threads' time but only to
#                             the clock tick; sets cpu_account_method to say which.
#   cpu_account_start NAME    makes the run's cgroup (if any) and sets cpu_account_prefix, a
#                             command that puts the program it starts into it:
#                             "${cpu_account_prefix[@]}" program ARG...
#   cpu_account_ns PID        CPU nanoseconds of the run so far (the cgroup's, else PID's).
#   cpu_account_end           removes the run's cgroup once its program has ended.
#   cpu_account_cleanup       removes what is left, for a trap.
cpu_account_method=""
cpu_account_root=""
cpu_account_group=""
cpu_account_groups=()
cpu_account_prefix=(env)
cpu_account_tick_ns=$((1000000000 / $(getconf CLK_TCK)))

cpu_account_init() {
    local root probe
    # cgroup v2 (alone, or beside v1 under unified/), then v1's cpuacct controller.
    for root in /sys/fs/cgroup /sys/fs/cgroup/unified /sys/fs/cgroup/cpuacct; do
        [[ -f $root/cgroup.procs ]] || continue
        probe=$root/plomvex-measure-probe-$$
        mkdir "$probe" 2>/dev/null || continue
        if [[ -f $probe/cpu.stat ]] && grep -q '^usage_usec' "$probe/cpu.stat"; then
            cpu_account_method=cgroup2
        elif [[ -f $probe/cpuacct.usage ]]; then
            cpu_account_method=cpuacct
        fi
        rmdir "$probe"
        if [[ -n $cpu_account_method ]]; then
            cpu_account_root=$root
            return 0
        fi
    done
    cpu_account_method=proc-stat
}

cpu_account_start() {
    cpu_account_group=""
    cpu_account_prefix=(env)
    if [[ $cpu_account_method != proc-stat ]]; then
        cpu_account_group=$cpu_account_root/plomvex-measure-$$-$1
        mkdir "$cpu_account_group"
        cpu_account_groups+=("$cpu_account_group")
        # The shell that starts the program joins the group and then becomes the program.
        cpu_account_prefix=(sh -c 'echo $$ > "$1" && shift && exec "$@"' sh "$cpu_account_group/cgroup.procs")
    fi
}

cpu_account_ns() {
    case $cpu_account_method in
        cgroup2) awk '/^usage_usec/ {printf "%.0f\n", $2 * 1000}' "$cpu_account_group/cpu.stat" ;;
        cpuacct) cat "$cpu_account_group/cpuacct.usage" ;;
        # utime and stime, fields 14 and 15, counted after the name in parentheses (which may hold
        # spaces); they include the threads that have ended.
        *) sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null |
               awk -v tick="$cpu_account_tick_ns" '{printf "%.0f\n", ($12 + $13) * tick}' ;;
    esac
}

cpu_account_end() {
    [[ -n $cpu_account_group ]] && rmdir "$cpu_account_group" 2>/dev/null || true
    cpu_account_group=""
}

cpu_account_cleanup() {
    local group
    for group in "${cpu_account_groups[@]}"; do rmdir "$group" 2>/dev/null || true; done
}

# cpu_account_until_idle PID: once PID shows its first frame, waits until a 200 ms stretch adds
# less than 2 ms of CPU (at most 10 s) and prints the CPU nanoseconds from the start until then.
cpu_account_until_idle() {
    local before after
    before=$(cpu_account_ns "$1")
    for _ in $(seq 50); do
        sleep 0.2
        after=$(cpu_account_ns "$1")
        (( after - before < 2000000 )) && break
        before=$after
    done
    echo "$after"
}
