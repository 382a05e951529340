// The main window's work area: the MDI area that holds the terminal window
// and the host windows, painted white, and while the menu tree is shown and
// no window covers it, with the product logo and the host's background
// picture (the browser pane, when it shows a page, hides both).
#pragma once

#include <QImage>
#include <QMdiArea>
#include <functional>
#include <memory>

namespace veslink {

class Picture;

class WorkAreaWin : public QMdiArea {
  Q_OBJECT
 public:
  explicit WorkAreaWin(QWidget* parent = nullptr);

  // What the painting asks of the rest of the client; unset ones answer
  // "no window shown", "no tree" and "no page".
  struct Sources {
    std::function<bool()> windows_shown;  // a host window or the terminal window is shown
    std::function<int()> tree_width;      // the menu tree's width, 0 without one
    std::function<bool()> page_shown;     // the browser pane has a home address
    // The logo, asked once at the first painting: the picture beside the
    // program when there is one, else the built-in logo.
    std::function<QImage()> logo;
  };
  void set_sources(Sources sources) { sources_ = std::move(sources); }

  // On while the menu tree is shown.
  void set_painting(bool on);
  bool painting() const { return painting_; }
  // The host's background picture (none clears it); kept while shown.
  void set_background(std::shared_ptr<const Picture> picture);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  Sources sources_;
  bool painting_ = false;
  bool logo_fixed_ = false;
  QImage logo_;
  std::shared_ptr<const Picture> background_;
};

}  // namespace veslink
