// Ids of the printing dialogs and of the Save as PDF command, and the texts
// of the print modes; the dialogs carry their ids as object names.
#pragma once

namespace repscope::print::ids {

constexpr int IDD_DEFAULT_SETTING = 219;       // "Default Setting"
constexpr int IDD_PRINTER_GENERAL = 220;       // "General"
constexpr int IDD_PRINTER_ADVANCED = 221;      // "Advanced"
constexpr int IDD_PRINTER_INFORMATION = 222;   // "Information"
constexpr int IDD_PREVIEW_SELECT = 234;        // "Select"
constexpr int IDD_PRINT_REPORT_SETTING = 235;  // "Print Report Setting"
constexpr int IDC_PRINT_MODE = 1185;
// File -> "Save as PDF...": ours, beside the print commands.
constexpr int ID_FILE_SAVE_AS_PDF = 32890;

constexpr const char* kModeTexts[] = {"Print direct to printer", "Split report",
                                      "Print via local port"};
constexpr const char* kScalingTexts[] = {"None", "Fit to paper", "Shrink large report"};

}  // namespace repscope::print::ids
