// iconrender SVG OUT_DIR NAME SIZE...: writes OUT_DIR/SIZExSIZE/apps/NAME.png
// for every size, the layout of the hicolor icon theme.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: iconrender SVG OUT_DIR NAME SIZE...\n");
    // Exit code 2 marks a usage or argument error and 1 a file that could not be read or written,
    // so a build script can tell them apart.
    return 2;
  }
  // Drawing into an image needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
  if (!svg.isValid()) {
    std::fprintf(stderr, "iconrender: %s is not a drawing it can read\n", argv[1]);
    return 1;
  }
  for (int i = 4; i < argc; ++i) {
    // toInt gives 0 for text that is not a whole number, so "48px", "abc" and "0" all fail the
    // check below alike.
    const int size = QString::fromLatin1(argv[i]).toInt();
    if (size <= 0) {
      std::fprintf(stderr, "iconrender: %s is not a size\n", argv[i]);
      return 2;
    }
    // The image is filled with transparent pixels first, so the drawing's empty areas stay
    // see-through in the PNG.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    // The painter must be ended before saving so that all drawing has reached the image.
    painter.end();
    // %2 appears twice and both take the size, e.g. OUT_DIR "icons" and size 48 give
    // "icons/48x48/apps".
    const QString dir = QString("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[2])).arg(size);
    const QString file = dir + "/" + QString::fromLocal8Bit(argv[3]) + ".png";
    // mkpath also succeeds when the directory already exists, so sizes repeated across runs simply
    // overwrite their PNG.
    if (!QDir().mkpath(dir) || !image.save(file, "PNG")) {
      std::fprintf(stderr, "iconrender: cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
