// The requests a tool posts to the thin client for a live report, and what
// a reply delivers. The exchange itself (post, poll) is feed::ExchangeKey's;
// this file only spells the texts and the pending-operation codes the window
// shares with the exchange.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "viewer/feed/exchange_key.h"

namespace repscope::tools {

// Pending operations of the live request cycle (one at a time).
enum PendingOperation {
  kNoOperation = 0,
  kShowPageOperation = 1,        // a page command, the page box, Go To
  kPrintOperation = 2,           // the pages of a print, for the print process
  kShowPageUpDownOperation = 3,  // the up-down arrows released
  kMailOperation = 4,
  kExcelWizardOperation = 5,  // the report's settings before the export's wizard opens
  kSaveHtmlOperation = 6,
  kSaveXmlOperation = 8,
  kSaveTextOperation = 9,
  kExcelBasicDataOperation = 10,  // a Basic export's pages, for their text
  kExcelColumnsOperation = 11,    // a Full export's pages, for their sections and columns
  kExcelFullDataOperation = 12,   // a Full export's pages, for its rows
  kSearchFirstOperation = 16,
  kSearchNextOperation = 17,
  kSearchPreviousOperation = 18,
  kReportSettingsOperation = 20,  // page 0: the report's settings, once finished
  kPrintPreviewOperation = 21,    // the pages of a print preview (or Save as PDF)
};

enum class SearchDirection { First, Next, Previous };

// "FLAG=GET;FROMPAGE=%d;TOPAGE=%d;"
std::string get_pages_request(int from, int to);
// "FLAG=SEARCH;SBUF=find=first,text=...;" with "first", "next" or "prev".
std::string search_request(SearchDirection direction, const std::string& text);
const char* direction_word(SearchDirection direction);

// What a reply handed over: the file and its first page; nothing unless
// FLAG is SEND and TMPFILE is given.
struct Delivery {
  std::string file;
  int from_page = 0;
};
std::optional<Delivery> delivered(const feed::Reply& reply);

// What another command does with the reply to its own request; nothing
// delivered (or a registry failure, already shown) gives std::nullopt.
using LiveFinisher = std::function<void(const std::optional<Delivery>&)>;

}  // namespace repscope::tools
