// A grid's settings in a window's view key: `SaveGridSettings` writes the
// column layout, sort order, filter mode and colours and each column's
// filter and highlight rules; `RestoreGridSettings` resets the grid, reads
// them back, puts the header in the saved order and fills the pending sort
// and filter lists so that the host can be told.
#pragma once

#include <string>

#include "client/grid/grid_model.h"
#include "client/protocol/event_values.h"
#include "platform/registry/registry.h"

namespace veslink {

// Writes every value of the grid into `key` (HKEY_CURRENT_USER) in one
// transaction: on failure the view keeps what it had, and the result says why.
vestra::registry::Result save_grid_settings(vestra::registry::Registry& reg, const std::string& key,
                                            const DataGrid& g);

struct RestoredRequests {
  bool filter = false;  // a filter request (-35) is to be sent
  bool sort = true;     // the sort request (-34), also for an empty order
};

// Resets the grid and, when `read` is set, applies the values of `key`;
// a missing key leaves the reset state (the host's layout and order). The
// header order and widths follow the saved layout, else the columns' ids
// and field widths (`field_width` gives a column's natural width). The
// pending lists in `v` are filled.
RestoredRequests restore_grid_settings(vestra::registry::Registry& reg, const std::string& key,
                                       bool read, DataGrid& g, EventValues& v);

}  // namespace veslink
