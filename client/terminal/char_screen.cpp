// The pages of the character screen.
#include "client/terminal/char_screen.h"

#include <new>

namespace veslink {

CharScreen::CharScreen() {
  pages_[0] = std::make_unique<CharPage>();
}

bool CharScreen::switch_page(int n) {
  if (n < 0 || n > 3) return false;
  if (!pages_[n]) {
    try {
      pages_[n] = std::make_unique<CharPage>();
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  // A real page change flags a whole repaint so the window redraws from the new page's cells;
  // reselecting the current page changes nothing.
  if (n != current_) pages_[n]->repaint_all();
  current_ = n;
  return true;
}

}  // namespace veslink
