// Starting repscope for a live report and telling whether it still runs.
#pragma once

#include <sys/types.h>

#include <string>

namespace repscope::bridge {

// The viewer program: $VESTRA_REPSCOPE_PROGRAM when set (installations
// that keep it elsewhere, and tests), else "repscope" in the Util
// directory, else "repscope" beside this library, else "repscope" on PATH.
std::string find_viewer(const std::string& util_dir);

// Starts `program` with the one attribute argument; 0 when it could not.
pid_t start_viewer(const std::string& program, const std::string& attributes);

// Whether the process still runs; a child that has ended is reaped.
bool viewer_running(pid_t pid);

}  // namespace repscope::bridge
