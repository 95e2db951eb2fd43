#pragma once
// What the kernel tells of a process and its descendants under /proc.
#include <sys/types.h>

#include <vector>

// Resident set (VmRSS) of one process, in kibibytes; 0 when it is gone.
long resident_kib(pid_t pid);
// Proportional set size of one process (smaps_rollup), in kibibytes; 0 when it is gone.
long proportional_kib(pid_t pid);
// The processes whose parent is pid.
std::vector<pid_t> children(pid_t pid);
// Every process below pid, at any depth.
std::vector<pid_t> descendants(pid_t pid);
// The proportional set sizes of all processes below pid, summed.
long descendants_proportional_kib(pid_t pid);
// Entries of /proc/<pid>/fd and /proc/<pid>/task; -1 when they cannot be read.
int open_descriptors(pid_t pid);
int threads(pid_t pid);
