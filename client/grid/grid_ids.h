// Command and bitmap ids of the data grid: the column menu, the view menu,
// the main frame's grid commands and the navigation bar's tool tips.
#pragma once

namespace veslink::grid_ids {

// Column menu.
inline constexpr int kSort = 32794;
inline constexpr int kNewAscending = 32802;
inline constexpr int kNewDescending = 32803;
inline constexpr int kNewSortOrder = 32809;
inline constexpr int kAddToSort = 32804;
inline constexpr int kAddAscending = 32814;
inline constexpr int kAddDescending = 32815;
inline constexpr int kRestoreDefaultSort = 32810;
inline constexpr int kFilter = 32793;
inline constexpr int kHighlight = 32800;
inline constexpr int kAggregates = 32807;

// Main frame's grid commands and quick links.
inline constexpr int kExportColumns = 32808;
inline constexpr int kDataGridReport = 32870;
inline constexpr int kCustomProcess = 32871;
inline constexpr int kQuickLinksAdministration = 32862;
inline constexpr int kQuickLinks = 32864;

// Dialog resources.
inline constexpr int kColumnFilterDialog = 182;
inline constexpr int kHighlightRulesDialog = 236;

}  // namespace veslink::grid_ids
