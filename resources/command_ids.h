// Command, string and resource ids the programs share: menus, toolbars,
// posted commands and replies refer to them by number.
#pragma once

namespace vestra::ids {

// Commands of the thin client's main menu and terminal window.
constexpr int ID_CONNECT = 32828;
constexpr int ID_DISCONNECT = 32829;
constexpr int ID_RESEQUENCE = 32830;
constexpr int ID_SEND_INTERRUPT = 32831;
constexpr int ID_SEND_BREAK = 32832;
constexpr int ID_CLEAR_SCREEN = 32833;
constexpr int ID_COMMUNICATIONS = 32836;
constexpr int ID_SLAVE_PRINTING = 32844;
constexpr int ID_EXIT = 57665;
constexpr int ID_NEW_SESSION = 32866;
constexpr int ID_PRINT_REPORTS = 102;
constexpr int ID_COLOR_DEFAULT = 32837;
constexpr int ID_COLOR_DATA_AREA = 32846;
constexpr int ID_COLOR_RESTORE = 32848;
constexpr int ID_FONT_NORMAL = 32839;
constexpr int ID_FONT_FIXED = 32840;
constexpr int ID_KEYBOARD_MACROS = 32843;
constexpr int ID_PRINTING_SETUP = 32844;
constexpr int ID_GENERAL = 32845;
constexpr int ID_VIEW_STATUS_BAR = 59393;
constexpr int ID_VIEW_TOOLBAR = 59392;
constexpr int ID_VIEWS = 32816;
constexpr int ID_HOT_KEY_MENU = 32772;
constexpr int ID_SHORTCUT_MENU = 32789;
constexpr int ID_FAVOURITES = 32849;
constexpr int ID_CALCULATOR = 32842;
constexpr int ID_EXPORT_COLUMNS = 32808;
constexpr int ID_GRID_REPORT = 32870;
constexpr int ID_CUSTOM_PROCESS = 32871;
constexpr int ID_QUICK_LINKS_ADMIN = 32862;
constexpr int ID_QUICK_LINKS = 32864;
constexpr int ID_ABOUT = 57664;
constexpr int ID_PROGRAM_INFO = 32771;
constexpr int ID_MANUALS = 32850;
constexpr int ID_WEB_SUPPORT = 32851;
constexpr int ID_HOME_PAGE = 32852;
// Given only by the toolbar.
constexpr int ID_HELP = 32782;
constexpr int ID_GO_TO_START = 32825;
constexpr int ID_PREVIOUS_ITEM = 32777;
constexpr int ID_NEXT_ITEM = 32776;
constexpr int ID_GO_TO_END = 32826;
constexpr int ID_ENTER = 32778;
constexpr int ID_OK_FINISH = 32774;
constexpr int ID_CANCEL = 32773;
constexpr int ID_BROWSER_BACK = 32855;
constexpr int ID_BROWSER_FORWARD = 32858;
constexpr int ID_BROWSER_STOP = 32857;
constexpr int ID_BROWSER_REFRESH = 32856;
constexpr int ID_BROWSER_HOME = 32854;
constexpr int ID_SHOW_BROWSER = 32859;
constexpr int ID_SHOW_APPLICATIONS = 32860;

// Strings.
constexpr const char* IDS_TERMINAL_MODE = "Terminal Mode";  // string 32827
constexpr const char* IDS_APP_TITLE = "VESTRA";             // string 57344

// Private messages of the main window: n of WM_USER + n.
constexpr int WM_USER_CLIENT_INIT = 1;

}  // namespace vestra::ids
