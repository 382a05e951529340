// Dialog, control and timer ids of the viewer's tools, and the caption every
// viewer message box carries. Tests find the dialogs by these ids.
#pragma once

namespace repscope::tools::ids {

constexpr int IDD_SEARCH = 223;
constexpr int IDC_FIND_FIRST = 1171;
constexpr int IDC_FIND_NEXT = 1039;
constexpr int IDC_FIND_PREVIOUS = 1173;
constexpr int IDD_MAIL = 237;
constexpr int IDD_ZIP = 238;
constexpr int ID_FILE_SAVE_AS = 57604;

constexpr int ID_TIMER_SEARCH = 6692;  // the live search's poll, 300 ms
constexpr int ID_TIMER_UNIX = 6690;    // a live request's poll, 300 ms
constexpr int ID_TIMER_START = 2000;   // the ZIP dialog's start

constexpr int kPollMs = 300;
// While the thin client is busy the report settings request is tried again.
constexpr int kSettingsRetryMs = 500;

constexpr const char kCaption[] = "VESTRA Report Viewer Message";

}  // namespace repscope::tools::ids
