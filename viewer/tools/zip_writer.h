// ZIP archives of the files a mail carries, written with minizip (deflate),
// each file under its own name. Progress is reported by bytes so that a
// large report shows how far the archive is.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "viewer/report/report_error.h"

namespace repscope::tools {

// Called after every piece written: bytes done of all files, and their total.
using ZipProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// Deletes an old archive of that name ("Can't delete old file(%s)."), then
// writes `archive` with every file of `files`. Messages: "Error allocating
// memory.\n", "error opening %s\n", "error in opening %s in zipfile\n",
// "error in opening %s for reading\n", "error in reading %s\n", "error in
// writing %s in the zipfile\n", "error in closing %s in the zipfile\n",
// "error in closing %s\n". A failed archive is removed, so no broken archive
// is ever attached.
report::ReportError write_zip(const std::string& archive, const std::vector<std::string>& files,
                              const ZipProgress& progress = {});

}  // namespace repscope::tools
